#include "platform/files/Pictures.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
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

}  // namespace

namespace {

// What the header of a PNG says, once its chunks have been checked to lie in the file.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool interlaced = false;
};

// The checks made before any decoder sees the bytes: a PNG signature, a header
// within the size limits, every chunk inside the file, and compressed data that
// can fill the picture it claims (deflate packs at most about 1032 to 1), so a
// tiny file claiming a huge picture is refused before anything is allocated for it.
std::optional<PngHeader> CheckPng(const std::string& bytes, std::string& whyNot) {
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        whyNot = "not a PNG";
        return std::nullopt;
    }
    // The first chunk of every PNG is IHDR: length 13, then width and height.
    if (bytes.size() < 33 || ReadBigEndian32(bytes, 8) != 13 || bytes.compare(12, 4, "IHDR") != 0) {
        whyNot = "damaged PNG: no picture header";
        return std::nullopt;
    }
    PngHeader header;
    header.width = ReadBigEndian32(bytes, 16);
    header.height = ReadBigEndian32(bytes, 20);
    const unsigned depth = std::uint8_t(bytes[24]);
    const unsigned colorType = std::uint8_t(bytes[25]);
    header.interlaced = bytes[28] != 0;
    if (header.width == 0 || header.height == 0) {
        whyNot = "damaged PNG: empty picture";
        return std::nullopt;
    }
    const std::string size =
        std::to_string(header.width) + "x" + std::to_string(header.height) + " pixels";
    if (header.width > std::uint32_t(kMaxPictureSide) ||
        header.height > std::uint32_t(kMaxPictureSide)) {
        whyNot = size + ", more than " + std::to_string(kMaxPictureSide) + " a side";
        return std::nullopt;
    }
    if (std::uint64_t(header.width) * header.height > kMaxPicturePixels) {
        whyNot = size + ", more than " + std::to_string(kMaxPicturePixels) + " in all";
        return std::nullopt;
    }

    // Every chunk must lie inside the file, up to the end chunk: a chunk that runs
    // past the end is refused here, before any decoder reads it.
    bool ended = false;
    std::uint64_t compressed = 0;
    for (size_t at = sizeof kPngSignature; !ended && at < bytes.size();) {
        if (bytes.size() - at < 12 || ReadBigEndian32(bytes, at) > bytes.size() - at - 12) {
            whyNot = "damaged PNG: a chunk runs past the end of the file";
            return std::nullopt;
        }
        ended = bytes.compare(at + 4, 4, "IEND") == 0;
        if (bytes.compare(at + 4, 4, "IDAT") == 0) compressed += ReadBigEndian32(bytes, at);
        at += 12 + ReadBigEndian32(bytes, at);
    }
    if (!ended) {
        whyNot = "damaged PNG: the file ends before its end chunk";
        return std::nullopt;
    }
    const unsigned channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    const std::uint64_t rowBytes = (std::uint64_t(header.width) * channels * depth + 7) / 8;
    const std::uint64_t rawBytes = std::uint64_t(header.height) * (rowBytes + 1);
    constexpr std::uint64_t kMostDeflateRatio = 1100;  // deflate's own limit is about 1032
    if (compressed * kMostDeflateRatio < rawBytes) {
        whyNot = "damaged PNG: " + std::to_string(compressed) +
                 " bytes of picture data cannot fill " + size;
        return std::nullopt;
    }
    return header;
}

// The bytes of a PNG in memory, handed to libpng as it asks for them.
struct PngSource {
    const std::string* bytes;
    size_t at;
};

void ReadFromSource(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->bytes->size() - source->at) png_error(png, "read past the end");
    std::memcpy(out, source->bytes->data() + source->at, length);
    source->at += length;
}

// libpng's errors end the decoding through longjmp with the message kept; its
// warnings are dropped, so a damaged file costs one line of ours.
void KeepError(png_structp png, png_const_charp message) {
    auto* kept = static_cast<std::string*>(png_get_error_ptr(png));
    *kept = message ? message : "unknown error";
    png_longjmp(png, 1);
}
void DropWarning(png_structp, png_const_charp) {}

// Decodes row by row into the sums of `sums`, one output row per `factor` rows.
// Everything that must outlive a longjmp lives in the caller's objects, so this
// function holds no C++ object of its own across the setjmp.
bool DecodeRows(png_structp png, png_infop info, PngSource& source, std::uint32_t width,
                std::uint32_t height, std::uint32_t factor, std::vector<std::uint8_t>& row,
                std::vector<std::uint32_t>& sums, Image& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, ReadFromSource);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!(png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) &&
        !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "not RGBA after reading");
    const std::uint32_t outWidth = std::uint32_t(out.width);
    for (std::uint32_t y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        const std::uint8_t* pixel = row.data();
        std::uint32_t* sum = sums.data();
        for (std::uint32_t x = 0; x < width; sum += 4) {
            const std::uint32_t end = std::min(width, x + factor);
            std::uint32_t r = 0, g = 0, b = 0, a = 0;
            for (; x < end; ++x, pixel += 4) {
                r += pixel[0];
                g += pixel[1];
                b += pixel[2];
                a += pixel[3];
            }
            sum[0] += r;
            sum[1] += g;
            sum[2] += b;
            sum[3] += a;
        }
        if ((y + 1) % factor != 0 && y + 1 != height) continue;
        const std::uint32_t rows = y % factor + 1;
        std::uint8_t* target = &out.rgba[size_t(y / factor) * outWidth * 4];
        for (std::uint32_t x = 0; x < outWidth; ++x) {
            const std::uint32_t columns = std::min(factor, width - x * factor);
            for (int c = 0; c < 4; ++c) {
                std::uint32_t& sum = sums[size_t(x) * 4 + c];
                target[size_t(x) * 4 + c] =
                    std::uint8_t((sum + rows * columns / 2) / (rows * columns));
                sum = 0;
            }
        }
    }
    png_read_end(png, nullptr);
    return true;
}

// A picture decoded down by a whole factor while it is read.
std::optional<Image> DecodePngScaled(const std::string& bytes, const PngHeader& header,
                                     std::uint32_t factor, std::string& whyNot) {
    Image image;
    image.width = int((header.width + factor - 1) / factor);
    image.height = int((header.height + factor - 1) / factor);
    std::vector<std::uint8_t> row;
    std::vector<std::uint32_t> sums;
    try {
        image.rgba.resize(size_t(image.width) * size_t(image.height) * 4);
        row.resize(size_t(header.width) * 4);
        sums.assign(size_t(image.width) * 4, 0);
    } catch (const std::bad_alloc&) {
        whyNot = "out of memory";
        return std::nullopt;
    }
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, KeepError, DropWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngSource source{&bytes, 0};
    bool ok = info &&
              DecodeRows(png, info, source, header.width, header.height, factor, row, sums, image);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        whyNot =
            "damaged PNG: " + (error.empty() ? std::string("cannot start the decoder") : error);
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<Image> ReadPngFitting(const std::string& path, int maxWidth, int maxHeight,
                                    std::string& whyNot) {
    std::optional<std::string> bytes =
        DataFolder::ReadWholeFile(path, kMaxPictureFileBytes, &whyNot);
    if (!bytes) return std::nullopt;
    std::optional<PngHeader> header = CheckPng(*bytes, whyNot);
    if (!header) return std::nullopt;
    const std::uint32_t wide = std::uint32_t(std::max(maxWidth, 1));
    const std::uint32_t high = std::uint32_t(std::max(maxHeight, 1));
    const std::uint32_t factor = std::max(
        {std::uint32_t(1), (header->width + wide - 1) / wide, (header->height + high - 1) / high});
    // An interlaced picture comes in seven passes, not rows: it is decoded whole.
    if (factor == 1 || header->interlaced) return DecodePng(*bytes, whyNot);
    return DecodePngScaled(*bytes, *header, factor, whyNot);
}

std::optional<Image> LoadPngFitting(const std::string& path, int maxWidth, int maxHeight,
                                    Log& log) {
    std::string whyNot;
    std::optional<Image> image = ReadPngFitting(path, maxWidth, maxHeight, whyNot);
    if (!image) Refuse(log, whyNot, path);
    return image;
}

std::optional<Image> DecodePng(const std::string& bytes, std::string& whyNot) {
    std::optional<PngHeader> header = CheckPng(bytes, whyNot);
    if (!header) return std::nullopt;
    const std::uint32_t width = header->width;
    const std::uint32_t height = header->height;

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

    std::string whyNot;
    std::vector<std::uint8_t> png;
    if (!EncodePng(image, png, whyNot)) return fail(whyNot);
    if (!DataFolder::WriteWholeFile(path, std::string(png.begin(), png.end()), whyNot))
        return fail(whyNot);
    return true;
}

}  // namespace platform
