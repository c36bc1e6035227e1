#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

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

// Reads the headers of a WAV (RIFF) or Ogg Vorbis file, told apart by their
// first bytes, not by the name. Only regular files are opened, so a FIFO or a
// device named like a sound cannot block or flood the reader. On failure gives
// nothing and sets error to a short reason (without the file name).
std::optional<ClipInfo> ReadClipInfo(const std::string& path, std::string& error);

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, not reflected, starting at 0.
std::uint32_t OggChecksum(std::span<const std::uint8_t> bytes);

}  // namespace platform
