#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// What a sound file holds, read from its headers without decoding the sound.
struct ClipInfo {
    int sampleRate = 0;  // frames per second
    int channels = 0;
    int bitsPerSample = 0;  // 0 for Ogg Vorbis, which has no fixed sample width
    std::uint64_t frames = 0;
    std::uint64_t missingBytes = 0;  // sound data the WAV header promises but the file lacks

    double Seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
};

// Sound files are read whole (music too), so each is at most this large.
inline constexpr std::size_t kMaxSoundFileBytes = 64 * 1024 * 1024;

// Reads the headers of a WAV (RIFF) or Ogg Vorbis file, told apart by their
// first bytes, not by the name. The file is read as every file of the game is
// (DataFolder::ReadWholeFile): only a regular file of at most kMaxSoundFileBytes,
// so a FIFO or a device named like a sound cannot block or flood the reader. On
// failure gives nothing and sets error to a short reason (without the file name).
// content, when given, receives the file's bytes for the decoder.
std::optional<ClipInfo> ReadClipInfo(const std::string& path, std::string& error,
                                     std::string* content = nullptr);
// The same for the bytes of a sound file already in memory.
std::optional<ClipInfo> ParseClipInfo(std::string_view bytes, std::string& error);

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, not reflected, starting at 0.
std::uint32_t OggChecksum(std::span<const std::uint8_t> bytes);

}  // namespace platform
