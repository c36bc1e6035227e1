#include "platform/files/Pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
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

// SDL's last error, without the full stop some of its messages end with.
std::string LastError() {
    std::string error = SDL_GetError();
    while (!error.empty() && (error.back() == '.' || error.back() == ' ')) error.pop_back();
    return error.empty() ? "unknown error" : error;
}

std::uint32_t ReadBigEndian32(const std::string& bytes, size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// A growing in-memory destination for the encoder: the file itself is written
// afterwards with checked writes, since the encoder's own file output cannot
// be trusted to report a short write.
struct MemoryOutput {
    std::vector<std::uint8_t> bytes;
    size_t position = 0;
    bool failed = false;
};

MemoryOutput& OutputOf(SDL_RWops* rw) { return *static_cast<MemoryOutput*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL MemorySize(SDL_RWops* rw) { return static_cast<Sint64>(OutputOf(rw).bytes.size()); }

Sint64 SDLCALL MemorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryOutput& out = OutputOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(out.position);
    else if (whence == RW_SEEK_END) base = static_cast<Sint64>(out.bytes.size());
    const Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before the start of the buffer");
    out.position = static_cast<size_t>(target);
    return target;
}

size_t SDLCALL MemoryRead(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
    MemoryOutput& out = OutputOf(rw);
    if (size == 0 || out.position >= out.bytes.size()) return 0;
    const size_t whole = std::min(count, (out.bytes.size() - out.position) / size);
    std::memcpy(ptr, out.bytes.data() + out.position, whole * size);
    out.position += whole * size;
    return whole;
}

size_t SDLCALL MemoryWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t count) {
    MemoryOutput& out = OutputOf(rw);
    if (size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) {
        out.failed = true;
        return 0;
    }
    const size_t length = size * count;
    try {
        if (out.position + length > out.bytes.size()) out.bytes.resize(out.position + length);
    } catch (const std::bad_alloc&) {
        out.failed = true;
        SDL_SetError("out of memory");
        return 0;
    }
    std::memcpy(out.bytes.data() + out.position, ptr, length);
    out.position += length;
    return count;
}

int SDLCALL MemoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool EncodePng(const Image& image, std::vector<std::uint8_t>& png, std::string& whyNot) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        whyNot = std::string("cannot wrap the pixels: ") + LastError();
        return false;
    }
    MemoryOutput out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        whyNot = "out of memory";
        return false;
    }
    rw->size = MemorySize;
    rw->seek = MemorySeek;
    rw->read = MemoryRead;
    rw->write = MemoryWrite;
    rw->close = MemoryClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    const int result = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (result != 0 || out.failed || out.bytes.empty()) {
        whyNot = std::string("cannot encode: ") + LastError();
        return false;
    }
    png = std::move(out.bytes);
    return true;
}

std::string TemporaryPathFor(const std::filesystem::path& finalPath) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = finalPath.has_parent_path() ? finalPath.parent_path() : ".";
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
bool WriteTemporary(const std::string& temporary, const std::vector<std::uint8_t>& png, std::string& whyNot) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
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

std::optional<Image> DecodePng(const std::string& bytes, const std::string& name, Log& log) {
    if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        Refuse(log, "not a PNG", name);
        return std::nullopt;
    }
    // The first chunk of every PNG is IHDR: length 13, then width and height.
    // Reading the size here keeps a tiny file that claims a huge picture from
    // making the decoder allocate for it.
    if (bytes.size() < 24 || ReadBigEndian32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) {
        Refuse(log, "damaged PNG: no picture header", name);
        return std::nullopt;
    }
    const std::uint32_t width = ReadBigEndian32(bytes, 16);
    const std::uint32_t height = ReadBigEndian32(bytes, 20);
    if (width == 0 || height == 0) {
        Refuse(log, "damaged PNG: empty picture", name);
        return std::nullopt;
    }
    if (width > std::uint32_t(kMaxPictureSide) || height > std::uint32_t(kMaxPictureSide)) {
        Refuse(log,
               std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
                   std::to_string(kMaxPictureSide) + " a side",
               name);
        return std::nullopt;
    }

    // Every chunk must lie inside the file, up to the end chunk: the decoder does not
    // notice a chunk that runs past the end and can read the same bytes for ever.
    bool ended = false;
    for (size_t at = sizeof kPngSignature; !ended && at < bytes.size();) {
        if (bytes.size() - at < 12 || ReadBigEndian32(bytes, at) > bytes.size() - at - 12) {
            Refuse(log, "damaged PNG: a chunk runs past the end of the file", name);
            return std::nullopt;
        }
        ended = bytes.compare(at + 4, 4, "IEND") == 0;
        at += 12 + ReadBigEndian32(bytes, at);
    }
    if (!ended) {
        Refuse(log, "damaged PNG: the file ends before its end chunk", name);
        return std::nullopt;
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        Refuse(log, std::string("cannot read: ") + LastError(), name);
        return std::nullopt;
    }
    SDL_Surface* decoded = IMG_LoadPNG_RW(rw);  // the PNG decoder only, whatever the bytes claim
    SDL_RWclose(rw);
    if (!decoded) {
        Refuse(log, std::string("damaged PNG: ") + LastError(), name);
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        Refuse(log, std::string("cannot convert to RGBA: ") + LastError(), name);
        return std::nullopt;
    }

    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    try {
        image.rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
    } catch (const std::bad_alloc&) {
        SDL_FreeSurface(rgba);
        Refuse(log, "out of memory", name);
        return std::nullopt;
    }
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.rgba.data() + rowBytes * static_cast<size_t>(y), pixels + static_cast<size_t>(rgba->pitch) * y,
                    rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::optional<Image> LoadPng(const std::string& path, Log& log) {
    std::string whyNot;
    std::optional<std::string> bytes = DataFolder::ReadWholeFile(path, kMaxPictureFileBytes, &whyNot);
    if (!bytes) {
        Refuse(log, whyNot, path);
        return std::nullopt;
    }
    return DecodePng(*bytes, path, log);
}

bool SavePng(const Image& image, const std::string& path, Log& log) {
    auto fail = [&](const std::string& reason) {
        log.Error("Picture not saved (" + reason + "): " + path);
        return false;
    };
    if (image.Empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return fail("not a whole picture");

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
    return true;
}

}  // namespace platform
