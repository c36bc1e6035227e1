/*
 * Reads a JSON file in blocks and parses it as they arrive. Failures to open, read or parse all
 * come back as one error string, and out changes only on success.
 */
#include "platform/data/Json.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/files/DataFolder.h"

namespace platform {

std::string ParseJsonFile(const std::string& path, nlohmann::json& out,
                          const std::string& nameForErrors) {
    const std::string& name = nameForErrors.empty() ? path : nameForErrors;
    std::string whyNot;
    const std::optional<DataFolder::OpenFile> file =
        DataFolder::OpenRegularFile(path, kMaxJsonFileBytes, &whyNot);
    if (!file) return name + ": " + whyNot;
    // The text goes through the parser a block at a time: at no time is it held whole
    // beside the document it becomes.
    std::uint64_t taken = 0;
    // Returning 0 ends the input. The last block is cut to what is left: with a file of 10 bytes,
    // 8 taken and a buffer of 8, n is 2.
    auto read = [&](char* buffer, std::size_t size) -> std::size_t {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, file->Size() - taken));
        if (!whyNot.empty() || n == 0) return 0;
        if (!file->ReadAt(taken, n, buffer)) {
            whyNot = "cannot be read whole (a read failed, or the file shrank)";
            return 0;
        }
        taken += n;
        return n;
    };
    nlohmann::json parsed;
    std::string error = ParseJsonBlocks(read, name, parsed, [&] {
        return DataFolder::ReadWholeFile(path, kMaxJsonFileBytes).value_or(std::string());
    });
    // Tested before the parse error, because a read that stops early looks to the parser like a
    // text cut short.
    if (!whyNot.empty()) return name + ": " + whyNot;
    if (error.empty()) out = std::move(parsed);
    return error;
}

}  // namespace platform
