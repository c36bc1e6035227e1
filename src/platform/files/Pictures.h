#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/core/Image.h"

namespace platform {

class Log;

// PNG files are read from the data folder, which anyone may drop files into, so
// every picture is treated as untrusted: larger files and larger pictures are
// refused before any decoding, and only the PNG decoder ever sees the bytes.
inline constexpr std::size_t kMaxPictureFileBytes = 8 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 4096;

// Reads and decodes one PNG file into RGBA8. Only regular files are opened
// (never a FIFO, a device or a directory, also through a link). Each refusal
// writes one log line "Picture refused (<reason>): <path>" and returns nothing.
std::optional<Image> LoadPng(const std::string& path, Log& log);

// Decodes PNG bytes already in memory; name is only used in the log line.
std::optional<Image> DecodePng(const std::string& bytes, const std::string& name, Log& log);

// Encodes image as PNG and writes it to path: first to a hidden temporary file
// in the same folder, every write, the flush to disk and the close checked,
// then renamed into place, so a file under path is always whole. A failure
// writes one log line "Picture not saved (<reason>): <path>", returns false and
// leaves no temporary file; a file already under path stays as it was.
bool SavePng(const Image& image, const std::string& path, Log& log);

}  // namespace platform
