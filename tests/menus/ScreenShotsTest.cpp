/*
 * Runs the screenshot taker and the gallery against a real temporary folder, so the tests judge
 * actual PNG files, the log, the shutter sound and rendered pixels. The taker's tests pin the
 * clock, ask for shots and then run frames, because a requested picture reaches the disk in a
 * later frame. The gallery's tests put files in the folder before the scene loads, then step
 * through them and read the screen back. Both sides meet in the data folder, which the fixture
 * swaps into the engine's services before a scene is loaded.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "menus/ScreenShots.h"
#include "menus/ScreenShotsPreview.h"
#include "platform/audio/AudioSource.h"
#include "platform/files/DataFolder.h"
#include "platform/files/Pictures.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/ManualClock.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;
using varnok::ScreenShots;
using varnok::ScreenShotsPreview;

namespace {

// A game whose persistent data folder is a fresh temporary folder.
struct WithFolder {
    // The folder is built from dir's path, so dir must stay declared before it. The services then
    // hold the address of this member, so a copied or moved fixture would leave them pointing at
    // the old one.
    WithFolder() : folder(dir.path.string()) { h.engine->GetServices().dataFolder = &folder; }
    testing_support::Harness h;
    testing_support::TempDir dir;
    DataFolder folder;
};

platform::Image Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    platform::Image image{width, height, {}};
    // Four bytes per pixel, the last being full opacity: a 32 by 18 picture gets 2304 bytes.
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

}  // namespace

TEST(ScreenShots, FileNameIsTheLocalTimeZeroPadded) {
    struct Case {
        LocalDateTime when;
        const char* name;
    };
    // The fields run from year to second while the name puts the day first, so 7 March 2024 gives
    // 07-03-2024. The single digits show the padding.
    const Case cases[] = {
        {{2024, 3, 7, 14, 5, 9}, "Screenshot07-03-2024-14-05-09.png"},
        {{2025, 1, 1, 0, 0, 0}, "Screenshot01-01-2025-00-00-00.png"},
        {{1999, 12, 31, 23, 59, 59}, "Screenshot31-12-1999-23-59-59.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenShots::FileName(c.when), c.name);
}

TEST(ScreenShots, PicturesOfOneSecondAreAllKeptAlsoWhilePaused) {
    WithFolder g;
    // A fixed clock puts all three shots in the same second, so their names collide and the
    // expected suffixes are known.
    static_cast<ManualClock&>(*g.h.engine->GetServices().clock).SetLocalNow({2024, 3, 7, 14, 5, 9});
    // A file of that name from an earlier run stays as it is.
    g.dir.WriteFile("Screenshot07-03-2024-14-05-09.png", "earlier");
    g.h.Load(R"({"objects": [
      {"name": "Shutter", "components": {"AudioSource": {"clip": "sounds/coin.wav"}}},
      {"name": "Shots", "components": {"ScreenShots": {"ShootSound": "/Shutter"}}}]})");
    g.h.RunFrames(1);
    // Frames still run at time scale 0 but game time does not advance, so a capture waiting on
    // game time would never finish.
    g.h.scene->SetTimeScale(0);
    auto& shots = *g.h.Get<ScreenShots>("Shots");
    shots.TakeAShot();
    shots.TakeAShot();  // the same frame: the first file is not written yet
    g.h.RunFrames(1);
    // The plain name is taken by the earlier file, so the two shots above get -2 and -3 and this
    // one, a frame later, gets -4.
    shots.Invoke("TakeAShot");
    g.h.RunFrames(1);

    EXPECT_EQ(g.dir.ReadFile("Screenshot07-03-2024-14-05-09.png"), "earlier");
    for (const char* name :
         {"Screenshot07-03-2024-14-05-09-2.png", "Screenshot07-03-2024-14-05-09-3.png",
          "Screenshot07-03-2024-14-05-09-4.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(LoadPng(g.dir.File(name), g.h.log).has_value());
    }
    g.h.RunFrames(1);
    EXPECT_EQ(g.h.log.Count("ScreenShot Captured"), 3u);
    EXPECT_TRUE(g.h.Get<AudioSource>("Shutter")->IsPlaying());
}

// A failed write must give neither the success line nor the shutter sound, so both have to wait
// for the result of the save.
TEST(ScreenShots, PictureThatCannotBeWrittenIsNotReportedAsTaken) {
    WithFolder g;
    g.h.Load(R"({"objects": [
      {"name": "Shutter", "components": {"AudioSource": {"clip": "sounds/coin.wav"}}},
      {"name": "Shots", "components": {"ScreenShots": {"ShootSound": "/Shutter"}}}]})");
    std::filesystem::remove_all(g.dir.path);  // the data folder is gone (a removed card, say)
    g.h.Get<ScreenShots>("Shots")->TakeAShot();
    g.h.RunFrames(3);
    EXPECT_TRUE(g.h.log.Contains("Picture not saved"));
    EXPECT_FALSE(g.h.log.Contains("ScreenShot Captured"));
    EXPECT_FALSE(g.h.Get<AudioSource>("Shutter")->IsPlaying());
}

TEST(ScreenShotsPreview, ListsEveryPngNewestFirstWrapsAndKeepsThePictureOfAVanishedFile) {
    WithFolder g;
    // Messages from preparing the pictures go to a log of their own, apart from the one searched
    // at the end.
    Log setup;
    const auto now = std::filesystem::file_time_type::clock::now();
    struct Picture {
        const char* name;
        std::uint8_t r, g, b;
        int ageSeconds;
    };
    const Picture pictures[] = {{"old.png", 255, 0, 0, 300},
                                {"Screenshot01-01-2024-12-00-00.png", 0, 255, 0, 200},
                                {"new.png", 0, 0, 255, 100}};
    for (const Picture& p : pictures) {
        ASSERT_TRUE(SavePng(Solid(32, 18, p.r, p.g, p.b), g.dir.File(p.name), setup));
        // Explicit ages keep the order independent of how fast the files are written. Sorting by
        // name would not give the expected order either.
        std::filesystem::last_write_time(g.dir.File(p.name),
                                         now - std::chrono::seconds(p.ageSeconds));
    }
    g.dir.WriteFile("notes.txt", "not a picture");
    // The canvas is stretched over the whole screen, so the middle pixel belongs to the picture.
    g.h.Load(R"({"objects": [
      {"name": "Canvas", "components": {"UiRect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                        "Image": {}}},
      {"name": "Page", "components": {"Text": {}}},
      {"name": "Empty", "active": false},
      {"name": "Gallery", "components": {"ScreenShotsPreview": {
        "canvas": "/Canvas", "emptyNote": "/Empty", "pageText": "/Page"}}}]})");
    g.h.RunFrames(1);
    auto& gallery = *g.h.Get<ScreenShotsPreview>("Gallery");
    const std::vector<std::string> newestFirst = {g.dir.File("new.png"),
                                                  g.dir.File("Screenshot01-01-2024-12-00-00.png"),
                                                  g.dir.File("old.png")};
    ASSERT_EQ(gallery.files, newestFirst);
    EXPECT_FALSE(g.h.Find("Empty")->ActiveSelf());

    // The colour in the middle of the screen tells which picture is on show.
    auto centre = [&] {
        platform::Image frame;
        // The capture is requested before the frame that delivers it, and the callback fills the
        // local image by reference, so the frame must run before the pixels are read.
        g.h.engine->Rendering().CaptureImage([&](const platform::Image& image) { frame = image; });
        g.h.RunFrames(1);
        // Row times width plus column, times four bytes: in a 32 by 18 image the middle is (9 * 32
        // + 16) * 4 = 1216.
        size_t at = (size_t(frame.height / 2) * frame.width + frame.width / 2) * 4;
        return std::array<int, 3>{frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2]};
    };
    using Rgb = std::array<int, 3>;
    EXPECT_EQ(centre(), (Rgb{0, 0, 255}));
    EXPECT_EQ(g.h.Get<ui::Text>("Page")->text, "1 / 3");
    gallery.PreviousPicture();  // from the first to the last
    EXPECT_EQ(gallery.whichScreenShotIsShown, 2);
    EXPECT_EQ(centre(), (Rgb{255, 0, 0}));
    gallery.NextPicture();  // from the last to the first
    EXPECT_EQ(centre(), (Rgb{0, 0, 255}));

    // The list keeps its three entries after the file is gone. The index moves on to 1, while the
    // picture and the page text stay with the last one that loaded.
    std::filesystem::remove(gallery.files[1]);
    gallery.NextPicture();
    EXPECT_EQ(gallery.whichScreenShotIsShown, 1);
    EXPECT_EQ(centre(), (Rgb{0, 0, 255}));
    EXPECT_EQ(g.h.Get<ui::Text>("Page")->text, "1 / 3");

    g.dir.WriteFile("old.png", "broken");  // a file that is no picture is refused the same way
    gallery.NextPicture();
    EXPECT_EQ(centre(), (Rgb{0, 0, 255}));
    EXPECT_TRUE(g.h.log.Contains("Picture refused"));
}

// Stepping through an empty list must leave the index at 0 instead of wrapping round a length of
// zero. The note starts inactive, so finding it active shows that the gallery switched it on.
TEST(ScreenShotsPreview, EmptyFolderShowsTheNoteAndArrowsDoNothing) {
    WithFolder g;
    g.h.Load(R"({"objects": [
      {"name": "Canvas", "components": {"UiRect": {}, "Image": {}}},
      {"name": "Empty", "active": false},
      {"name": "Gallery", "components": {"ScreenShotsPreview": {"canvas": "/Canvas", "emptyNote": "/Empty"}}}]})");
    g.h.RunFrames(1);
    auto& gallery = *g.h.Get<ScreenShotsPreview>("Gallery");
    gallery.NextPicture();
    gallery.PreviousPicture();
    EXPECT_TRUE(gallery.files.empty());
    EXPECT_EQ(gallery.whichScreenShotIsShown, 0);
    EXPECT_TRUE(g.h.Find("Empty")->ActiveSelf());
    EXPECT_FALSE(g.h.Get<ui::UiImage>("Canvas")->HasRunTimePicture());
}
