// The data folder's file checks and reads: plain POSIX and the standard
// library, no SDL, so small tools (the store's kill-test writer) can use them.
#include "platform/files/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

std::string TemporaryPathFor(const std::filesystem::path& finalPath) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder =
        finalPath.has_parent_path() ? finalPath.parent_path() : ".";
    // Hidden and ending in .tmp: never listed by a pattern such as "*.png".
    return (folder / ("." + finalPath.filename().string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp"))
        .string();
}

bool WriteAll(int fd, const char* data, size_t length, std::string& whyNot) {
    while (length > 0) {
        const ssize_t wrote = ::write(fd, data, length);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            whyNot = std::string("write failed: ") + std::strerror(errno);
            return false;
        }
        if (wrote == 0) {
            whyNot = "write failed: nothing written";
            return false;
        }
        data += wrote;
        length -= static_cast<size_t>(wrote);
    }
    return true;
}

// Writes the whole file under a new temporary name; on any failure the temporary
// file is removed again.
bool WriteTemporary(const std::string& temporary, const std::string& bytes, std::string& whyNot) {
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        whyNot = std::string("cannot create a file in the folder: ") + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size(), whyNot);
    // A full disk may only show when the data reaches it.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        whyNot = std::string("flush to disk failed: ") + std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        whyNot = std::string("close failed: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace

// "data//" becomes "data"; the size test runs before back(), so an empty path comes back
// unchanged.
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
        // A broken link also gives ENOENT, but Exists looks at the link itself, so only a name
        // that is really free passes.
        if (errno == ENOENT && !Exists(path)) return true;
        SetReason(whyNot, std::string("cannot open: ") + std::strerror(errno));
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    SetReason(whyNot, "not a regular file");
    return false;
}

bool DataFolder::WriteWholeFile(const std::string& path, const std::string& bytes,
                                std::string& whyNot) {
    // The rename would put the file in place of whatever has the name: only an
    // earlier file (a regular one) may be replaced, never a folder, a FIFO, a
    // device or a link.
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
        whyNot = "will not replace what is there: not a regular file";
        return false;
    }
    const std::string temporary = TemporaryPathFor(path);
    if (!WriteTemporary(temporary, bytes, whyNot)) return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        whyNot = std::string("cannot move into place: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    Persist();
    return true;
}

DataFolder::~DataFolder() {
    if (lock_ >= 0) ::close(lock_);
}

bool DataFolder::Lock(std::string& whyNot) {
    if (lock_ >= 0) return true;
    const std::string file = path_ + "/" + kLockFile;
    auto open = [&] {
        return ::open(file.c_str(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    };
    auto regular = [](int fd) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    };
    int fd = open();
    if ((fd < 0 && errno == ELOOP) || (fd >= 0 && !regular(fd))) {
        // Something planted under the name (a link, a FIFO) is no lock of ours: it goes.
        if (fd >= 0) ::close(fd);
        ::unlink(file.c_str());
        fd = open();
    }
    if (fd < 0 || !regular(fd)) {
        whyNot = "cannot make the lock file " + file + ": " +
                 (fd < 0 ? std::strerror(errno) : "not a regular file");
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        whyNot = error == EWOULDBLOCK
                     ? "another game is running on the data folder " + path_ + " (it holds " +
                           file + "); one game at a time keeps its progress"
                     : "cannot lock " + file + ": " + std::strerror(error);
        return false;
    }
    lock_ = fd;
    return true;
}

std::string DataFolder::PerUserPath(const char* xdgDataHome, const char* home) {
    auto absolute = [](const char* value) { return value && value[0] == '/'; };
    std::string base;
    if (absolute(xdgDataHome))
        base = xdgDataHome;
    else if (absolute(home))
        base = WithoutTrailingSlashes(home) + "/.local/share";
    else
        return "";
    return WithoutTrailingSlashes(base) + "/varnok/varnok";
}

namespace {

// A descriptor of the regular file under path, of at most maxBytes bytes, and its
// size; -1 with the reason otherwise. A FIFO or a device is never opened at all:
// the name is looked at before opening, and the opened descriptor again, in case
// the name was swapped between.
int OpenRegular(const std::string& path, std::size_t maxBytes, std::string* whyNot,
                struct stat& info) {
    if (::stat(path.c_str(), &info) != 0) {
        SetReason(whyNot, std::string("cannot open: ") + std::strerror(errno));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        SetReason(whyNot, "not a regular file");
        return -1;
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        SetReason(whyNot, tooLarge);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetReason(whyNot, std::string("cannot open: ") + std::strerror(errno));
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        SetReason(whyNot, "not a regular file");
        return -1;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        SetReason(whyNot, tooLarge);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<DataFolder::OpenFile> DataFolder::OpenRegularFile(const std::string& path,
                                                                std::size_t maxBytes,
                                                                std::string* whyNot) {
    struct stat info {};
    const int fd = OpenRegular(path, maxBytes, whyNot, info);
    if (fd < 0) return std::nullopt;
    return OpenFile(fd, static_cast<std::uint64_t>(info.st_size));
}

DataFolder::OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
}

DataFolder::OpenFile::~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool DataFolder::OpenFile::ReadAt(std::uint64_t offset, std::size_t n, void* out) const {
    if (offset > size_ || n > size_ - offset) return false;
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // an error, or the file has shrunk since it was opened
        to += got, offset += static_cast<std::uint64_t>(got), n -= static_cast<std::size_t>(got);
    }
    return true;
}

std::optional<std::string> DataFolder::ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                     std::string* whyNot) {
    struct stat info {};
    const int fd = OpenRegular(path, maxBytes, whyNot, info);
    if (fd < 0) return std::nullopt;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";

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
