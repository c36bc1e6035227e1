#include "platform/data/Json.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/files/DataFolder.h"

namespace platform {

std::string ParseJsonFile(const std::string& path, nlohmann::json& out,
                          const std::string& nameForErrors) {
    const std::string& name = nameForErrors.empty() ? path : nameForErrors;
    std::string whyNot;
    const int fd = DataFolder::OpenRegularFile(path, kMaxJsonFileBytes, nullptr, &whyNot);
    if (fd < 0) return name + ": " + whyNot;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    // The text goes through the parser a block at a time: at no time is it held whole
    // beside the document it becomes.
    std::size_t taken = 0;
    auto read = [&](char* buffer, std::size_t size) -> std::size_t {
        if (!whyNot.empty()) return 0;
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                whyNot = std::string("read failed: ") + std::strerror(errno);
                return 0;
            }
            taken += static_cast<std::size_t>(got);
            if (taken > kMaxJsonFileBytes) {  // it grew since it was opened
                whyNot = DataFolder::TooLarge(kMaxJsonFileBytes);
                return 0;
            }
            return static_cast<std::size_t>(got);
        }
    };
    nlohmann::json parsed;
    std::string error = ParseJsonBlocks(read, name, parsed, [&] {
        return DataFolder::ReadWholeFile(path, kMaxJsonFileBytes).value_or(std::string());
    });
    if (!whyNot.empty()) return name + ": " + whyNot;
    if (error.empty()) out = std::move(parsed);
    return error;
}

}  // namespace platform
