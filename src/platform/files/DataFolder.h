#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The persistent data folder: the settings store and the screenshots live here.
// By default it is the per-user folder of the platform (on Linux under
// $XDG_DATA_HOME, else ~/.local/share); a path given on the command line
// (--data-dir) replaces it. The folder is created when missing.
class DataFolder {
public:
    // overridePath empty: the platform's per-user folder. A failure to find or
    // create the folder leaves Ok() false and says why in Error().
    explicit DataFolder(const std::string& overridePath = "");
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Makes this process the only game on the folder for as long as the object
    // lives, with a lock on the file "varnok.lock" in it (the system lets go of it when
    // the process ends, however it ends). False, with why, when another game
    // holds it or the lock file cannot be made.
    bool Lock(std::string& whyNot);
    static constexpr const char* kLockFile = "varnok.lock";

    // The per-user folder from the environment, by the XDG rules: $XDG_DATA_HOME
    // when it is set to an absolute path, else $HOME/.local/share (an empty or
    // relative value counts as unset), then "/varnok/varnok". Empty when neither
    // gives an absolute path.
    static std::string PerUserPath(const char* xdgDataHome, const char* home);

    bool Ok() const { return ok_; }
    // When !Ok(): one line naming the folder and why it cannot be used.
    const std::string& Error() const { return error_; }
    // The folder's path without a trailing '/'; empty when !Ok().
    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string PathOf(const std::string& name) const;

    // Full paths (folder + "/" + name) of the regular files directly in folder
    // whose names match pattern, sorted by name (byte order). Links to regular
    // files count; directories, FIFOs and devices do not. A missing or
    // unreadable folder lists nothing.
    static std::vector<std::string> ListFiles(const std::string& folder,
                                              const std::string& pattern);
    // The same files, the most recently written first; files written at the same
    // moment in name order.
    static std::vector<std::string> ListFilesNewestFirst(const std::string& folder,
                                                         const std::string& pattern);

    // Shell-style match of a whole file name: '*' is any run of characters,
    // '?' one character, everything else itself (case matters). As in a shell,
    // a leading '.' must be matched by a '.' in the pattern, so hidden files
    // (and our own temporary files) are not listed by "*.png".
    static bool NameMatches(const std::string& name, const std::string& pattern);

    // The folder the running program was started from (links followed), without a
    // trailing '/'; empty where the platform cannot say.
    static std::string ExecutableFolder();

    // path with its trailing '/'s cut, keeping a lone "/".
    static std::string WithoutTrailingSlashes(std::string path);
    // True when path names a regular file (following links).
    static bool IsRegularFile(const std::string& path);
    // True when anything has that name: a file, a folder, a device, a link (even a broken one).
    static bool Exists(const std::string& path);
    // Whether a library that opens files by name (the database) may be given path:
    // true when nothing has that name yet or it is a regular file (following links).
    // Otherwise false, with whyNot ("not a regular file", "cannot open: ...").
    static bool MayOpenByName(const std::string& path, std::string* whyNot = nullptr);

    // The whole content of a regular file of at most maxBytes bytes. Never
    // opens a FIFO, device or directory, and never blocks on one. On failure
    // returns nothing and, when whyNot is given, sets it to a short reason
    // ("not a regular file", "larger than 8388608 bytes", ...).
    // Writes bytes as the whole file under path: first to a new hidden file in
    // the same folder, made with O_EXCL and O_NOFOLLOW so that nothing already
    // there (a link, a FIFO) is opened or followed, flushed to disk, then renamed into
    // place, so a file under path is always whole. Only a regular file under path is
    // replaced. False with whyNot on failure, leaving no temporary file behind.
    static bool WriteWholeFile(const std::string& path, const std::string& bytes,
                               std::string& whyNot);

    static std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                    std::string* whyNot = nullptr);

    // A regular file opened as ReadWholeFile opens one, to read the parts of it
    // that are needed (a sound's headers and its last page, not the sound).
    class OpenFile {
    public:
        OpenFile(OpenFile&& other) noexcept;
        OpenFile& operator=(OpenFile&&) = delete;
        ~OpenFile();
        std::uint64_t Size() const { return size_; }  // as it was when opened
        // Exactly n bytes at offset into out, or false.
        bool ReadAt(std::uint64_t offset, std::size_t n, void* out) const;

    private:
        friend class DataFolder;
        OpenFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
        int fd_;
        std::uint64_t size_;
    };
    // The file under path when it is a regular file of at most maxBytes bytes; else
    // nothing, with whyNot set as ReadWholeFile sets it.
    static std::optional<OpenFile> OpenRegularFile(const std::string& path, std::size_t maxBytes,
                                                   std::string* whyNot = nullptr);

    // After a write to the data folder: where files live only in memory until they are
    // copied to lasting storage (the browser's IndexedDB in the web build), starts that
    // copy; on the desktop, where the files are on disk already, nothing.
    static void Persist();

private:
    std::string path_;
    std::string error_;
    bool ok_ = false;
    int lock_ = -1;  // the lock file's descriptor while the lock is held
};

}  // namespace platform
