// The data folder's file checks and reads: plain POSIX and the standard
// library, no SDL, so small tools (the store's kill-test writer) can use them.
#include "platform/files/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__
void DataFolder::Persist() {
    // The page copies the files to IndexedDB (and logs once the copy is done), one copy
    // at a time, with one more after it for writes made while it ran.
    EM_ASM({
        if (Module.persistData) Module.persistData();
    });
}
#else
void DataFolder::Persist() {}
#endif

namespace {

void SetReason(std::string* whyNot, std::string reason) {
    if (whyNot) *whyNot = std::move(reason);
}

}  // namespace

std::string DataFolder::WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool DataFolder::NameMatches(const std::string& name, const std::string& pattern) {
    if (!name.empty() && name[0] == '.' && (pattern.empty() || pattern[0] != '.')) return false;
    // Greedy match with one backtrack point: the last '*' seen.
    size_t n = 0, p = 0;
    size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> DataFolder::ListFiles(const std::string& folder,
                                               const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!NameMatches(name, pattern)) continue;
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    const std::string prefix = WithoutTrailingSlashes(folder) + "/";
    for (auto& name : names) name = prefix + name;
    return names;
}

std::vector<std::string> DataFolder::ListFilesNewestFirst(const std::string& folder,
                                                          const std::string& pattern) {
    struct Entry {
        std::string path;
        std::int64_t writtenNs;
    };
    std::vector<Entry> entries;
    for (std::string& path : ListFiles(folder, pattern)) {
        struct stat info {};
        std::int64_t ns =
            ::stat(path.c_str(), &info) == 0
                ? std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec
                : 0;
        entries.push_back({std::move(path), ns});
    }
    // Stable: ListFiles gave name order, which breaks the ties.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.writtenNs > b.writtenNs; });
    std::vector<std::string> paths;
    for (Entry& e : entries) paths.push_back(std::move(e.path));
    return paths;
}

bool DataFolder::IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DataFolder::Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool DataFolder::MayOpenByName(const std::string& path, std::string* whyNot) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT && !Exists(path)) return true;
        SetReason(whyNot, std::string("cannot open: ") + std::strerror(errno));
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    SetReason(whyNot, "not a regular file");
    return false;
}

std::optional<std::string> DataFolder::ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                     std::string* whyNot) {
    // Look before opening, so that a FIFO or a device is never opened at all;
    // then check the opened descriptor, in case the name was swapped between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        SetReason(whyNot, std::string("cannot open: ") + std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        SetReason(whyNot, "not a regular file");
        return std::nullopt;
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        SetReason(whyNot, tooLarge);
        return std::nullopt;
    }

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetReason(whyNot, std::string("cannot open: ") + std::strerror(errno));
        return std::nullopt;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SetReason(whyNot, "not a regular file");
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        SetReason(whyNot, tooLarge);
        return std::nullopt;
    }

    // Read up to one byte past the limit: a file that grew since fstat is refused too.
    const size_t readLimit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    std::string content(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            if (used > maxBytes) {
                SetReason(whyNot, tooLarge);
                return std::nullopt;
            }
            content.resize(std::min<size_t>(readLimit, std::max<size_t>(content.size() * 2, 4096)));
        }
        const ssize_t got = ::read(fd, content.data() + used, content.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            SetReason(whyNot, std::string("read failed: ") + std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    if (used > maxBytes) {
        SetReason(whyNot, tooLarge);
        return std::nullopt;
    }
    content.resize(used);
    return content;
}

}  // namespace platform
