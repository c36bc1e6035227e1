/*
 * Works out a sound file's rate, channels and length from its headers, without decoding any sound.
 * Both public readers wrap their source, an open file or bytes in memory, in a File and hand it to
 * ParseFile, which picks the WAV or the Ogg reader by the first four bytes. The WAV reader walks
 * the chunks forward up to the sound data; the Ogg reader takes the format from the first page and
 * the length from a late one, searching backward from the end. A failure returns nothing and
 * leaves a short reason in error.
 */
#include "platform/audio/ClipInfo.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/files/DataFolder.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The number is put together byte by byte, lowest first, so the result depends neither on the
// host's byte order nor on the alignment of p. The caller must have checked that the bytes are
// there.
std::uint16_t U16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint64_t U64(const std::uint8_t* p) {
    return U32(p) | (std::uint64_t(U32(p + 4)) << 32);
}

// A chunk id fit for a log line: anything unprintable shows as '?'.
std::string PrintableId(const std::uint8_t* p) {
    // ReadWav also compares chunk ids in this form. That cannot confuse two ids it looks for,
    // since none of them contains a '?'.
    std::string id(4, '?');
    for (int i = 0; i < 4; ++i)
        if (p[i] >= 0x20 && p[i] < 0x7f) id[i] = char(p[i]);
    return id;
}

// A sound file, in memory or on disk, read piece by piece as the headers ask.
class File {
public:
    // Neither constructor copies the sound: the bytes or the open file must outlive this object.
    explicit File(std::string_view bytes) : bytes_(bytes), size_(bytes.size()) {}
    explicit File(const DataFolder::OpenFile& open) : open_(&open), size_(open.Size()) {}

    std::uint64_t Size() const { return size_; }

    // Exactly n bytes at offset, or false.
    bool ReadAt(std::uint64_t offset, std::size_t n, Bytes& out) const {
        out.resize(n);
        // The offset is tested first so that the unsigned subtraction cannot wrap, and no sum of
        // offset and n is formed that could overflow.
        if (offset > Size() || n > Size() - offset) return false;
        if (open_) return open_->ReadAt(offset, n, out.data());
        std::memcpy(out.data(), bytes_.data() + offset, n);
        return true;
    }

private:
    std::string_view bytes_;
    const DataFolder::OpenFile* open_ = nullptr;
    std::uint64_t size_;
};

// Declared ahead because the public functions call it before its definition at the end of the
// file.
std::optional<ClipInfo> ParseFile(const File& file, std::string& error);

std::optional<ClipInfo> ReadWav(const File& file, std::string& error) {
    Bytes b;
    if (!file.ReadAt(0, 12, b)) {
        error = "too short for a WAV header";
        return std::nullopt;
    }
    if (std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "a RIFF file but not WAVE";
        return std::nullopt;
    }
    bool haveFmt = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    std::optional<std::uint32_t> factFrames;
    std::uint64_t dataSize = 0, missing = 0;

    // Chunks start after the 12-byte RIFF header. Each pass moves on by at least the 8 bytes of a
    // chunk header, so the walk ends even on chunks of size 0.
    for (std::uint64_t pos = 12;;) {
        if (pos >= file.Size()) {
            error = "no data chunk";
            return std::nullopt;
        }
        if (!file.ReadAt(pos, 8, b)) {
            error = "a chunk header is cut short";
            return std::nullopt;
        }
        const std::string id = PrintableId(b.data());
        const std::uint32_t size = U32(b.data() + 4);
        const std::uint64_t body = pos + 8;
        if (id == "data") {
            if (!haveFmt) {
                error = "data chunk before the fmt chunk";
                return std::nullopt;
            }
            // A file cut inside its sound data still plays what it holds.
            const std::uint64_t present = file.Size() - body;
            // With 1000 bytes promised and 600 left in the file, dataSize becomes 600 and missing
            // 400. The walk stops here, so fmt and fact chunks count only when they come before
            // the data.
            dataSize = size <= present ? size : present;
            missing = size - dataSize;
            break;
        }
        if (body + size > file.Size()) {
            error = "the '" + id + "' chunk is cut short";
            return std::nullopt;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "fmt chunk too short";
                return std::nullopt;
            }
            // At most 40 bytes are needed, the length of an extensible fmt chunk, however large
            // the chunk claims to be.
            if (!file.ReadAt(body, size < 40 ? size : 40, b)) {
                error = "fmt chunk unreadable";
                return std::nullopt;
            }
            format = U16(b.data());
            channels = U16(b.data() + 2);
            rate = U32(b.data() + 4);
            blockAlign = U16(b.data() + 12);
            bits = U16(b.data() + 14);
            if (format ==
                0xFFFE) {  // extensible: the real format is the sub-format's first two bytes
                if (size < 40) {
                    error = "extensible fmt chunk too short";
                    return std::nullopt;
                }
                format = U16(b.data() + 24);
            }
            haveFmt = true;
        } else if (id == "fact" && size >= 4) {
            if (!file.ReadAt(body, 4, b)) {
                error = "fact chunk unreadable";
                return std::nullopt;
            }
            factFrames = U32(b.data());
        }
        // A chunk of 5 bytes whose body starts at 20 puts the next header at 26, not 25.
        pos = body + size + (size & 1u);  // chunks are padded to an even length
    }

    if (channels == 0 || rate == 0) {
        error = "no channels or no sample rate";
        return std::nullopt;
    }
    ClipInfo info;
    info.sampleRate = int(rate);
    info.channels = channels;
    info.bitsPerSample = bits;
    info.missingBytes = missing;
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool ieeeFloat = format == 3 && (bits == 32 || bits == 64);
    if (pcm || ieeeFloat) {
        // Stereo at 16 bits must give 2 * 16 / 8 = 4 bytes a frame, so 400 bytes of data are 100
        // frames. As channels is not 0 and bits is at least 8 here, a matching blockAlign is not 0
        // either and can divide dataSize.
        if (blockAlign != std::uint32_t(channels) * bits / 8) {
            error = "frame size does not match channels and bits";
            return std::nullopt;
        }
        info.frames = dataSize / blockAlign;
    } else if (factFrames && blockAlign != 0) {
        info.frames = *factFrames;  // compressed encodings state their length in frames
    } else {
        error = "unsupported WAV encoding " + std::to_string(format) + " with " +
                std::to_string(bits) + " bits";
        return std::nullopt;
    }
    return info;
}

constexpr std::size_t kOggPageHeader = 27;
// The segment count is one byte and so is each segment's length, which bounds a page at 27 + 255 +
// 65025 = 65307 bytes.
constexpr std::size_t kOggMaxPage = kOggPageHeader + 255 + 255 * 255;

struct OggPage {
    std::uint64_t granule = 0;
    std::uint32_t serial = 0;
    std::uint8_t flags = 0;
    std::size_t length = 0;     // header, segment table and body
    std::size_t bodyStart = 0;  // offset of the body within the page
};

// The page that starts at bytes[at], when it is whole and its checksum holds.
std::optional<OggPage> ParseOggPage(const Bytes& bytes, std::size_t at) {
    if (bytes.size() - at < kOggPageHeader) return std::nullopt;
    const std::uint8_t* p = bytes.data() + at;
    if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return std::nullopt;
    const std::size_t segments = p[26];
    if (bytes.size() - at < kOggPageHeader + segments) return std::nullopt;
    std::size_t body = 0;
    // The body is as long as the segment table's entries added up: entries 255, 255 and 10 give
    // 520 bytes, and with the 27-byte header and the 3 table bytes the page is 550 long.
    for (std::size_t i = 0; i < segments; ++i) body += p[kOggPageHeader + i];
    OggPage page;
    page.bodyStart = kOggPageHeader + segments;
    page.length = page.bodyStart + body;
    if (bytes.size() - at < page.length) return std::nullopt;
    Bytes copy(p, p + page.length);
    if (copy.size() < kOggPageHeader) return std::nullopt;
    for (std::size_t i = 22; i < 26; ++i)
        copy[i] = 0;  // the checksum is computed with its own field zeroed
    // This check is what lets ReadOgg try any offset: an "OggS" that merely occurs inside sound
    // data is very unlikely to pass it.
    if (OggChecksum(copy) != U32(p + 22)) return std::nullopt;
    page.flags = p[5];
    page.granule = U64(p + 6);
    page.serial = U32(p + 14);
    return page;
}

std::optional<ClipInfo> ReadOgg(const File& file, std::string& error) {
    Bytes head;
    // The first page may be as long as a page can get, so that much is read, or the whole of a
    // smaller file.
    const std::uint64_t headLength = file.Size() < kOggMaxPage ? file.Size() : kOggMaxPage;
    if (!file.ReadAt(0, std::size_t(headLength), head)) {
        error = "unreadable";
        return std::nullopt;
    }
    const auto first = ParseOggPage(head, 0);
    if (!first) {
        error = "the first Ogg page is cut short or damaged";
        return std::nullopt;
    }
    const std::uint8_t* id = head.data() + first->bodyStart;
    const std::size_t idLength = first->length - first->bodyStart;
    // The identification header is 30 bytes: a type byte, "vorbis", then the version at 7, the
    // channel count at 11 and the rate at 12. Checking the length here covers the fixed offsets
    // read below.
    if (idLength < 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    ClipInfo info;
    info.channels = id[11];
    const std::uint32_t rate = U32(id + 12);
    // The upper bound on the rate keeps the conversion to int below from overflowing.
    if (U32(id + 7) != 0 || info.channels == 0 || rate == 0 || rate > 0x7fffffff) {
        error = "bad Vorbis identification header";
        return std::nullopt;
    }
    info.sampleRate = int(rate);

    // The length is the granule position (frames decoded so far) of the stream's
    // last page that ends a packet; a page is at most kOggMaxPage bytes, so a tail
    // of that size holds it unless the last pages end no packet (granule -1).
    const std::uint64_t size = file.Size();
    // When no page in the window qualifies, the window doubles, from 65307 to 130614 bytes and so
    // on, until it covers the whole file. A usual file needs only the first, short read.
    for (std::uint64_t window = kOggMaxPage;; window *= 2) {
        const std::uint64_t start = window < size ? size - window : 0;
        Bytes tail;
        if (!file.ReadAt(start, std::size_t(size - start), tail)) {
            error = "unreadable";
            return std::nullopt;
        }
        // Going backward makes the first match the last page of the file that qualifies. The scan
        // starts 4 bytes from the end, the length of "OggS", and leaves at 0 before the unsigned
        // index could wrap.
        for (std::size_t at = tail.size() >= 4 ? tail.size() - 4 : 0;; --at) {
            if (tail[at] == 'O') {
                const auto page = ParseOggPage(tail, at);
                // Pages with another serial belong to another stream in the same file. A granule
                // with its top bit set is negative as a signed number and gives no length.
                if (page && page->serial == first->serial && page->granule != ~std::uint64_t(0) &&
                    page->granule < (std::uint64_t(1) << 63)) {
                    info.frames = page->granule;
                    return info;
                }
            }
            if (at == 0) break;
        }
        if (start == 0) break;
    }
    error = "no Ogg page gives the stream's end position";
    return std::nullopt;
}

}  // namespace

std::uint32_t OggChecksum(std::span<const std::uint8_t> bytes) {
    // The table is built on the first call and shared by later ones. Entry i is what eight shift
    // steps make of byte i in the top position; entry 1, for instance, is the polynomial itself.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    // The top byte of crc and the incoming byte select the entry, so one lookup replaces eight
    // single-bit steps.
    for (std::uint8_t byte : bytes) crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xffu];
    return crc;
}

std::optional<ClipInfo> ReadClipInfo(const std::string& path, std::string& error,
                                     std::string* content) {
    if (!content) {
        // Only the headers and, for Ogg, the last pages are read: not the sound.
        std::optional<DataFolder::OpenFile> open =
            DataFolder::OpenRegularFile(path, kMaxSoundFileBytes, &error);
        if (!open) return std::nullopt;
        // File keeps a pointer to the open file, which lives until this function returns; the
        // result holds plain numbers and does not refer to it.
        return ParseFile(File(*open), error);
    }
    std::optional<std::string> bytes = DataFolder::ReadWholeFile(path, kMaxSoundFileBytes, &error);
    if (!bytes) return std::nullopt;
    std::optional<ClipInfo> info = ParseClipInfo(*bytes, error);
    // The bytes are handed over only after the headers parsed, so a failed call leaves the
    // caller's content as it was. Moving them is possible because info keeps no view into them.
    if (info) *content = std::move(*bytes);
    return info;
}

std::optional<ClipInfo> ParseClipInfo(std::string_view bytes, std::string& error) {
    return ParseFile(File(bytes), error);
}

namespace {

std::optional<ClipInfo> ParseFile(const File& file, std::string& error) {
    Bytes magic;
    if (!file.ReadAt(0, 4, magic)) {
        error = "too short for a sound file";
        return std::nullopt;
    }
    // The size field that follows "RIFF" is not consulted; ReadWav goes by the real file size.
    if (std::memcmp(magic.data(), "RIFF", 4) == 0) return ReadWav(file, error);
    if (std::memcmp(magic.data(), "OggS", 4) == 0) return ReadOgg(file, error);
    error = "neither a WAV (RIFF) nor an Ogg file";
    return std::nullopt;
}

}  // namespace

}  // namespace platform
