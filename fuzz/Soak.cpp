// varnok_soak: plays the whole game with seeded random input and checks that it
// holds up. Round after round it visits every scene in build order and plays it
// for a while: random axes, buttons, keys, wheel notches, touches and window focus
// losses, and clicks on whatever buttons are on screen, following every scene
// change the game makes by itself. The store lives in a real data folder.
//
//   varnok_soak [--frames N | --seconds S] [--seed N] [--scene-frames N] [--scenes A,B,...]
//
// It plays whole rounds, at least two, the frames given rounded up to them.
// At the end it prints its figures on stdout, each line starting "soak:", and exits
// with 1 when a check failed:
//   - the heap grew by 1 MiB or more between the end of the warm-up (the first
//     quarter of the rounds, at least one) and the end of the last round, both
//     measured with the first scene freshly loaded;
//   - a progress value went backwards (the soak never clears the progress);
//   - the store, reopened from its file, fails SQLite's integrity check or holds
//     other values than the game had.
// Error lines of the game go to stderr as always, so a run with anything on stderr
// failed too (./dev soak checks that); sanitizer reports end the run there.
#include <malloc.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Button.h"
#include "progress/keys.h"

// Under AddressSanitizer the plain allocator statistics are not kept; its own are.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr long long kMaxGrowthBytes = 1 << 20;

long long HeapBytes() {
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

struct Options {
    long long frames = 100000;
    unsigned long long seed = 1;
    int sceneFrames = 900;            // frames of each visit to a scene in a round
    std::vector<std::string> scenes;  // empty: every scene of the build, in build order
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--scenes") {
            for (size_t start = 0; start <= v.size();) {
                const size_t comma = std::min(v.find(',', start), v.size());
                o.scenes.push_back(v.substr(start, comma - start));
                start = comma + 1;
            }
            continue;
        }
        char* end = nullptr;
        const double n = std::strtod(v.c_str(), &end);
        if (end == v.c_str() || *end != '\0' || !(n > 0) || n > 1e12) return false;
        if (a == "--frames")
            o.frames = static_cast<long long>(n);
        else if (a == "--seconds")
            o.frames = static_cast<long long>(n / kFrameSeconds);
        else if (a == "--seed")
            o.seed = static_cast<unsigned long long>(n);
        else if (a == "--scene-frames")
            o.sceneFrames = static_cast<int>(n);
        else
            return false;
    }
    return true;
}

// The buttons that clear the progress or end the game are made not interactable, so
// that neither a click nor a key that presses the selected button reaches them.
void DisarmButtons(platform::Scene& scene) {
    scene.ForEachObject([](platform::SceneObject& o) {
        auto* button = o.GetComponent<platform::ui::Button>();
        if (!button) return;
        for (const auto& h : button->onClick)
            if (h.operation == "resetSavestore" || h.operation == "quit" || h.operation == "Quit")
                button->interactable = false;
    });
}

// The random player: one decision a frame, fed to the input before the ticks.
class RandomPlayer {
public:
    explicit RandomPlayer(unsigned long long seed) : random_(seed) {}

    void Feed(platform::Input& in, platform::Scene& scene) {
        using platform::Button;
        using platform::InputSource;
        if (--axisFrames_ <= 0) {
            static const float kAxes[] = {-1, -1, -0.5f, 0, 0.5f, 1, 1};
            in.SetAxis(platform::Axis::Horizontal, InputSource::Script, kAxes[random_.Range(0, 7)]);
            axisFrames_ = random_.Range(10, 120);
        }
        static const Button kButtons[] = {Button::Jump, Button::Shoot, Button::Down};
        for (int b = 0; b < 3; ++b) {
            if (held_[b] > 0 && --held_[b] == 0)
                in.SetButton(kButtons[b], InputSource::Script, false);
            else if (held_[b] == 0 && random_.Range(0, 25) == 0) {
                in.SetButton(kButtons[b], InputSource::Script, true);
                held_[b] = random_.Range(1, 30);
            }
        }
        // Keys of play and of the menus; never P, which clears the progress. Return,
        // Space and Jump also press the selected button.
        static const platform::Key kKeys[] = {
            platform::Key::Space,  platform::Key::Escape, platform::Key::R,    platform::Key::M,
            platform::Key::Return, platform::Key::A,      platform::Key::D,    platform::Key::Left,
            platform::Key::Right,  platform::Key::Up,     platform::Key::Down, platform::Key::J};
        if (keyHeld_ >= 0) {
            in.SetKey(kKeys[keyHeld_], false, InputSource::Script);
            keyHeld_ = -1;
        } else if (random_.Range(0, 90) == 0) {
            keyHeld_ = random_.Range(0, static_cast<int>(std::size(kKeys)));
            // Escape and R change the game's state the most; keep them rarer.
            if ((keyHeld_ == 1 || keyHeld_ == 2) && random_.Range(0, 4) != 0) keyHeld_ = 0;
            in.SetKey(kKeys[keyHeld_], true, InputSource::Script);
        }
        if (random_.Range(0, 240) == 0) in.AddWheel(random_.Range(-1.0f, 1.0f));
        if (touchFrames_ > 0 && --touchFrames_ == 0)
            in.SetTouches({});
        else if (touchFrames_ == 0 && random_.Range(0, 300) == 0) {
            std::vector<platform::Vec2> touches(static_cast<size_t>(random_.Range(1, 3)));
            for (auto& t : touches) t = {random_.Range(0.0f, 1280.0f), random_.Range(0.0f, 720.0f)};
            in.SetTouches(touches);
            touchFrames_ = random_.Range(1, 60);
        }
        if (random_.Range(0, 5000) == 0) in.SetFocusLost();
        if (random_.Range(0, 60) == 0) ClickSomething(scene);
    }

    long long clicks = 0;

private:
    void ClickSomething(platform::Scene& scene) {
        std::vector<platform::ui::Button*> buttons;
        scene.ForEachObject([&](platform::SceneObject& o) {
            if (auto* b = o.GetComponent<platform::ui::Button>();
                b && !o.IsDestroyed() && b->CanBePressed())
                buttons.push_back(b);
        });
        if (buttons.empty()) return;
        if (buttons[static_cast<size_t>(random_.Range(0, static_cast<int>(buttons.size())))]
                ->Press())
            ++clicks;
    }

    platform::Random random_;
    int axisFrames_ = 0;
    int held_[3] = {};
    int keyHeld_ = -1;
    int touchFrames_ = 0;
};

// Progress that only ever goes up while nobody clears it.
const char* const kForwardKeys[] = {varnok::keys::NumberOfDeaths, varnok::keys::ScoreValue,
                                    varnok::keys::EnemyCounter, varnok::keys::LevelAt,
                                    varnok::keys::LevelPassed};

std::string IntegrityCheck(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
            result = sqlite3_errmsg(db);
        } else {
            while (sqlite3_step(st) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: varnok_soak [--frames N | --seconds S] [--seed N] [--scene-frames N] "
                     "[--scenes A,B,...]\n");
        return 2;
    }
    char folderPattern[] = "/tmp/varnok-soak-XXXXXX";
    if (!::mkdtemp(folderPattern)) {
        std::perror("varnok_soak: cannot make a data folder");
        return 1;
    }
    const std::string dataDir = folderPattern;

    platform::EngineOptions engineOptions;
    engineOptions.headless = true;
    engineOptions.dataDir = dataDir;
    engineOptions.seed = options.seed;
    engineOptions.echoLog = true;  // error lines reach stderr
    auto created = platform::Engine::Create(engineOptions);
    if (auto* error = std::get_if<std::string>(&created)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    auto engine = std::move(std::get<std::unique_ptr<platform::Engine>>(created));
    RandomPlayer player(options.seed);
    engine->SetInputHook([&](platform::Input& in) {
        // Every frame, before any press: a scene change or a menu may have made new buttons.
        DisarmButtons(engine->GetScene());
        player.Feed(in, engine->GetScene());
    });

    const std::vector<std::string> scenes =
        options.scenes.empty() ? engine->Build().scenes : options.scenes;
    platform::SettingsStore& store = *engine->GetServices().store;
    std::map<std::string, int> highest;
    std::set<std::string> wentBack;  // keys already reported
    std::vector<std::string> failures;
    long long frames = 0, sceneChanges = 0, warmHeap = -1, lastHeap = -1, peakHeap = 0;
    // A known share of the heap: the lines the log keeps.
    long long warmLog = 0, lastLog = 0;
    auto logBytes = [&] {
        long long n = 0;
        for (const std::string& line : engine->GetLog().Lines())
            n += static_cast<long long>(sizeof line + line.capacity());
        return n;
    };
    int rounds = 0;
    std::string seen;
    // Whole rounds only, at least two, so the heap is measured at the same point each time.
    const long long roundFrames = static_cast<long long>(scenes.size()) * options.sceneFrames;
    const long long roundsWanted =
        std::max(2LL, (options.frames + roundFrames - 1) / std::max(1LL, roundFrames));
    const long long warmUpRounds = std::max(1LL, roundsWanted / 4);
    bool stopped = false;
    for (int round = 0; round < roundsWanted && !stopped; ++round) {
        for (size_t s = 0; s < scenes.size() && !stopped; ++s) {
            if (std::string error = engine->GetScene().LoadSceneNow(scenes[s]); !error.empty()) {
                failures.push_back("scene " + scenes[s] + " does not load: " + error);
                continue;
            }
            for (int f = 0; f < options.sceneFrames; ++f, ++frames) {
                if (!engine->Frame(kFrameSeconds)) {
                    failures.push_back("the game stopped in " +
                                       engine->GetScene().ActiveSceneName());
                    stopped = true;
                    break;
                }
                if (engine->GetScene().ActiveSceneName() != seen) {
                    seen = engine->GetScene().ActiveSceneName();
                    ++sceneChanges;
                }
                if (frames % 60 == 0) {
                    peakHeap = std::max(peakHeap, HeapBytes());
                    for (const char* key : kForwardKeys) {
                        const int value = store.GetInt(key);
                        auto [it, fresh] = highest.emplace(key, value);
                        if (!fresh && value < it->second && wentBack.insert(key).second)
                            failures.push_back(std::string(key) + " went back from " +
                                               std::to_string(it->second) + " to " +
                                               std::to_string(value) + " at frame " +
                                               std::to_string(frames));
                        it->second = std::max(it->second, value);
                    }
                }
            }
        }
        ++rounds;
        // The heap is measured with the first scene freshly loaded, so that what the
        // last scene left behind is gone. The first quarter of the rounds (at least
        // one) is the warm-up, in which caches fill as the random play first reaches
        // each screen, picture and sound.
        if (std::string error = engine->GetScene().LoadSceneNow(scenes[0]); !error.empty())
            failures.push_back("scene " + scenes[0] + " does not load: " + error);
        const long long heap = HeapBytes();
        if (rounds == warmUpRounds) {
            warmHeap = heap;
            warmLog = logBytes();
        }
        lastHeap = heap;
        lastLog = logBytes();
        std::printf("soak: round %d ends at frame %lld, heap %lld bytes\n", rounds, frames, heap);
    }

    // What the game holds, then the same read back from the file by a fresh store.
    std::map<std::string, std::pair<int, float>> held;
    for (const char* key : varnok::keys::All) held[key] = {store.GetInt(key), store.GetFloat(key)};
    const long long clicks = player.clicks;
    engine.reset();
    {
        platform::Log log;
        platform::SqliteStore reopened(dataDir, log);
        for (const auto& [key, value] : held) {
            if (reopened.GetInt(key) != value.first || reopened.GetFloat(key) != value.second)
                failures.push_back("the store file holds another value of " + key);
        }
        for (const std::string& line : log.Lines())
            failures.push_back("reopening the store: " + line);
        const std::string check = IntegrityCheck(reopened.Path());
        if (check != "ok") failures.push_back("integrity check: " + check);
    }

    const long long growth = warmHeap >= 0 && lastHeap >= 0 ? lastHeap - warmHeap : 0;
    if (growth >= kMaxGrowthBytes)
        failures.push_back("the heap grew by " + std::to_string(growth) + " bytes");
    std::printf(
        "soak: seed %llu, %lld frames (%.0f s of game time), %d rounds of %zu scenes, %lld scene "
        "changes, "
        "%lld clicks\n",
        options.seed, frames, static_cast<double>(frames) * kFrameSeconds, rounds, scenes.size(),
        sceneChanges, clicks);
    std::printf(
        "soak: heap after the warm-up of %lld rounds %lld bytes, at the end %lld, growth %lld "
        "bytes "
        "(limit %lld), peak %lld\n",
        warmUpRounds, warmHeap, lastHeap, growth, kMaxGrowthBytes, peakHeap);
    std::printf("soak: of the growth, the log's lines %lld bytes\n", lastLog - warmLog);
    for (const char* key : kForwardKeys) std::printf("soak: %s reached %d\n", key, highest[key]);
    for (const std::string& f : failures) std::printf("soak: FAILED: %s\n", f.c_str());
    if (!failures.empty()) {
        std::printf("soak: the data folder is kept: %s\n", dataDir.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}
