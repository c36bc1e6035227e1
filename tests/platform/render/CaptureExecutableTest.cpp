/*
 * Runs the game binary as a child process on a small set of assets written to scratch folders,
 * then judges it from outside by its exit status, log, stderr and the PNG files it leaves. The
 * fixture writes the assets before each test body, Run starts the binary and waits for it to end,
 * and the text helpers read back what it wrote. Log and error text therefore mean something only
 * once Run has returned.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/files/Pictures.h"

namespace fs = std::filesystem;
using namespace rendertest;

namespace {

// A tiny game: a camera of size 3.6 (100 pixels a unit at 1280 x 720), a green
// square at (-3, 0), an animated square at the origin (red, then blue after
// 0.5 s), a burst of yellow particles at (3, 0).
class DemoGame : public ::testing::Test {
protected:
    DemoGame() {
        // The folders come first because the write helpers open files by path and do not create a
        // missing parent folder.
        for (const char* folder : {"sprites", "animations", "scenes"})
            fs::create_directories(assets.path / folder);
        // The 20 x 10 sheet is cut into two 10 x 10 frames, so square/0 is all red and square/1
        // all blue. At 10 pixels a unit each square is one world unit wide, which is 100 pixels on
        // screen.
        assets.WritePng("sprites/square.png", 20, 10,
                        [](int x, int) { return x < 10 ? kRed : kBlue; });
        assets.WriteText("sprites/square.json",
                         R"({"pixelsPerUnit": 10, "frameWidth": 10, "frameHeight": 10})");
        assets.WritePng("sprites/green.png", 10, 10, [](int, int) { return kGreen; });
        assets.WriteText("sprites/green.json", R"({"pixelsPerUnit": 10})");
        assets.WriteText(
            "animations/blink.json",
            R"({"states": [{"name": "Blink", "frames": ["square/0", "square/1"], "fps": 2}], "entry": "Blink"})");
        assets.WriteText("build.json", R"({"scenes": ["Demo"]})");
        assets.WriteText("scenes/Demo.json", R"({"objects": [
            {"name": "OrthographicCamera", "tag": "MainCamera", "components": {"OrthographicCamera": {"orthographicSize": 3.6, "backgroundColor": [0, 0, 0, 1]}}},
            {"name": "Still", "position": [-3, 0], "components": {"SpriteRenderer": {"sprite": "green"}}},
            {"name": "Blinker", "components": {"SpriteRenderer": {"sprite": "square/0"}, "Animator": {"controller": "blink"}}},
            {"name": "Burst", "position": [3, 0], "components": {"ParticleSystem": {"count": 40, "speed": 0, "lifetime": 5,
                "size": 0.5, "startColor": [1, 1, 0, 1], "endColor": [1, 1, 0, 1], "playOnStart": true}}}]})");
    }

    // Runs the game headless on the demo; returns the exit status.
    int Run(const std::string& args) {
        // args is pasted in as shell text, so the shell splits it into options. stderr gets a file
        // of its own so that its lines can be counted apart from the log.
        std::string command = "VARNOK_ASSETS=" + assets.path.string() +
                              " " VARNOK_BINARY " --headless --data-dir " + data.path.string() +
                              " --log " + LogFile() + " " + args + " >/dev/null 2>" +
                              data.File("stderr");
        int raw = std::system(command.c_str());
        // system returns a wait status that has to be unpacked to get the exit code; -1 marks a
        // shell that did not exit normally and equals neither status the tests expect.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string LogFile() const { return data.File("game.log"); }
    std::string LogText() const { return Text(LogFile()); }
    std::string ErrorText() const { return Text(data.File("stderr")); }
    static std::string Text(const std::string& path) {
        // A file that cannot be opened reads as an empty string, so a missing log fails the text
        // searches instead of stopping the test.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir assets, data, out;
};

TEST_F(DemoGame, CaptureWritesTheFramesPictures) {
    std::string early = out.File("early.png"), late = out.File("late.png");
    ASSERT_EQ(Run("--frames 45 --capture 0:" + early + " --capture 40:" + late), 0) << LogText();
    EXPECT_NE(LogText().find("Captured " + early), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("Captured " + late), std::string::npos) << LogText();

    platform::Log log;
    std::optional<platform::Image> first = platform::LoadPng(early, log),
                                   second = platform::LoadPng(late, log);
    ASSERT_TRUE(first && second) << (log.Lines().empty() ? "" : log.Lines().back());
    ASSERT_EQ(first->width, 1280);
    ASSERT_EQ(first->height, 720);
    EXPECT_EQ(PixelAt(*first, 640 - 300, 360), kGreen);
    EXPECT_EQ(PixelAt(*first, 640, 360), kRed);
    // Speed 0 keeps the particles on their object, and equal start and end colours make this pixel
    // independent of their age.
    EXPECT_EQ(PixelAt(*first, 640 + 300, 360), (Rgba{255, 255, 0, 255}));
    // 260 pixels above the centre is 2.6 units up, well clear of the squares, so only the
    // background can show.
    EXPECT_EQ(PixelAt(*first, 640, 100), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*second, 640, 360), kBlue)
        << "frame 40 is 0.68 s in: the second frame of the blink";
    EXPECT_EQ(PixelAt(*second, 640 - 300, 360), kGreen);
}

// A capture that cannot be written, or whose frame the run never reaches, fails
// the run: one stderr line each, naming the file and the reason, and a non-zero
// status; the run still goes to its end and writes its dump.
TEST_F(DemoGame, CapturesThatCannotBeTakenFailTheRunWithALineEach) {
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // game tries to use it as a folder.
    std::ofstream(out.File("a-file")) << "not a folder";
    const std::string intoFile = out.File("a-file") + "/shot.png";
    const std::string intoMissing = out.File("missing") + "/shot.png";
    const std::string tooLate = out.File("late.png");
    const std::string dump = data.File("dump.json");
    EXPECT_EQ(Run("--frames 5 --capture 2:" + intoFile + " --capture 3:" + intoMissing +
                  " --capture 9:" + tooLate + " --dump " + dump),
              1);
    EXPECT_TRUE(fs::exists(dump));
    const std::string errors = ErrorText();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;
    for (const std::string& text :
         {"Picture not saved (cannot create a file in the folder: Not a directory): " + intoFile,
          "Picture not saved (cannot create a file in the folder: No such file or directory): " +
              intoMissing,
          "Capture of frame 9 not taken: the run ended after 5 frames (" + tooLate + ")"}) {
        EXPECT_NE(errors.find(text), std::string::npos) << errors;
        EXPECT_NE(LogText().find(text), std::string::npos) << "the log file has it too";
    }
    EXPECT_EQ(LogText().find("Captured"), std::string::npos) << LogText();
    // Nothing half-written is left anywhere.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out.path))
        left.push_back(entry.path().filename().string());
    // An exact match also proves that the missing folder was not created and that no picture
    // exists for the frame never reached.
    EXPECT_EQ(left, std::vector<std::string>{"a-file"});
}

}  // namespace
