#include "platform/files/Pictures.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"

namespace platform {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void Refuse(Log& log, const std::string& reason, const std::string& name) {
    log.Error("Picture refused (" + reason + "): " + name);
}

std::uint32_t ReadBigEndian32(const std::string& bytes, size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
           (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) |
           std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// Encodes into memory: the file itself is written afterwards with checked
// writes, since an encoder's own file output cannot be trusted to report a
// short write.
bool EncodePng(const Image& image, std::vector<std::uint8_t>& bytes, std::string& whyNot) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        whyNot = "out of memory";
        return false;
    }
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        whyNot = std::string("cannot encode: ") + (png.message[0] ? png.message : "unknown error");
        png_image_free(&png);
        return false;
    }
    bytes.resize(size);
    return true;
}

std::string TemporaryPathFor(const std::filesystem::path& finalPath) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder =
        finalPath.has_parent_path() ? finalPath.parent_path() : ".";
    // Hidden and ending in .tmp: never listed as a picture by "*.png".
    return (folder / ("." + finalPath.filename().string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp"))
        .string();
}

bool WriteAll(int fd, const std::uint8_t* data, size_t length, std::string& whyNot) {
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

// Writes the whole file under a temporary name; on any failure the temporary
// file is removed again.
bool WriteTemporary(const std::string& temporary, const std::vector<std::uint8_t>& png,
                    std::string& whyNot) {
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        whyNot = std::string("cannot create a file in the folder: ") + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, png.data(), png.size(), whyNot);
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

std::optional<Image> DecodePng(const std::string& bytes, std::string& whyNot) {
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        whyNot = "not a PNG";
        return std::nullopt;
    }
    // The first chunk of every PNG is IHDR: length 13, then width and height.
    // Reading the size here keeps a tiny file that claims a huge picture from
    // making the decoder allocate for it.
    if (bytes.size() < 24 || ReadBigEndian32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) {
        whyNot = "damaged PNG: no picture header";
        return std::nullopt;
    }
    const std::uint32_t width = ReadBigEndian32(bytes, 16);
    const std::uint32_t height = ReadBigEndian32(bytes, 20);
    if (width == 0 || height == 0) {
        whyNot = "damaged PNG: empty picture";
        return std::nullopt;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + " pixels";
    if (width > std::uint32_t(kMaxPictureSide) || height > std::uint32_t(kMaxPictureSide)) {
        whyNot = size + ", more than " + std::to_string(kMaxPictureSide) + " a side";
        return std::nullopt;
    }
    if (std::uint64_t(width) * height > kMaxPicturePixels) {
        whyNot = size + ", more than " + std::to_string(kMaxPicturePixels) + " in all";
        return std::nullopt;
    }

    // Every chunk must lie inside the file, up to the end chunk: a chunk that runs
    // past the end is refused here, before any decoder reads it.
    bool ended = false;
    for (size_t at = sizeof kPngSignature; !ended && at < bytes.size();) {
        if (bytes.size() - at < 12 || ReadBigEndian32(bytes, at) > bytes.size() - at - 12) {
            whyNot = "damaged PNG: a chunk runs past the end of the file";
            return std::nullopt;
        }
        ended = bytes.compare(at + 4, 4, "IEND") == 0;
        at += 12 + ReadBigEndian32(bytes, at);
    }
    if (!ended) {
        whyNot = "damaged PNG: the file ends before its end chunk";
        return std::nullopt;
    }

    // libpng's simplified reader keeps its errors and warnings in the image's
    // message instead of printing them, so a damaged file costs one line of ours.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    auto failed = [&](std::string reason) {
        png_image_free(&png);
        whyNot = std::move(reason);
        return std::nullopt;
    };
    auto damaged = [&] {
        return failed(std::string("damaged PNG: ") +
                      (png.message[0] ? png.message : "unknown error"));
    };
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return damaged();
    if (png.width != width || png.height != height) return damaged();
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    try {
        image.rgba.resize(PNG_IMAGE_SIZE(png));
    } catch (const std::bad_alloc&) {
        return failed("out of memory");
    }
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return damaged();
    png_image_free(&png);
    return image;
}

std::optional<Image> ReadPng(const std::string& path, std::string& whyNot) {
    std::optional<std::string> bytes =
        DataFolder::ReadWholeFile(path, kMaxPictureFileBytes, &whyNot);
    if (!bytes) return std::nullopt;
    return DecodePng(*bytes, whyNot);
}

std::optional<Image> DecodePng(const std::string& bytes, const std::string& name, Log& log) {
    std::string whyNot;
    std::optional<Image> image = DecodePng(bytes, whyNot);
    if (!image) Refuse(log, whyNot, name);
    return image;
}

std::optional<Image> LoadPng(const std::string& path, Log& log) {
    std::string whyNot;
    std::optional<Image> image = ReadPng(path, whyNot);
    if (!image) Refuse(log, whyNot, path);
    return image;
}

bool SavePng(const Image& image, const std::string& path, Log& log) {
    auto fail = [&](const std::string& reason) {
        log.Error("Picture not saved (" + reason + "): " + path);
        return false;
    };
    if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) *
                                                  static_cast<size_t>(image.height) * 4)
        return fail("not a whole picture");

    // The rename would put the picture in place of whatever has the name: only
    // an earlier picture (a regular file) may be replaced, never a folder, a
    // FIFO, a device or a link.
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
        return fail("will not replace what is there: not a regular file");

    std::string whyNot;
    std::vector<std::uint8_t> png;
    if (!EncodePng(image, png, whyNot)) return fail(whyNot);

    const std::string temporary = TemporaryPathFor(path);
    if (!WriteTemporary(temporary, png, whyNot)) return fail(whyNot);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::string("cannot move into place: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
        return fail(reason);
    }
    DataFolder::Persist();
    return true;
}

}  // namespace platform
