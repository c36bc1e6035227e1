#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Image.h"

namespace platform {

class Log;

// Every picture the game reads (its own sprites and the player's screenshots in
// the data folder, which anyone may drop files into) is treated as untrusted:
// larger files and larger pictures are refused before any decoding, and only the
// PNG decoder ever sees the bytes. A sprite sheet fits within both caps.
inline constexpr std::size_t kMaxPictureFileBytes = 8 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::uint64_t kMaxPicturePixels = 4096 * 4096;  // 64 MiB of RGBA

// Reads and decodes one PNG file into RGBA8. Only regular files are opened
// (never a FIFO, a device or a directory, also through a link). On failure
// returns nothing and sets whyNot to a short reason without the path.
std::optional<Image> ReadPng(const std::string& path, std::string& whyNot);
// Decodes PNG bytes already in memory, as ReadPng does.
std::optional<Image> DecodePng(const std::string& bytes, std::string& whyNot);

// Reads a PNG file as ReadPng does, decoded to fit within maxWidth x maxHeight:
// a larger picture is scaled down by a whole factor (each pixel the mean of a
// square of the file's) while its rows are read, so memory follows the size shown,
// not the file's. A smaller one is decoded as it is.
std::optional<Image> ReadPngFitting(const std::string& path, int maxWidth, int maxHeight,
                                    std::string& whyNot);
// ReadPngFitting with the refusal logged as LoadPng does.
std::optional<Image> LoadPngFitting(const std::string& path, int maxWidth, int maxHeight, Log& log);

// ReadPng, where each refusal writes one log line "Picture refused (<reason>): <path>" and returns
// nothing.
std::optional<Image> LoadPng(const std::string& path, Log& log);

// DecodePng with the refusal logged as LoadPng does; name is only used in the log line.
std::optional<Image> DecodePng(const std::string& bytes, const std::string& name, Log& log);

// Encodes image as PNG and writes it to path: first to a hidden temporary file
// in the same folder, every write, the flush to disk and the close checked,
// then renamed into place, so a file under path is always whole. Only a regular
// file under path is replaced: a folder, FIFO, device or link there is refused. A failure
// writes one log line "Picture not saved (<reason>): <path>", returns false and
// leaves no temporary file; a file already under path stays as it was.
bool SavePng(const Image& image, const std::string& path, Log& log);

}  // namespace platform
