/*
 * Starts the built game as a process of its own through the shell and judges it from outside: by
 * its exit status, by what it prints and by the files it leaves, above all the JSON dump. RunGame
 * carries out most runs and returns the status with both output streams. The tests give the game a
 * TempDir as data folder, so that stores, window files and locks do not pass from one test to
 * another. Tests of damaged game files build a tiny working asset tree with MakeSmallAssets and
 * then spoil it. Where a run might block on a FIFO it goes through timeout, so a hang becomes a
 * failure.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/files/Pictures.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::TempDir;

// The status is the exit code as the shell passes it on, and -1 when the process started by
// system() did not exit normally. As -1 is no valid exit code, it cannot be mistaken for one that
// a test expects.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the game executable with arguments (trusted, test-made paths only).
RunResult RunGame(const std::string& args, const std::string& env = "") {
    // The output goes to a folder of its own, so that the data folder holds nothing but what the
    // test and the game put there.
    TempDir errFolder;
    // The env text is put straight before the program, so it can be variable settings, a wrapper
    // such as timeout, or a whole "cd folder && env -u NAME" prefix. In that last form the
    // redirections belong to the game's command alone, not to the cd.
    std::string command = env + " " VARNOK_BINARY " " + args + " >" + errFolder.File("stdout") +
                          " 2>" + errFolder.File("stderr");
    int raw = std::system(command.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = errFolder.ReadFile("stdout");
    r.err = errFolder.ReadFile("stderr");
    return r;
}

// The run count in the dump the game wrote to dir/dump.json.
int SampleRuns(const TempDir& dir) {
    // The count comes from the first object that has a SampleCounter. Without one the result is
    // -1, which matches no count a test expects. A missing or torn dump makes the parser throw,
    // which fails the test as well.
    auto j = nlohmann::json::parse(dir.ReadFile("dump.json"));
    for (const auto& o : j["objects"])
        if (o["components"].contains("SampleCounter"))
            return o["components"]["SampleCounter"]["runs"];
    return -1;
}

// This path and the next are relative to the root given to MakeSmallAssets, so they start with
// assets/. The game's messages are matched without that part in the case tables.
constexpr const char* kFont = "assets/fonts/DejaVuSans-Bold.ttf";

constexpr const char* kSound = "assets/sounds/ammo.wav";

// assets/ inside root: one scene with a sprite of its own sheet and a sound, and the UI font.
void MakeSmallAssets(const TempDir& root) {
    // Small is the one scene in the build, so a run without --scene opens it.
    root.WriteFile("assets/build.json", R"({"scenes": ["Small"]})");
    // The sprite "block/0" is the first frame of sprites/block.png, written below. The picture has
    // no block.json beside it, which leaves that name free for a test to plant something there.
    root.WriteFile("assets/scenes/Small.json", R"({"objects": [{"name": "Block",
        "components": {"SpriteRenderer": {"sprite": "block/0"},
                       "AudioSource": {"clip": "sounds/ammo.wav"}}}]})");
    fs::create_directories(root.File("assets/sounds"));
    fs::copy_file(platform::FindAssetsRoot() + "/sounds/ammo.wav", root.File(kSound));
    platform::Image white;
    white.width = white.height = 8;
    // 8 x 8 pixels of four bytes each are 256 bytes, and 255 throughout makes the picture opaque
    // white.
    white.rgba.assign(8 * 8 * 4, 255);
    platform::Log log;
    fs::create_directories(root.File("assets/sprites"));
    platform::SavePng(white, root.File("assets/sprites/block.png"), log);
    fs::create_directories(root.File("assets/fonts"));
    fs::copy_file(platform::FindAssetsRoot() + "/fonts/DejaVuSans-Bold.ttf", root.File(kFont));
}

}  // namespace

// Both runs use the same data folder and are separate processes, so the second can reach a count
// of 2 only through what the first left on disk. The second run also writes over the first one's
// dump, which is why the count is read after each run.
TEST(Executable, StoreKeepsAValueFromOneRunToTheNext) {
    TempDir data;
    std::string args = "--headless --scene Sample --frames 5 --data-dir " + data.path.string() +
                       " --dump " + (data.path / "dump.json").string();
    ASSERT_EQ(RunGame(args).status, 0);
    EXPECT_EQ(SampleRuns(data), 1);
    ASSERT_EQ(RunGame(args).status, 0);
    EXPECT_EQ(SampleRuns(data), 2);
}

// The text fills the place of the database without being one. A count of 1 shows that the game
// went on with an empty store, and the old bytes are kept under a numbered name instead of being
// deleted.
TEST(Executable, DamagedStoreIsMovedAsideAndTheGameStarts) {
    TempDir data;
    data.WriteFile("settings.db",
                   "this is not a database, just some bytes" + std::string(5000, 'x'));
    std::string args = "--headless --scene Sample --frames 5 --data-dir " + data.path.string() +
                       " --dump " + (data.path / "dump.json").string();
    ASSERT_EQ(RunGame(args).status, 0);
    EXPECT_EQ(SampleRuns(data), 1);
    EXPECT_NE(data.ReadFile("dump.json").find("Settings store damaged, moved aside"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(data.path / "settings.db.damaged-1"));
}

// Each run has its own data folder, because with a shared one the second would start from the
// store the first had changed, and the dumps could differ for that reason alone.
TEST(Executable, SameSeedAndInputGiveTheSameDump) {
    TempDir a, b;
    a.WriteFile("input.json",
                R"({"events": [{"frame": 3, "press": ["Jump"]}, {"frame": 9, "release": ["Jump"]},
        {"frame": 20, "axis": {"Horizontal": 0.5}}]})");
    // Both command lines read the input script from the first folder and differ only in the data
    // and dump paths. The byte-for-byte comparison therefore also requires that neither path finds
    // its way into the dump.
    auto args = [&](const TempDir& d) {
        return "--headless --scene RezirEderi-Level-1 --frames 200 --seed 42 --input " +
               (a.path / "input.json").string() + " --data-dir " + d.path.string() + " --dump " +
               (d.path / "dump.json").string();
    };
    ASSERT_EQ(RunGame(args(a)).status, 0);
    ASSERT_EQ(RunGame(args(b)).status, 0);
    EXPECT_EQ(a.ReadFile("dump.json"), b.ReadFile("dump.json"));
}

// Both options answer and stop with status 0 before the store is opened, which the missing
// settings.db shows. The last case puts --version behind other options, to check that it still
// takes precedence over playing a frame.
TEST(Executable, HelpAndVersionAnswerOnStandardOutput) {
    struct Case {
        const char* args;
        const char* expected;
    };
    const Case cases[] = {{"--help", "usage: varnok [options]\n"},
                          {"-h", "  --version "},
                          {"--version", "varnok " VARNOK_VERSION "\n"},
                          {"--headless --frames 1 --version", "varnok "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir data;
        RunResult r = RunGame(std::string(c.args) + " --data-dir " + data.path.string());
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(std::filesystem::exists(data.path / "settings.db")) << "nothing was started";
    }
}

// An installed game is bin/varnok beside share/varnok/: it finds its assets from
// its own folder, started from any working folder.
TEST(Executable, InstalledGameFindsItsAssetsBesideItsFolder) {
    // Three separate folders: the installed tree, an unrelated working folder and the data.
    // Starting from the unrelated one means that an assets folder found through the working folder
    // cannot make the test pass.
    TempDir root, elsewhere, data;
    MakeSmallAssets(root);
    fs::create_directories(root.File("share"));
    fs::rename(root.File("assets"), root.File("share/varnok"));
    fs::create_directories(root.File("bin"));
    fs::copy_file(VARNOK_BINARY, root.File("bin/varnok"));
    // Written out here because the copied program has to run, not the built one that RunGame
    // starts. VARNOK_ASSETS is removed from the environment, since a value inherited from the test
    // run could lead the game to other assets.
    std::string command = "cd " + elsewhere.path.string() + " && env -u VARNOK_ASSETS " +
                          root.File("bin/varnok") + " --headless --frames 2 --data-dir " +
                          data.path.string() + " --dump " + data.File("dump.json") +
                          " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The name Block comes from the small scene, so finding it in the dump tells which assets were
    // loaded.
    EXPECT_NE(data.ReadFile("dump.json").find("\"Block\""), std::string::npos)
        << "the scene of the assets beside the program, not the source tree's";
}

TEST(Executable, BadOptionsAndBrokenDataStopWithOneLine) {
    TempDir assets;
    // Broken is listed first, so the case that names no scene opens it. The other cases name Good
    // to get past loading and reach the mistake they are about.
    assets.WriteFile("build.json", R"({"scenes": ["Broken", "Good"]})");
    assets.WriteFile("scenes/Broken.json", R"({"objects": [{"components": {"Nope": {}}}]})");
    assets.WriteFile("scenes/Good.json", R"({"objects": []})");
    assets.WriteFile("bad-input.json", R"({"events": [{"frame": 1, "press": ["Jmp"]}]})");
    // The text breaks off after 24 characters, so the parser reports column 25, the place just
    // after the last one.
    assets.WriteFile("torn-input.json", R"({"events": [{"frame": 1,)");
    const std::string env = "VARNOK_ASSETS=" + assets.path.string();
    const std::string aFile = (assets.path / "build.json").string();
    const std::string noFolder = (assets.path / "no-such-folder").string();
    const std::string fifo = (assets.path / "pipe.png").string();
    // Checked at once, because without the FIFO the capture meant to hit it would simply write a
    // new picture.
    ASSERT_TRUE(testing_support::MakeFifo(fifo));
    struct Case {
        const char* name;
        std::string args;
        std::string expected;
    };
    // The expected text is a part of the one line on the error stream. The two size cases hit
    // different limits: 16384 is beyond the longest side of 8192, while 8192x8192 keeps to that
    // side but makes 67108864 pixels, four times the 16777216 allowed. Some cases fail before the
    // game starts and others, such as the captures, during the run or at its end; the status must
    // tell of both.
    const Case cases[] = {
        {"unknown option", "--headless --fly", "unknown option \"--fly\""},
        {"fullscreen and windowed", "--fullscreen --windowed",
         "--fullscreen and --windowed cannot both be given"},
        {"bad frame count", "--headless --frames ten", "--frames expects a whole number"},
        {"bad capture", "--headless --capture x.png", "--capture expects FRAME:FILE"},
        {"bad platform", "--headless --scene Good --platform windows", "windows"},
        {"size past a side the gallery reads", "--headless --scene Good --size 16384x16384",
         "--size expects WIDTHxHEIGHT in pixels, 16 to 8192 each, not \"16384x16384\""},
        {"size past the pixels the gallery reads", "--headless --scene Good --size 8192x8192",
         "--size 8192x8192 is more than 16777216 pixels in all"},
        {"bad advert failure", "--headless --scene Good --ad-failures load,crash",
         "--ad-failures: expected none"},
        {"scene not in the build", "--headless --scene Missing",
         "scene \"Missing\" is not in the build"},
        {"build index out of range", "--headless --scene 7", "no scene at build index 7"},
        {"broken scene", "--headless --frames 1",
         "scenes/Broken.json: /objects/0/components/Nope: unknown component"},
        {"broken input script",
         "--headless --scene Good --input " + (assets.path / "bad-input.json").string(),
         "/events/0/press/0"},
        {"torn input script",
         "--headless --scene Good --input " + (assets.path / "torn-input.json").string(),
         "torn-input.json: line 1, column 25: malformed JSON"},
        {"missing input script", "--headless --scene Good --input " + noFolder + "/input.json",
         noFolder + "/input.json: cannot open: No such file or directory"},
        {"data folder is a file", "--headless --scene Good --data-dir " + aFile,
         "cannot use the data folder " + aFile + ": it is not a folder"},
        {"data folder under a file", "--headless --scene Good --data-dir " + aFile + "/data",
         "cannot use the data folder " + aFile + "/data: Not a directory"},
        {"log file in a missing folder", "--headless --scene Good --log " + noFolder + "/log.txt",
         "cannot write the log file " + noFolder + "/log.txt: No such file or directory"},
        {"dump in a missing folder",
         "--headless --scene Good --frames 2 --dump " + noFolder + "/dump.json",
         "cannot write the dump " + noFolder +
             "/dump.json: cannot open: No such file or directory"},
        {"capture in a missing folder",
         "--headless --scene Good --frames 4 --capture 3:" + noFolder + "/c.png",
         "Picture not saved (cannot create a file in the folder: No such file or directory): " +
             noFolder + "/c.png"},
        {"capture frame never reached",
         "--headless --scene Good --frames 10 --capture 50:" + noFolder + "/c.png",
         "Capture of frame 50 not taken: the run ended after 10 frames (" + noFolder + "/c.png)"},
        {"empty input script name", "--headless --scene Good --input \"\"",
         "--input needs an input script file"},
        {"empty dump name", "--headless --scene Good --dump \"\"", "--dump needs a file to write"},
        {"empty log name", "--headless --scene Good --log \"\"", "--log needs a file to write"},
        {"capture onto a FIFO", "--headless --scene Good --frames 4 --capture 3:" + fifo,
         "Picture not saved (will not replace what is there: not a regular file): " + fifo},
        {"capture onto a folder",
         "--headless --scene Good --frames 4 --capture 3:" + assets.path.string() + "/scenes",
         "Picture not saved (will not replace what is there: not a regular file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        // The case's own arguments come last. Two cases give a second --data-dir, and their
        // expected messages name that later folder, so the later option has to win over the one
        // given here.
        RunResult r = RunGame("--data-dir " + data.path.string() + " " + c.args, env);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        // Counting line breaks catches both a second message and a message without its end of
        // line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    // The refused capture must also have left the FIFO in place, not put a picture there under its
    // name.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Game files replaced by what a broken download or a hostile hand leaves: each
// run stops at once with one line naming the file and the reason, never
// blocking on a FIFO or going on as if all were well.
TEST(Executable, HostileGameFilesStopWithOneLineNamingFileAndReason) {
    namespace ts = testing_support;
    // The sound cases share this beginning and differ in the reason after it. It names the scene
    // and the place in it that asks for the sound, because that is where the loader reports the
    // failure.
    const std::string kSoundError =
        "scenes/Small.json: /objects/0/components/AudioSource/clip: cannot load the sound "
        "\"sounds/ammo.wav\": ";
    struct Case {
        const char* name;
        std::function<void(const TempDir& root)> spoil;
        std::string expected;  // below assets/
    };
    // Each function changes one thing in a fresh, working tree. A link or a FIFO can be made only
    // under a free name, so the regular file is removed first; the sheet description needs no
    // removal because MakeSmallAssets writes none.
    const Case cases[] = {
        {"build file linked to itself",
         [](const TempDir& a) {
             fs::remove(a.File("assets/build.json"));
             ts::MakeLinkLoop(a.File("assets/build.json"));
         },
         "build.json: cannot open: Too many levels of symbolic links"},
        {"font is a FIFO",
         [](const TempDir& a) {
             fs::remove(a.File(kFont));
             ts::MakeFifo(a.File(kFont));
         },
         "fonts/DejaVuSans-Bold.ttf: not a regular file"},
        {"font is garbage", [](const TempDir& a) { a.WriteFile(kFont, std::string(3000, 'x')); },
         "fonts/DejaVuSans-Bold.ttf: not a usable font"},
        {"sheet description is a FIFO",
         [](const TempDir& a) { ts::MakeFifo(a.File("assets/sprites/block.json")); },
         "sprites/block.json: not a regular file"},
        {"sheet picture is damaged",
         [](const TempDir& a) {
             // The eight bytes of a true PNG signature come first, so the file passes for a PNG at
             // first sight and the damage shows only when what follows is read.
             a.WriteFile("assets/sprites/block.png", "\x89PNG\r\n\x1A\n" + std::string(40, 'x'));
         },
         "sprites/block.png: damaged PNG"},
        // A sound the game cannot use: one line from the scene's loader, none from the mixer.
        {"sound is missing", [](const TempDir& a) { fs::remove(a.File(kSound)); },
         kSoundError + "cannot open"},
        {"sound is empty", [](const TempDir& a) { a.WriteFile(kSound, ""); },
         kSoundError + "too short"},
        {"sound is too short", [](const TempDir& a) { a.WriteFile(kSound, "RIFF"); },
         kSoundError + "too short"},
        {"sound is a folder",
         [](const TempDir& a) {
             fs::remove(a.File(kSound));
             fs::create_directories(a.File(kSound));
         },
         kSoundError + "not a regular file"},
        {"sound is a FIFO",
         [](const TempDir& a) {
             fs::remove(a.File(kSound));
             ts::MakeFifo(a.File(kSound));
         },
         kSoundError + "not a regular file"},
        {"sound linked to itself",
         [](const TempDir& a) {
             fs::remove(a.File(kSound));
             ts::MakeLinkLoop(a.File(kSound));
         },
         kSoundError + "cannot open"},
        {"sheet picture claims 60000x60000",
         [](const TempDir& a) {
             // At four bytes a pixel such a picture would need 14.4 billion bytes, so the game has
             // to refuse it by the size in its header, before it makes room for the pixels.
             a.WriteFile("assets/sprites/block.png", ts::PngHeaderClaiming(60000, 60000));
         },
         "sprites/block.png: 60000x60000 pixels"},
    };
    // Started this way the game finds its files through the relative folder, so its messages begin
    // with "assets/", as the check below expects. A run that blocks is killed after 30 seconds,
    // and then the missing message fails the case.
    auto run = [](const TempDir& root, const TempDir& data) {
        // From the folder that holds assets/, as a player starts the game.
        return RunGame("--headless --frames 3 --data-dir " + data.path.string(),
                       "cd " + root.path.string() + " && env -u VARNOK_ASSETS timeout -s KILL 30");
    };
    {
        // The untouched tree has to run first. Otherwise a mistake in MakeSmallAssets would make
        // the runs below fail as well, and their non-zero status would say nothing about the
        // spoiled file.
        TempDir root, data;
        MakeSmallAssets(root);
        RunResult r = run(root, data);
        ASSERT_EQ(r.status, 0) << "the unspoiled files run: " << r.err;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root, data;
        // Built anew for each case, so one case's damage cannot cause another's message.
        MakeSmallAssets(root);
        c.spoil(root);
        RunResult r = run(root, data);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("assets/" + c.expected), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

// A FIFO or a folder in place of the settings database is moved aside like a
// damaged one, and the game starts on a fresh store instead of blocking.
TEST(Executable, StoreNameTakenByAFifoOrAFolderIsMovedAside) {
    // The two kinds fail in different ways: opening a FIFO can wait for a partner that never
    // comes, hence the timeout below, while a folder cannot be opened as a database at all.
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        TempDir data;
        if (fifo)
            ASSERT_TRUE(testing_support::MakeFifo(data.File("settings.db")));
        else
            fs::create_directory(data.File("settings.db"));
        RunResult r = RunGame("--headless --scene Sample --frames 5 --data-dir " +
                                  data.path.string() + " --dump " + data.File("dump.json"),
                              "timeout -s KILL 30");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(SampleRuns(data), 1);
        EXPECT_NE(r.err.find("Settings store damage: not a regular file"), std::string::npos)
            << r.err;
        // The comparison works for both rounds: the moved entry must be a FIFO when one was
        // planted, and must not be one when it was a folder. This shows that the entry itself was
        // renamed, not replaced by a copy.
        EXPECT_EQ(fifo, fs::is_fifo(data.File("settings.db.damaged-1")));
        // The old name must now belong to an ordinary file, the new store from which the count of
        // 1 above was taken.
        EXPECT_TRUE(fs::is_regular_file(data.File("settings.db")));
    }
}

// Without a sound device the game says so in one line, and the libraries say
// nothing of their own: a driver that is not there, ALSA with no device to open,
// and a machine with no display server at all (no X, no Wayland runtime folder).
TEST(Executable, NoSoundDeviceIsOneLine) {
    TempDir scratch;
    // ALSA reads its configuration from this path instead of the usual place. As the file is empty
    // it defines no device, so the result does not depend on the sound hardware of the machine
    // that runs the test.
    const std::string noAlsaDevice = scratch.WriteFile("asound.conf", "");
    const std::string alsaWithoutDevice = "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=" + noAlsaDevice;
    // A window on the offscreen video driver: the real device path, without a display.
    const std::pair<const char*, std::string> cases[] = {
        {"missing driver", "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-driver"},
        {"ALSA without a device", "SDL_VIDEODRIVER=offscreen " + alsaWithoutDevice},
        {"no display server",
         "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u "
         "XDG_RUNTIME_DIR " +
             alsaWithoutDevice},
    };
    for (const auto& [name, env] : cases) {
        SCOPED_TRACE(name);
        TempDir data;
        // There is no --headless here, so the game takes the way with a window and tries to open a
        // sound device. Status 0 is still expected: without a device the game loses its sound but
        // plays on.
        RunResult r = RunGame("--scene Sample --frames 3 --data-dir " + data.path.string(), env);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.err.find("No sound device: "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
}

// With a sound device, a window opens it after its first picture and leaves it to the
// process's end: the sounds of a level play, and the run ends cleanly and quietly.
TEST(Executable, SoundDeviceOpenedLateIsLeftToTheExit) {
    // The dummy audio driver takes sound without playing it, so a device opens on a machine that
    // has none. The error stream must be empty at the end, so a complaint from a library while the
    // process shuts down would fail the test too.
    TempDir data;
    RunResult r = RunGame("--scene RezirEderi-Level-1 --frames 40 --data-dir " + data.path.string(),
                          "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// --check loads every scene and template without running them: the shipped data has no
// mistake; a broken file has each of its mistakes on a line of its own with the object, line
// and column, and the run fails; a level that finishing the ones before it never opens is
// a warning only.
TEST(Executable, CheckReportsEveryMistakeWithoutRunning) {
    {
        // The shipped assets must give no output at all, so a warning there fails this part,
        // although a warning leaves the status at 0.
        TempDir data;
        RunResult r = RunGame("--check --data-dir " + data.path.string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    TempDir root, data;
    MakeSmallAssets(root);
    // The order of the list matters, because a level's exit leads to the next scene in it. First
    // has an exit and so opens Endless; Endless has none, so Late, named as the last level, is
    // never reached.
    root.WriteFile("assets/build.json", R"({"scenes": ["Small", "Menu", "First", "Endless", "Late"],
        "settings": {"lastLevel": "Late"}})");
    for (const char* scene : {"Menu", "Endless", "Late"})
        root.WriteFile(std::string("assets/scenes/") + scene + ".json", R"({"objects": []})");
    root.WriteFile("assets/scenes/First.json",
                   R"({"objects": [{"name": "Exit", "components": {"MoveToNextLevel": {}}}]})");
    root.WriteFile("assets/scenes/Small.json", R"({"objects": [
  {"name": "Block", "components": {"SpriteRenderer": {"sprite": "block/idle"}}},
  {"name": "Sign", "components": {"SpriteRender": {}}}]})");
    // The argument is a list of scene names separated by spaces; an empty one checks the whole
    // build.
    auto check = [&](const std::string& scenes) {
        return RunGame("--check " + scenes + " --data-dir " + data.path.string(),
                       "cd " + root.path.string() + " && env -u VARNOK_ASSETS timeout -s KILL 30");
    };
    RunResult r = check("");
    EXPECT_EQ(r.status, 1);
    // The messages that follow come from a single run, which shows that the check goes on after
    // the first mistake. For a wrong frame name it lists the frames the sheet has, and for an
    // unknown component it suggests a similar name.
    EXPECT_NE(r.err.find("scenes/Small.json: /objects/0/components/SpriteRenderer/sprite: unknown "
                         "sprite \"block/idle\""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("its frames: block/0 (object \"Block\" at /Block, line 2, column 65)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("/objects/1/components/SpriteRender: unknown component \"SpriteRender\" "
                         "(did you mean \"SpriteRenderer\"?) (object \"Sign\" at /Sign, line 3, "
                         "column 51)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("scenes/Late.json: warning: level \"Late\" is never opened: the level "
                         "before it, \"Endless\", has no level exit"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("First.json"), std::string::npos) << "the level after First opens";

    // Naming scenes leaves out Small and its two mistakes, so what can remain is the warning about
    // Late, and that must not change the status.
    r = check("First Late");
    EXPECT_EQ(r.status, 0) << "a warning fails nothing: " << r.err;
    // A name that is not in the build counts as a mistake, not as an empty selection that passes.
    r = check("Nowhere");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("scenes/Nowhere.json: scene \"Nowhere\" is not in the build"),
              std::string::npos)
        << r.err;
}

// --at starts the level with the hero (and the camera) at a point, and a scripted wait
// for the hero's position lets one script serve whatever the start: the hero runs right
// and stops once past x = 25 (past the first gap, before the step) from either start.
TEST(Executable, PlayFromHereWithAScriptThatWaitsForAPlace) {
    TempDir data;
    // The first event has a frame number and the second a condition. With a fixed frame for the
    // stop, the two starts, 1.5 units apart, would end at different places.
    data.WriteFile("play.json", R"({"events": [{"frame": 0, "axis": {"Horizontal": 1}},
        {"when": {"path": "/Varnok", "x_at_least": 25}, "axis": {"Horizontal": 0}}]})");
    for (float start : {22.0f, 23.5f}) {
        SCOPED_TRACE(start);
        // The point is given as X,Y, here for example "22.000000,0.05", which puts the hero just
        // above the ground.
        std::string args = "--headless --scene RezirEderi-Level-1 --frames 150 --data-dir " +
                           data.path.string() + " --input " + data.File("play.json") + " --dump " +
                           data.File("dump.json") + " --at " + std::to_string(start) + ",0.05";
        RunResult r = RunGame(args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto dump = nlohmann::json::parse(data.ReadFile("dump.json"));
        float heroX = 0, cameraX = 0;
        // The hero is the active object with the Player tag; inactive ones are passed over. If
        // none is found, the position stays 0 and the check for 25 fails.
        for (const auto& o : dump["objects"]) {
            if (o["tag"] == "Player" && o["active"] == true) heroX = o["position"][0];
            if (o["tag"] == "MainCamera") cameraX = o["position"][0];
        }
        EXPECT_GE(heroX, 25.0f);
        // The condition can be seen only once the hero has passed 25, and he may need a moment to
        // stop, so 1.5 units of overshoot are allowed.
        EXPECT_LT(heroX, 26.5f) << "stopped once past 25, wherever it started";
        EXPECT_NEAR(cameraX, heroX, 6.0f) << "the camera came along";
    }
    // A scene without a hero cannot honour --at and has to say so instead of ignoring the option.
    RunResult r = RunGame("--headless --scene StartMenu --frames 2 --at 1,1 --data-dir " +
                          data.path.string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--at: the scene \"StartMenu\" has no hero"), std::string::npos) << r.err;
    // One number is not a point. This is a mistake in the command line itself, found without
    // looking at a scene, and it ends with status 2.
    r = RunGame("--headless --at 1 --data-dir " + data.path.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--at expects X,Y in world units"), std::string::npos) << r.err;
}

// The window file as a damaged or hostile hand leaves it: the game starts at
// its first size with one line naming the file, and writes a good file at exit.
TEST(Executable, AWindowFileTheGameCannotUseIsIgnoredAndRewritten) {
    struct Case {
        const char* name;
        std::string content;
        std::string reason;  // empty: used, no line
    };
    // The torn text has 11 characters, so the mistake is reported at column 12. The size of 1e300
    // is a whole number above 0 and so is accepted without a message; the checks on the rewritten
    // file then require that an ordinary positive integer came of it.
    const Case cases[] = {
        {"a size as text", R"({"width":"abc","height":100})", "width is not a whole number"},
        {"a size as an object", R"({"width":{},"height":100})", "width is not a whole number"},
        {"a size as null", R"({"width":640,"height":null})", "height is not a whole number"},
        {"a fraction", R"({"width":640.5,"height":400})", "width is not a whole number"},
        {"a size of 0", R"({"width":0,"height":400})", "width is not above 0"},
        {"a negative size", R"({"width":640,"height":-4})", "height is not above 0"},
        {"fullscreen as a number", R"({"width":640,"height":400,"fullscreen":1})",
         "fullscreen is not true or false"},
        {"not an object", "[640, 400]", "expected an object with width and height"},
        {"torn", R"({"width":64)", "line 1, column 12: malformed JSON"},
        {"a size past any display", R"({"width":1e300,"height":1e300})", ""},
        {"a good file", R"({"width":640,"height":400,"fullscreen":false})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const std::string file = data.WriteFile("window.json", c.content);
        // The run uses the dummy video driver and not --headless, because the window file matters
        // only to a game that opens a window.
        RunResult r = RunGame("--scene Sample --frames 3 --data-dir " + data.path.string(),
                              "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.reason.empty()) {
            EXPECT_EQ(r.err.find("Window file ignored"), std::string::npos) << r.err;
        } else {
            // The searched text stops after the reason, without a closing bracket, so the game may
            // add detail behind it.
            EXPECT_NE(r.err.find("Window file ignored (" + c.reason), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        }
        // Parsing without exceptions turns bad JSON into a value that is not an object, so the
        // next check fails with the file's content in its message instead of an exception.
        nlohmann::json written =
            nlohmann::json::parse(data.ReadFile("window.json"), nullptr, false);
        ASSERT_TRUE(written.is_object()) << data.ReadFile("window.json");
        EXPECT_TRUE(written["width"].is_number_integer());
        EXPECT_GT(written["width"].get<int>(), 0);
        EXPECT_TRUE(written["fullscreen"].is_boolean());
    }
}

// Names planted in the data folder where the game writes its files: a link is
// never followed and a FIFO never opened, and the game ends as it should.
TEST(Executable, FilesPlantedInTheDataFolderAreNeverWrittenThrough) {
    namespace ts = testing_support;
    // The target of the links lies outside the data folder, so a write that followed a link would
    // show up as a change in this file.
    TempDir outside;
    const std::string victim = outside.WriteFile("victim.txt", "keep me");
    struct Case {
        const char* name;
        std::function<void(const TempDir& data)> plant;
    };
    // The names are ones the game uses for itself: the window file, a temporary name beside it and
    // the lock file. Those cases that link to the victim test for writing through the link, and
    // the FIFOs test for blocking on open.
    const Case cases[] = {
        {"a link as the old temporary name",
         [&](const TempDir& d) { fs::create_symlink(victim, d.File("window.json.new")); }},
        {"a FIFO as the old temporary name",
         [](const TempDir& d) { ts::MakeFifo(d.File("window.json.new")); }},
        {"a link as the window file",
         [&](const TempDir& d) { fs::create_symlink(victim, d.File("window.json")); }},
        {"a link as the lock file",
         [&](const TempDir& d) { fs::create_symlink(victim, d.File("varnok.lock")); }},
        {"a FIFO as the lock file", [](const TempDir& d) { ts::MakeFifo(d.File("varnok.lock")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        c.plant(data);
        RunResult r = RunGame("--scene Sample --frames 3 --data-dir " + data.path.string(),
                              "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 60");
        // Status 137 is 128 + 9, the shell's way of reporting a process ended by signal 9, which
        // is what timeout sends after 60 seconds. It gets its own text because a killed game has
        // usually printed nothing that explains the failure.
        EXPECT_EQ(r.status, 0) << (r.status == 137 ? "the game hung" : r.err);
        EXPECT_EQ(outside.ReadFile("victim.txt"), "keep me");
    }
}

// Two games on one data folder: the second is told at once and stops, and the
// first keeps every write of its own.
TEST(Executable, ASecondGameOnTheSameDataFolderIsToldAndStops) {
    TempDir data;
    const std::string args = "--headless --scene Shop --data-dir " + data.path.string();
    // The first game, left running while the second starts.
    const std::string first = "( " VARNOK_BINARY " " + args +
                              " --frames 100000 >/dev/null 2>&1 & echo $! >" +
                              data.File("first.pid") + " )";
    // The subshell starts the game in the background and notes its process number in first.pid, so
    // system() returns while the game is still running. The 100000 frames are there to keep it
    // busy long enough for the second one to meet it.
    ASSERT_EQ(std::system(first.c_str()), 0);
    // The probe tries to take the lock without waiting, so failure means that somebody holds it.
    // The file must exist first, because flock would create a missing one and then find it free.
    auto firstHoldsTheLock = [&] {
        std::string probe = "flock -n " + data.File("varnok.lock") + " true";
        return fs::exists(data.path / "varnok.lock") && std::system(probe.c_str()) != 0;
    };
    // Waits up to 200 x 50 ms = 10 seconds. Without this wait the second game could get the lock
    // before the first had reached it, and the roles would be swapped.
    for (int i = 0; i < 200 && !firstHoldsTheLock(); ++i) usleep(50000);
    ASSERT_TRUE(firstHoldsTheLock());
    RunResult second = RunGame(args + " --frames 3");
    // SIGKILL gives the first game no chance to tidy up, so the last check below also covers a
    // game that crashed. The second game has already ended here, so it did meet a running first
    // one.
    std::system(("kill -KILL $(cat " + data.File("first.pid") + ")").c_str());
    EXPECT_EQ(second.status, 1);
    // The message gives the folder's resolved path, so the expected text has to be resolved too,
    // in case the temporary folder is reached through a link.
    EXPECT_NE(second.err.find("another game is running on the data folder " +
                              fs::canonical(data.path).string()),
              std::string::npos)
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    // Once the first has gone, however it went, the folder is free again.
    for (int i = 0; i < 100 && firstHoldsTheLock(); ++i) usleep(50000);
    // The killed game could not remove its lock file, so a start must depend on whether the lock
    // is held and not on whether the file exists. The system drops the lock when its holder is
    // gone, which the loop above gives up to 5 seconds.
    EXPECT_EQ(RunGame(args + " --frames 3").status, 0);
}
