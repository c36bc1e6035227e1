/*
 * Checks saving and loading of PNG pictures on real files: exact round trips, refusal of damaged
 * or oversized input, failed saves and scaling while reading. Pictures are built in memory, saved
 * with SavePng and read back with LoadPng or LoadPngFitting, and some tests then damage the saved
 * bytes. A platform Log collects the outcome: a refusal or failed save must add exactly one line
 * with the path and reason, a success none. Helpers read the folder's entries and the process's
 * memory, so leftover files and large allocations show up as failures.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Pictures.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::Image;
using platform::Log;

namespace {

using testing_support::PngHeaderClaiming;
using testing_support::TempDir;

// The names in the folder, sorted.
std::vector<std::string> Entries(const TempDir& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no particular order, and the callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Random bytes hardly compress, so the saved file stays about as large as its pixels, which the
// full-disk test relies on. The same seed gives the same picture each time.
Image Noise(int width, int height, unsigned seed) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::mt19937 random(seed);
    for (auto& byte : image.rgba) byte = static_cast<std::uint8_t>(random());
    return image;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Resident and peak resident memory of this process, in bytes.
size_t ResidentBytes() {
    // The first two fields of statm are the total and resident sizes, counted in pages, hence the
    // multiplication by the page size.
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

size_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line reads like "VmHWM:   2048 kB". substr(6) drops the label, stoull skips the blanks
    // and stops at the unit, and 2048 * 1024 gives 2097152 bytes.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

}  // namespace

TEST(Pictures, HostileFilesAreRefusedWithOneLineEach) {
    TempDir folder;
    Log setupLog;
    const std::string valid = folder.File("valid.png");
    ASSERT_TRUE(platform::SavePng(Noise(64, 64, 1), valid, setupLog));
    const std::string validBytes = ReadAll(valid);

    std::string badCrc = validBytes;
    // find gives the offset of the chunk's four type letters, so + 6 is the third byte of its
    // data. The XOR is sure to change that byte while the stored checksum stays, so the two no
    // longer agree.
    badCrc[validBytes.find("IDAT") + 6] ^= 0x55;

    const std::string fifo = folder.File("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeroLink = folder.File("zero.png");
    fs::create_symlink("/dev/zero", zeroLink);
    const std::string fifoLink = folder.File("fifo-link.png");
    fs::create_symlink(fifo, fifoLink);
    const std::string directory = folder.File("directory.png");
    fs::create_directory(directory);
    // A real PNG start, sparse-extended past the size limit.
    const std::string huge = folder.WriteFile("huge.png", validBytes);
    fs::resize_file(huge, platform::kMaxPictureFileBytes + 1);

    struct Case {
        std::string path;
        std::string reason;
    };
    // The claimed sizes probe separate limits. 8193x1 is few pixels but one side too long;
    // 4097x4097 has sides well below that but too many pixels in all, 16785409 against the
    // 16777216 of 4096x4096, which is still within the limits. The reason column is matched as a
    // fragment of the log line, so it also shows which check did the refusing.
    const Case cases[] = {
        {folder.WriteFile("truncated.png", validBytes.substr(0, validBytes.size() / 2)),
         "damaged PNG"},
        {folder.WriteFile("claims-20000.png", PngHeaderClaiming(20000, 20000, 200)), "20000x20000"},
        {folder.WriteFile("claims-60000.png", PngHeaderClaiming(60000, 60000)), "60000x60000"},
        {folder.WriteFile("claims-8193.png", PngHeaderClaiming(8193, 1, 200)), "8193x1"},
        {folder.WriteFile("claims-4097-square.png", PngHeaderClaiming(4097, 4097, 200)),
         "4097x4097 pixels, more than"},
        // Within the limits, but 74 bytes can never fill 64 MiB: refused before any allocation.
        {folder.WriteFile("claims-4096-square.png",
                          PngHeaderClaiming(4096, 4096) + testing_support::PngChunk("IEND", "")),
         "bytes of picture data cannot fill 4096x4096 pixels"},
        {folder.WriteFile("bad-crc.png", badCrc), "damaged PNG: IDAT"},
        {folder.WriteFile("image.svg.png",
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                          "<rect width=\"64\" height=\"64\" fill=\"red\"/></svg>"),
         "not a PNG"},
        {folder.WriteFile("empty.png", ""), "not a PNG"},
        {folder.WriteFile("signature-only.png", validBytes.substr(0, 8)), "damaged PNG"},
        {fifo, "not a regular file"},
        {fifoLink, "not a regular file"},
        {zeroLink, "not a regular file"},
        {huge, "larger than"},
        {directory, "not a regular file"},
        {folder.File("missing.png"), "cannot open"},
    };

    const size_t residentBefore = ResidentBytes();
    const size_t peakBefore = PeakResidentBytes();
    // As much as one 4096x4096 picture takes at 4 bytes a pixel. A load that filled a buffer of
    // the claimed size before refusing would reach it; 20000x20000 would need 1600000000 bytes.
    constexpr size_t kAllowedGrowth = 64u * 1024 * 1024;
    // The decoder's own complaints would land on stderr beside our line.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        // Run on a thread so a load that hangs fails the test instead of stalling it.
        struct Outcome {
            Log log;
            bool loaded = false;
        };
        // Shared between the loop and the thread, because a hung load outlives its turn of the
        // loop and must not write into a destroyed log. The path is copied into the thread for the
        // same reason.
        auto outcome = std::make_shared<Outcome>();
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        std::thread([outcome, path = c.path, done = std::move(done)]() mutable {
            outcome->loaded = platform::LoadPng(path, outcome->log).has_value();
            done.set_value();
        }).detach();
        // After a timeout the outcome is left unread, since the thread may still be writing it,
        // and the remaining cases go on. When the future is ready, set_value has already happened,
        // so reading the log and the flag is no race.
        if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "loading hangs: " << c.path;
            continue;
        }
        EXPECT_FALSE(outcome->loaded) << c.path;
        ASSERT_EQ(outcome->log.Lines().size(), 1u) << c.path;
        const std::string& line = outcome->log.Lines()[0];
        EXPECT_EQ(line.rfind("Picture refused (", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find(c.path), std::string::npos) << line;
        EXPECT_LT(ResidentBytes(), residentBefore + kAllowedGrowth) << c.path;
    }
    // The check in the loop sees only what is still held after a load; the peak also catches a
    // buffer that was filled and freed again during one.
    EXPECT_LT(PeakResidentBytes(), peakBefore + kAllowedGrowth);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Pictures, SavedPictureLoadsBackPixelForPixel) {
    TempDir folder;
    Log log;
    Image picture;
    picture.width = 3;
    picture.height = 2;
    // Two rows of three pixels. The third pixel is blue with alpha 0 and the last row has low
    // alphas, so a format that dropped or premultiplied the colour of see-through pixels would
    // fail the comparison.
    picture.rgba = {255, 0, 0, 255, 0,  255, 0,  128, 0,   0,   255, 0,
                    1,   2, 3, 4,   10, 20,  30, 40,  250, 251, 252, 253};
    const std::string path = folder.File("Screenshot07-03-2024-14-05-09.png");
    ASSERT_TRUE(platform::SavePng(picture, path, log)) << log.Lines().back();

    std::optional<Image> loaded = platform::LoadPng(path, log);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 3);
    EXPECT_EQ(loaded->height, 2);
    EXPECT_EQ(loaded->rgba, picture.rgba);

    // A second picture under the same name replaces the first, and a link to a picture reads as the
    // picture.
    const Image second = Noise(40, 30, 7);
    ASSERT_TRUE(platform::SavePng(second, path, log));
    fs::create_symlink(path, folder.File("link.png"));
    // Reading follows a link to a regular file, whereas saving onto a link is refused, as the next
    // test checks.
    loaded = platform::LoadPng(folder.File("link.png"), log);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width, 40);
    EXPECT_EQ(loaded->rgba, second.rgba);

    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Entries(folder),
              (std::vector<std::string>{"Screenshot07-03-2024-14-05-09.png", "link.png"}));
}

TEST(Pictures, FailedSaveLogsAndLeavesNoFile) {
    TempDir folder;
    const Image picture = Noise(16, 16, 3);
    Image broken = picture;
    // One byte short of the 16 * 16 * 4 = 1024 that the size calls for.
    broken.rgba.pop_back();
    fs::create_directory(folder.File("taken.png"));
    ASSERT_EQ(::mkfifo(folder.File("pipe.png").c_str(), 0600), 0);
    fs::create_symlink("taken.png", folder.File("link.png"));

    struct Case {
        const char* name;
        Image image;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"missing folder", picture, folder.File("no-such-folder/shot.png"), "cannot create"},
        {"name taken by a folder", picture, folder.File("taken.png"),
         "will not replace what is there: not a regular file"},
        {"name taken by a FIFO", picture, folder.File("pipe.png"), "not a regular file"},
        {"name taken by a link", picture, folder.File("link.png"), "not a regular file"},
        {"pixels missing", broken, folder.File("broken.png"), "not a whole picture"},
        {"no pixels", Image{}, folder.File("empty.png"), "not a whole picture"},
    };
    for (const Case& c : cases) {
        // A fresh log for each case, so that the count of one line belongs to this save alone.
        Log log;
        EXPECT_FALSE(platform::SavePng(c.image, c.path, log)) << c.name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.path), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(Entries(folder), (std::vector<std::string>{"link.png", "pipe.png", "taken.png"}))
            << c.name;
        // The list of names would look the same if a regular file had been renamed over the FIFO,
        // so its kind is checked too.
        EXPECT_TRUE(fs::is_fifo(folder.File("pipe.png"))) << c.name;
    }
}

// The disk filling up in the middle of the file: a file size limit makes the
// writes fail part way, as a full disk does. Runs in a child process so the
// limit stays there; the exit code tells which check failed.
[[noreturn]] void SaveOntoAFullDisk(const TempDir& folder) {
    const std::string path = folder.File("Screenshot.png");
    ::signal(SIGXFSZ, SIG_IGN);
    Log log;
    // This save comes before the limit and provides the old file that must survive. std::_Exit
    // ends the child without running atexit handlers or static destructors, which belong to the
    // parent's run.
    if (!platform::SavePng(Noise(8, 8, 5), path, log)) std::_Exit(10);
    const std::string before = ReadAll(path);
    struct rlimit limit {};
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process. 4096 bytes have room for the 8x8 picture's 256 bytes of pixels, but not for 128x128
    // noise at 65536, so the second save starts writing and then breaks off.
    limit.rlim_cur = limit.rlim_max = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (platform::SavePng(Noise(128, 128, 6), path, log)) std::_Exit(11);
    if (log.Lines().size() != 1 || log.Lines()[0].find("write failed") == std::string::npos ||
        log.Lines()[0].find(path) == std::string::npos) {
        std::fprintf(stderr, "log: %s\n", log.Lines().empty() ? "" : log.Lines()[0].c_str());
        std::_Exit(12);
    }
    if (ReadAll(path) != before) std::_Exit(13);
    if (Entries(folder) != std::vector<std::string>{"Screenshot.png"}) std::_Exit(14);
    std::_Exit(0);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the child is started
// before the hostile-files test has created its threads.
TEST(PicturesDeathTest, SaveOntoAFullDiskLeavesTheOldFileAndNoPartialOne) {
    TempDir folder;
    EXPECT_EXIT(SaveOntoAFullDisk(folder), ::testing::ExitedWithCode(0), "");
}

// A picture read to fit a size: scaled down by a whole factor while its rows are
// read, each pixel the mean of the square it stands for; one that fits is read
// as it is.
TEST(Pictures, APictureReadToFitIsScaledDownWhileRead) {
    TempDir folder;
    Log log;
    struct Case {
        int width, height;        // the file's
        int maxWidth, maxHeight;  // the size to fit
        int expectedWidth, expectedHeight;
    };
    // The factor is the smallest whole number that makes both sides fit, with sizes rounded up.
    // For 9x7 into 4x4 a factor of 2 leaves 5 columns, so it is 3 and gives 3x3. For 16x4096 into
    // 1280x720 the height asks for 6: 16 / 6 rounds up to 3 and 4096 / 6 to 683.
    const Case cases[] = {
        {8, 6, 8, 6, 8, 6},              // fits: as it is
        {8, 6, 4, 3, 4, 3},              // half
        {9, 7, 4, 4, 3, 3},              // a third, the last squares short
        {4096, 16, 1280, 720, 1024, 4},  // the widest side decides
        {16, 4096, 1280, 720, 3, 683},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Columns alternate black and white, rows alternate opaque and see-through.
        Image picture;
        picture.width = c.width;
        picture.height = c.height;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t shade = x % 2 ? 255 : 0;
                picture.rgba.insert(picture.rgba.end(),
                                    {shade, shade, shade, std::uint8_t(y % 2 ? 0 : 255)});
            }
        const std::string path = folder.File("picture.png");
        ASSERT_TRUE(platform::SavePng(picture, path, log));
        std::optional<Image> read = platform::LoadPngFitting(path, c.maxWidth, c.maxHeight, log);
        ASSERT_TRUE(read) << testing::PrintToString(log.Lines());
        EXPECT_EQ(read->width, c.expectedWidth);
        EXPECT_EQ(read->height, c.expectedHeight);
        ASSERT_EQ(read->rgba.size(), size_t(c.expectedWidth) * c.expectedHeight * 4);
        // An unchanged width means a factor of 1 in these cases, so the pixels must come back
        // exactly.
        if (c.expectedWidth == c.width) {
            EXPECT_EQ(read->rgba, picture.rgba);
            continue;
        }
        // An even factor takes as many black as white, as many opaque as see-through.
        const int factor = (c.width + c.expectedWidth - 1) / c.expectedWidth;
        // With a factor of 2 the first square averages 0 and 255 to 127.5, and the tolerance of 1
        // accepts rounding either way. An odd factor has no such balance: 3 columns are black,
        // white, black, with a mean of 85, so those cases check the size only.
        if (factor % 2 == 0) {
            EXPECT_NEAR(read->rgba[0], 128, 1);
            EXPECT_NEAR(read->rgba[3], 128, 1);
        }
    }
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

    // Damage found while the rows are read is one refusal, as for the whole picture.
    std::string bytes = ReadAll(folder.File("picture.png"));
    // picture.png still holds the last case, 16x4096, which has to be scaled to fit 4x4. The
    // changed byte lies in the compressed data, past the four type letters, so the header is
    // intact and the size check passes first. The log was empty until here, so the one line comes
    // from this load.
    bytes[bytes.find("IDAT") + 10] ^= 0x55;
    const std::string damaged = folder.WriteFile("damaged.png", bytes);
    EXPECT_FALSE(platform::LoadPngFitting(damaged, 4, 4, log));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("damaged PNG"), std::string::npos) << log.Lines()[0];
}
