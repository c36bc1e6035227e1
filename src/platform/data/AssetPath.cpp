/*
 * Checks asset names and paths first as text and then on disk. LoadAssetPath tests in a fixed
 * order, JSON type, form, then the file itself, and reports the first test that fails through the
 * LoadContext; the caller's path is written only after all three pass.
 */
#include "platform/data/AssetPath.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/FieldCodecs.h"

namespace platform {

// The search for ".." covers the whole text, so a file name such as "a..b.png" is refused too.
bool IsAssetPath(const std::string& path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string::npos;
}

bool IsAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' ||
        name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.' || c == ' ' || c == '/';
        if (!ok) return false;
    }
    return true;
}

bool LoadAssetPath(const nlohmann::json& j, std::string& path, LoadContext& ctx, const char* what,
                   const char* example) {
    if (!j.is_string()) {
        ctx.Error(std::string("expected ") + what + " path such as \"" + example + "\", found " +
                  JsonTypeName(j));
        return false;
    }
    std::string value = j.get<std::string>();
    if (!IsAssetPath(value)) {
        ctx.Error(std::string("expected ") + what + " path below assets/, found \"" + value + "\"");
        return false;
    }
    // With the error_code overload a failed lookup does not throw; it counts as a missing file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(ctx.AssetPath(value), error)) {
        ctx.Error(std::string("cannot find ") + what + " \"" + value + "\"");
        return false;
    }
    path = value;
    return true;
}

}  // namespace platform
