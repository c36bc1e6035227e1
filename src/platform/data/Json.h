#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonParse.h"

namespace platform {

// Reads and parses a file (nameForErrors defaults to the path). Only regular files of at
// most kMaxJsonFileBytes are read (DataFolder::ReadWholeFile): a FIFO or device is never
// opened. A missing, unreadable or oversized file or a folder is one line naming it:
// "NAME: cannot open: No such file or directory", "NAME: not a regular file", ...
std::string ParseJsonFile(const std::string& path, nlohmann::json& out,
                          const std::string& nameForErrors = "");

}  // namespace platform
