#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// Data files nest at most this deep; deeper ones are refused while parsing, since
// nlohmann-json writes deep values back out recursively.
constexpr int kMaxJsonDepth = 64;

// Parses text; on failure returns "NAME: line L, column C: what" (empty on success).
std::string ParseJson(const std::string& text, const std::string& nameForErrors, nlohmann::json& out);
// Reads and parses a file; a missing file is an error naming it.
std::string ParseJsonFile(const std::string& path, nlohmann::json& out,
                          const std::string& nameForErrors = "");

// "/objects/3/components" from path segments.
std::string JsonPointer(const std::vector<std::string>& segments);

}  // namespace platform
