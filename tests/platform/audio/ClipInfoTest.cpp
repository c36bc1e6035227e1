/*
 * Checks that ReadClipInfo works out a sound's length from its WAV or Ogg Vorbis headers, or
 * refuses the file with a reason. One parameterized test writes each case's bytes to a temporary
 * file and compares the result; the WAV and Ogg tables supply those bytes, built with the helpers
 * here and in AudioFixtures.h. Separate tests cover the Ogg checksum, the count of missing bytes
 * and paths that are not ordinary sound files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AudioFixtures.h"
#include "platform/audio/ClipInfo.h"

using namespace audiotest;

namespace {

// A non-null error makes the case a refusal, and seconds is then unused. A rate of 0 skips the
// check of rate, channels and bits, for cases where only the length matters.
struct HeaderCase {
    const char* name;
    Bytes bytes;
    double seconds;     // expected length when read
    const char* error;  // expected reason when refused, else nullptr
    int rate = 0, channels = 0, bits = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of dumping the
// struct's bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ClipHeader, GivesLengthOrRefusesWithReason) {
    const HeaderCase& c = GetParam();
    TempDir dir;
    // The extension belongs to neither format, so the reader has to tell WAV from Ogg by content.
    const std::string path = dir.WriteFile("clip.snd", c.bytes);
    std::string error;
    const auto info = platform::ReadClipInfo(path, error);
    if (c.error) {
        // ASSERT rather than EXPECT, so the message about a wrongly accepted file is not followed
        // by checks of an error text that was never set.
        ASSERT_FALSE(info) << "read as " << info->Seconds() << " s";
        EXPECT_NE(error.find(c.error), std::string::npos) << "reason: " << error;
        return;
    }
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->Seconds(), c.seconds, 1e-9);
    if (c.rate) {
        EXPECT_EQ(info->sampleRate, c.rate);
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->bitsPerSample, c.bits);
    }
}

Bytes Fmt16Mono22k() {
    return Chunk("fmt ", FmtBody(1, 1, 22050, 16));
}
// 11025 frames at the 22050 Hz of Fmt16Mono22k last 0.5 s.
Bytes HalfSecondData() {
    return Chunk("data", PcmData(1, 16, 11025));
}

// Extends the 16-byte fmt body to 40: a 2-byte extension size, then the 22 bytes it announces (2
// for valid bits, 4 for the mask, 16 for the GUID). The real encoding is in the first two bytes of
// the GUID, since the format tag says only 0xFFFE.
Bytes Extensible(int subformat, int channels, int rate, int bits) {
    Bytes b = FmtBody(0xFFFE, channels, rate, bits);
    Put16(b, 22);
    Put16(b, std::uint32_t(bits));
    Put32(b, 3);  // channel mask
    Put16(b, std::uint32_t(subformat));
    b.insert(b.end(), 14, 0x11);  // rest of the sub-format GUID
    return b;
}

// Sizes already written in the headers stay as they were, so they promise more than the file
// holds.
Bytes Truncate(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

Bytes PcmCutShort() {  // the header promises 1 s, the file holds a quarter of it
    Bytes b = Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16)) + Chunk("data", PcmData(1, 16, 8000)));
    // 8000 frames of 2 bytes are 16000 bytes of sound; cutting 12000 leaves 4000, which is 2000
    // frames or 0.25 s.
    return Truncate(b, b.size() - 12000);
}

Bytes U32Bytes(std::uint32_t v) {
    Bytes b;
    Put32(b, v);
    return b;
}

// The cuts are counted from the layout: 12 bytes of RIFF header, then an 8-byte chunk header and
// 16 bytes of fmt. So 12 + 8 + 6 ends inside the fmt body, and 12 + 24 + 3 ends inside the next
// chunk's header. For PCM the length comes from the data size, so the fact value of 999 must not
// count; for encoding 0x11 (17) it comes from fact, 22050 frames at 22050 Hz being 1 s. NoChannels
// passes a block size of 2 because the computed one would be 0.
INSTANTIATE_TEST_SUITE_P(
    Wav, ClipHeader,
    ::testing::Values(
        HeaderCase{"HalfSecondMono16", Wav(22050, 1, 16, 0.5), 0.5, nullptr, 22050, 1, 16},
        HeaderCase{"OneSecondStereo8", Wav(44100, 2, 8, 1.0), 1.0, nullptr, 44100, 2, 8},
        // An odd-sized chunk is followed by a pad byte; missing it would misread every later chunk.
        HeaderCase{"ExtraChunksBeforeData",
                   Riff(Chunk("LIST", Bytes(7, 'x')) + Fmt16Mono22k() + Chunk("junk", Bytes(13, 0)) +
                        Chunk("fact", U32Bytes(999)) + HalfSecondData()),
                   0.5, nullptr},
        HeaderCase{"ChunksAfterData", Riff(Fmt16Mono22k() + HalfSecondData() + Chunk("LIST", Bytes(100, 1))), 0.5,
                   nullptr},
        HeaderCase{"ExtensiblePcm", Riff(Chunk("fmt ", Extensible(1, 2, 48000, 16)) + Chunk("data", PcmData(2, 16, 12000))),
                   0.25, nullptr, 48000, 2, 16},
        HeaderCase{"CompressedWithFrameCount",
                   Riff(Chunk("fmt ", FmtBody(0x11, 1, 22050, 4, 512)) + Chunk("fact", U32Bytes(22050)) +
                        Chunk("data", Bytes(1024, 0))),
                   1.0, nullptr},
        HeaderCase{"DataCutShortPlaysWhatIsThere", PcmCutShort(), 0.25, nullptr},
        HeaderCase{"TooShort", Truncate(Wav(22050, 1, 16, 0.5), 10), 0, "too short"},
        HeaderCase{"HeaderOnly", Truncate(Wav(22050, 1, 16, 0.5), 12), 0, "no data chunk"},
        HeaderCase{"CutInsideFmt", Truncate(Wav(22050, 1, 16, 0.5), 12 + 8 + 6), 0, "'fmt ' chunk is cut short"},
        HeaderCase{"CutInsideChunkHeader", Truncate(Wav(22050, 1, 16, 0.5), 12 + 24 + 3), 0, "chunk header is cut short"},
        HeaderCase{"NotRiff", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 0, 0}, 0, "neither a WAV"},
        HeaderCase{"RiffButNotWave",
                   [] {
                       Bytes b = Wav(22050, 1, 16, 0.5);
                       // Bytes 8 to 11 hold the form type, after "RIFF" and the 4-byte size.
                       b[8] = 'A', b[9] = 'V', b[10] = 'I', b[11] = ' ';
                       return b;
                   }(),
                   0, "not WAVE"},
        HeaderCase{"DataBeforeFmt", Riff(HalfSecondData() + Fmt16Mono22k()), 0, "data chunk before the fmt chunk"},
        HeaderCase{"FmtTooShort", Riff(Chunk("fmt ", Truncate(FmtBody(1, 1, 22050, 16), 14)) + HalfSecondData()), 0,
                   "fmt chunk too short"},
        HeaderCase{"NoChannels", Riff(Chunk("fmt ", FmtBody(1, 0, 22050, 16, 2)) + HalfSecondData()), 0, "no channels"},
        HeaderCase{"NoRate", Riff(Chunk("fmt ", FmtBody(1, 1, 0, 16)) + HalfSecondData()), 0, "no sample rate"},
        HeaderCase{"FrameSizeDisagrees", Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16, 2)) + HalfSecondData()), 0,
                   "frame size"},
        HeaderCase{"CompressedWithoutFrameCount",
                   Riff(Chunk("fmt ", FmtBody(0x11, 1, 22050, 4, 512)) + Chunk("data", Bytes(1024, 0))), 0,
                   "unsupported WAV encoding 17"}),
    [](const auto& info) { return std::string(info.param.name); });

// A page that carries on a packet without ending it, so its position is the "none" value.
Bytes OggTrailer(std::uint32_t serial, std::uint32_t sequence, std::size_t size) {
    return OggPage(serial, sequence, kOggContinued, kNoGranule, Bytes(size, 9));
}

// The second page is well formed and has an end position, so a refusal can only come from the
// identification packet.
Bytes OggWithIdentification(const Bytes& identification) {
    return OggPage(7, 0, kOggFirst, 0, identification) +
           OggPage(7, 1, kOggLast, 1000, Bytes(10, 1));
}

// Flips one bit and leaves the stored checksum alone, so the page that holds the byte no longer
// matches it.
Bytes DamageByte(Bytes b, std::size_t at) {
    b[at] ^= 0x40;
    return b;
}

// The first page is 58 bytes: 27 of header, 1 lacing byte and 30 of identification. Byte 30
// therefore lies in its body, and a cut at 40 leaves the page incomplete. The two 60000-byte
// trailers put over 120000 bytes behind the last position, more than the largest Ogg page of about
// 64 KiB.
INSTANTIATE_TEST_SUITE_P(
    Ogg, ClipHeader,
    ::testing::Values(
        HeaderCase{"HalfSecondMono", OggVorbis(22050, 1, 11025), 0.5, nullptr, 22050, 1, 0},
        HeaderCase{"TwoSecondsStereo", OggVorbis(44100, 2, 88200), 2.0, nullptr, 44100, 2, 0},
        // Pages that end no packet carry no position; the one before them does.
        HeaderCase{"LastPagesEndNoPacket", OggVorbis(22050, 1, 11025) + OggTrailer(7, 4, 500), 0.5,
                   nullptr},
        // Trailing pages larger than one page's window: the search must reach further back.
        HeaderCase{"PositionFarFromTheEnd",
                   OggVorbis(22050, 1, 22050) + OggTrailer(7, 4, 60000) + OggTrailer(7, 5, 60000),
                   1.0, nullptr},
        HeaderCase{
            "PagesOfAnotherStreamIgnored",
            OggVorbis(22050, 1, 11025) + OggPage(99, 0, kOggFirst | kOggLast, 999999, Bytes(20, 2)),
            0.5, nullptr},
        // A damaged last page fails its checksum, as a decoder would find; the one before counts.
        HeaderCase{"DamagedLastPageSkipped",
                   [] {
                       Bytes b = OggVorbis(22050, 1, 11025) +
                                 OggPage(7, 4, kOggLast, 44100, Bytes(30, 4));
                       // Five bytes from the end is inside the last page's body. Were that page
                       // accepted, its position of 44100 would give 2 s instead of 0.5 s.
                       return DamageByte(b, b.size() - 5);
                   }(),
                   0.5, nullptr},
        HeaderCase{"DamagedFirstPage", DamageByte(OggVorbis(22050, 1, 11025), 30), 0,
                   "first Ogg page"},
        HeaderCase{"CutInsideFirstPage", Truncate(OggVorbis(22050, 1, 11025), 40), 0,
                   "first Ogg page"},
        HeaderCase{"NotVorbis",
                   [] {
                       Bytes opus;
                       PutText(opus, "OpusHead");
                       // 30 bytes is the length of a Vorbis identification packet, so the size
                       // alone cannot give this one away.
                       opus.resize(30, 1);
                       return OggWithIdentification(opus);
                   }(),
                   0, "not an Ogg Vorbis stream"},
        HeaderCase{"NoSampleRate", OggWithIdentification(VorbisIdentification(0, 1)), 0,
                   "identification header"},
        HeaderCase{"NoPositionAnywhere",
                   OggPage(7, 0, kOggFirst, kNoGranule, VorbisIdentification(22050, 1)), 0,
                   "end position"}),
    [](const auto& info) { return std::string(info.param.name); });

// OggPage signs its pages with the same function, so the cases above would still agree with each
// other if the algorithm were wrong. This fixed value ties it to the standard.
TEST(ClipInfo, OggChecksumMatchesTheStandardCheckValue) {
    // CRC-32 with polynomial 0x04c11db7, no reflection, initial and final value 0.
    const std::string text = "123456789";
    EXPECT_EQ(
        platform::OggChecksum({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
        0x89A1897Fu);
}

TEST(ClipInfo, CutShortDataReportsWhatIsMissing) {
    TempDir dir;
    std::string error;
    const auto info = platform::ReadClipInfo(dir.WriteFile("cut.wav", PcmCutShort()), error);
    ASSERT_TRUE(info) << error;
    // Exactly the 12000 bytes that PcmCutShort removed from the end.
    EXPECT_EQ(info->missingBytes, 12000u);
}

TEST(ClipInfo, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    const std::string fifo = dir.File("music.ogg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.wav"));
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.wav"));
    dir.WriteFile("empty.wav", "");
    const std::string big = dir.WriteFile("big.wav", "RIFF");
    // Grows the file to one byte over the limit without the test having to write that much data.
    std::filesystem::resize_file(big, platform::kMaxSoundFileBytes + 1);
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {fifo, "not a regular file"},  // opening it would block for ever
        {dir.File("folder.wav"), "not a regular file"},
        {dir.File("zero.wav"), "not a regular file"},
        {dir.File("empty.wav"), "too short"},
        {dir.File("missing.wav"), "cannot open: No such file"},
        {big, "larger than"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::ReadClipInfo(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
    }
}

}  // namespace
