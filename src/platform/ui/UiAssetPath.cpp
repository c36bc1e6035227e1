/*
 * Reads an asset path from JSON and accepts it only if it names an existing regular file,
 * reporting each refusal through the load context.
 */
#include "platform/ui/UiAssetPath.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/FieldCodecs.h"

namespace platform::ui {

bool LoadAssetPath(const nlohmann::json& j, std::string& path, LoadContext& ctx, const char* what,
                   const char* example) {
    if (!j.is_string()) {
        ctx.Error(std::string("expected ") + what + " path such as \"" + example + "\", found " + JsonTypeName(j));
        return false;
    }
    std::string value = j.get<std::string>();
    // The ".." test matches anywhere, so a name such as "a..b.ttf" is refused too.
    if (value.empty() || value.front() == '/' || value.find("..") != std::string::npos) {
        ctx.Error(std::string("expected ") + what + " path below assets/, found \"" + value + "\"");
        return false;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(ctx.AssetPath(value), error)) {
        ctx.Error(std::string("cannot find ") + what + " \"" + value + "\"");
        return false;
    }
    // Assigned only after every check, so a failed load leaves the caller's value unchanged.
    path = value;
    return true;
}

}  // namespace platform::ui
