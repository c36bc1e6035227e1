#include "platform/data/Json.h"

#include <optional>

#include "platform/files/DataFolder.h"

namespace platform {

std::string ParseJsonFile(const std::string& path, nlohmann::json& out,
                          const std::string& nameForErrors) {
    const std::string& name = nameForErrors.empty() ? path : nameForErrors;
    std::string whyNot;
    std::optional<std::string> text = DataFolder::ReadWholeFile(path, kMaxJsonFileBytes, &whyNot);
    if (!text) return name + ": " + whyNot;
    return ParseJson(*text, name, out);
}

}  // namespace platform
