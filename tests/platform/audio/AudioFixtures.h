#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/ClipInfo.h"
#include "support/TempDir.h"

// Sound files built byte by byte, so tests need no committed binaries.
namespace audiotest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xffffu);
    Put16(b, v >> 16);
}
inline void Put64(Bytes& b, std::uint64_t v) {
    Put32(b, std::uint32_t(v));
    Put32(b, std::uint32_t(v >> 32));
}
inline void PutText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One RIFF chunk, padded to an even length as RIFF requires.
inline Bytes Chunk(const std::string& id, const Bytes& body,
                   std::optional<std::uint32_t> claimedSize = {}) {
    Bytes b;
    PutText(b, id);
    Put32(b, claimedSize.value_or(std::uint32_t(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) b.push_back(0);
    return b;
}

inline Bytes FmtBody(int format, int channels, int rate, int bits, int blockAlign = -1) {
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    Bytes b;
    Put16(b, std::uint32_t(format));
    Put16(b, std::uint32_t(channels));
    Put32(b, std::uint32_t(rate));
    Put32(b, std::uint32_t(rate * blockAlign));
    Put16(b, std::uint32_t(blockAlign));
    Put16(b, std::uint32_t(bits));
    return b;
}

// A quiet sine, frames x channels samples of bits each.
inline Bytes PcmData(int channels, int bits, std::size_t frames) {
    Bytes b;
    for (std::size_t i = 0; i < frames * std::size_t(channels); ++i) {
        const int level = int(i % 64) - 32;
        if (bits == 8)
            b.push_back(std::uint8_t(128 + level));
        else
            Put16(b, std::uint32_t(std::uint16_t(std::int16_t(level * 64))));
    }
    return b;
}

inline Bytes Riff(const Bytes& chunks) {
    Bytes b;
    PutText(b, "RIFF");
    Put32(b, std::uint32_t(4 + chunks.size()));
    PutText(b, "WAVE");
    return b + chunks;
}

// A plain PCM WAV of the given length.
inline Bytes Wav(int rate, int channels, int bits, double seconds) {
    const auto frames = std::size_t(seconds * rate + 0.5);
    return Riff(Chunk("fmt ", FmtBody(1, channels, rate, bits)) +
                Chunk("data", PcmData(channels, bits, frames)));
}

// One Ogg page holding body as a single packet (or part of one).
inline Bytes OggPage(std::uint32_t serial, std::uint32_t sequence, std::uint8_t flags,
                     std::uint64_t granule, const Bytes& body) {
    Bytes b;
    PutText(b, "OggS");
    b.push_back(0);
    b.push_back(flags);
    Put64(b, granule);
    Put32(b, serial);
    Put32(b, sequence);
    Put32(b, 0);  // checksum, filled below
    std::size_t left = body.size();
    Bytes lacing;
    do {
        const std::size_t n = left < 255 ? left : 255;
        lacing.push_back(std::uint8_t(n));
        left -= n;
    } while (left > 0 || lacing.back() == 255);
    b.push_back(std::uint8_t(lacing.size()));
    b = b + lacing + body;
    const std::uint32_t crc = platform::OggChecksum(b);
    for (int i = 0; i < 4; ++i) b[22 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
    return b;
}

inline Bytes VorbisIdentification(int rate, int channels) {
    Bytes b{1};
    PutText(b, "vorbis");
    Put32(b, 0);  // version
    b.push_back(std::uint8_t(channels));
    Put32(b, std::uint32_t(rate));
    Put32(b, 0);
    Put32(b, 64000);
    Put32(b, 0);
    b.push_back(0xb8);  // block sizes 256 and 2048
    b.push_back(1);     // framing
    return b;
}

constexpr std::uint8_t kOggFirst = 2, kOggLast = 4, kOggContinued = 1;
constexpr std::uint64_t kNoGranule = ~std::uint64_t(0);

// A stream's pages: identification, then a header page, then audio pages
// ending at frame `frames`. The packets are not real Vorbis audio: only the
// headers that give the length are.
inline Bytes OggVorbis(int rate, int channels, std::uint64_t frames, std::uint32_t serial = 7) {
    return OggPage(serial, 0, kOggFirst, 0, VorbisIdentification(rate, channels)) +
           OggPage(serial, 1, 0, 0, Bytes(40, 3)) +
           OggPage(serial, 2, 0, frames / 2, Bytes(300, 5)) +
           OggPage(serial, 3, kOggLast, frames, Bytes(200, 6));
}

using testing_support::TempDir;

// Sets an environment variable for the life of the guard.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value, 1);
    }
    ~EnvGuard() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

}  // namespace audiotest
