/*
 * Checks that a recorded play session replays to the same game state. Small builders make SDL
 * events, and the test pushes each one on SDL's queue just before the frame it is keyed to, while
 * an engine in this process plays and records them. The recording and a state dump go to a temp
 * folder; then the game binary runs headless on that recording in its own process and writes a
 * second dump. The two dumps are compared by frame, times and objects.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/StateDump.h"
#include "platform/engine/Engine.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event MouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    // The whole-notch field drops any fraction: 2 gives 2 in both fields, while 0.5 would give 0
    // here and stay 0.5 in preciseY.
    e.wheel.y = static_cast<Sint32>(notches);
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, unlike the pixels of the mouse
// events. The id ties a finger's down, motion and up together.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A session in a window (SDL's dummy video driver), its input put on SDL's own
// event queue frame by frame, as a player's would come: the run right, jumps,
// the wheel, a click on the pause button, Escape, a finger, the focus lost.
TEST(RecordedSession, ReplaysHeadlessToTheSameDump) {
    // Both drivers must be set before the engine is created, since SDL reads them when it starts
    // up; the 1 overwrites a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No sound device: the window's mixer is simulated on the frames' own clock, as a
    // headless run's is (a device's clock would end a pickup's sound at its own pace).
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The live run and the replay each get an empty data folder, so nothing saved by the first can
    // change the second.
    TempDir dir, liveData, replayData;
    const int kFrames = 150;
    // Entries with the same frame keep the order they are listed in, so the press at frame 20 or
    // 80 is pushed before its release.
    std::multimap<int, SDL_Event> session = {
        {10, KeyEvent(SDLK_d, true)},
        {20, KeyEvent(SDLK_SPACE, true)},
        {20, KeyEvent(SDLK_SPACE, false)},  // a tap within one frame
        {24, KeyEvent(SDLK_w, true)},
        {31, KeyEvent(SDLK_w, false)},
        {40, Wheel(2)},
        {60, KeyEvent(SDLK_d, false)},
        {62, KeyEvent(SDLK_a, true)},
        {75, KeyEvent(SDLK_a, false)},
        {80, MouseButton(true, 1219, 52)},  // the pause button, clicked within one frame
        {80, MouseButton(false, 1219, 52)},
        {95, KeyEvent(SDLK_ESCAPE, true)},
        {96, KeyEvent(SDLK_ESCAPE, false)},
        {100, Finger(SDL_FINGERDOWN, 5, 0.1f, 0.8f)},
        {104, Finger(SDL_FINGERMOTION, 5, 0.15f, 0.8f)},
        {112, Finger(SDL_FINGERUP, 5, 0.15f, 0.8f)},
        {120, Window(SDL_WINDOWEVENT_FOCUS_LOST)},
        {121, Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
    };

    nlohmann::json live;
    {
        platform::EngineOptions options;
        options.headless = false;
        options.dataDir = liveData.path.string();
        options.platform = "desktop";
        options.seed = 7;
        options.rememberWindow = false;
        options.record = true;
        auto created = platform::Engine::Create(options);
        // Null when the variant holds an engine; the message reads *error only if the assertion
        // fails.
        auto* error = std::get_if<std::string>(&created);
        ASSERT_EQ(error, nullptr) << *error;
        auto& engine = *std::get<std::unique_ptr<platform::Engine>>(created);
        ASSERT_EQ(engine.StartScene("RezirEderi-Level-1"), "");
        for (int frame = 0; frame < kFrames; ++frame) {
            auto [first, last] = session.equal_range(frame);
            // SDL copies the event into its queue, so the map keeps its own. A frame with no
            // entries has an empty range and pushes nothing.
            for (auto it = first; it != last; ++it) SDL_PushEvent(&it->second);
            engine.Frame(1.0f / 60);
        }
        std::string whyNot;
        ASSERT_TRUE(engine.WriteRecording(dir.File("session.json"), &whyNot)) << whyNot;
        ASSERT_TRUE(platform::WriteStateDump(engine.GetScene(), dir.File("live.json"), &whyNot))
            << whyNot;
        live = nlohmann::json::parse(dir.ReadFile("live.json"));
    }
    std::string recording = dir.ReadFile("session.json");
    for (const char* field : {"\"keys_down\": [\"d\"]", "\"keys_up\": [\"space\"]", "\"wheel\"",
                              "\"taps\"", "\"touches\"", "\"focus_lost\"", "\"session\""})
        EXPECT_NE(recording.find(field), std::string::npos) << field << " in\n" << recording;

    std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " VARNOK_BINARY
                          " --headless --scene RezirEderi-Level-1 --input " +
                          dir.File("session.json") + " --dump " + dir.File("replay.json") +
                          " --data-dir " + replayData.path.string() + " >/dev/null 2>" +
                          dir.File("stderr");
    int raw = std::system(command.c_str());
    // The status from std::system is a wait status: the exit code has a meaning only after a
    // normal exit, so that is tested first.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << dir.ReadFile("stderr");
    nlohmann::json replay = nlohmann::json::parse(dir.ReadFile("replay.json"));

    EXPECT_EQ(replay["frame"], live["frame"]);
    EXPECT_EQ(replay["time"], live["time"]);
    EXPECT_EQ(replay["timeScale"], live["timeScale"]);
    // The loop pairs objects by index, so a differing count stops the test here, and a changed
    // order fails as well.
    ASSERT_EQ(replay["objects"].size(), live["objects"].size());
    for (size_t i = 0; i < live["objects"].size(); ++i)
        EXPECT_EQ(replay["objects"][i], live["objects"][i]) << live["objects"][i]["path"];
}

}  // namespace
