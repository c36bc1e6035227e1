/*
 * Runs the game in a window on SDL's dummy video driver and plays it through a virtual gamepad,
 * checking the results in the scene itself. A table supplies, for each case, a scene, the input to
 * give and what must hold afterwards. A fresh PadGame starts the engine and the scene first, then
 * the pad is plugged in, and a level is resumed from the pause this causes before the input
 * begins. Input calls just set the pad's state; the game reacts to it as frames are run.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// A game in a window (SDL's dummy video driver) and a gamepad that SDL sees
// through its virtual joystick: the game controller layer maps it and sends
// its events on SDL's queue, as a real pad's would come.
struct PadGame {
    // Declared before the engine and so destroyed after it: the directory the engine was given
    // outlives it.
    TempDir data;
    std::unique_ptr<platform::Engine> engine;
    SDL_Joystick* pad = nullptr;
    // Kept from the attach because detaching goes by device index, while the other calls take the
    // opened handle.
    int index = -1;

    // A constructor cannot return an error, so a failed start is recorded as a test failure and
    // leaves engine null. Check engine before calling anything that runs frames or looks into the
    // scene.
    explicit PadGame(const std::string& scene) {
        // Set before the engine is created, since SDL looks at these as it starts up; the last
        // argument overwrites values already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL has no driver of this name, so its audio cannot open and the run needs no sound
        // device.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        // The dummy driver's window never has the focus, and SDL keeps a pad's
        // events from a window without it unless told.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        platform::EngineOptions options;
        options.headless = false;
        options.dataDir = data.path.string();
        options.rememberWindow = false;
        auto created = platform::Engine::Create(options);
        if (auto* error = std::get_if<std::string>(&created)) {
            ADD_FAILURE() << *error;
            return;
        }
        engine = std::move(std::get<std::unique_ptr<platform::Engine>>(created));
        EXPECT_EQ(engine->StartScene(scene), "");
        Frames(3);
    }
    ~PadGame() { Unplug(); }

    // Returns false when SDL refuses to attach or open the device, which the test takes as a
    // reason to skip.
    bool Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;  // what SDL maps it by
        // One bit for each axis from 0 up: SDL's six controller axes give (1 << 6) - 1 = 63.
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return false;
        pad = SDL_JoystickOpen(index);
        return pad != nullptr;
    }
    // Clearing pad makes a second call do nothing, so a case may unplug in mid-play and the
    // destructor can still call this.
    void Unplug() {
        if (!pad) return;
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(index);
        pad = nullptr;
    }
    // With all mask bits set, the pad's button numbers match SDL's controller numbers, so the enum
    // value is passed as it is. The button stays down until a later call releases it.
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    }
    void Stick(float x) {
        // x must lie in -1 to 1 to fit the 16-bit axis: -1 gives -32767, and 0 centres the stick.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, Sint16(x * 32767));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60);
    }
    // Press and release each get frames of their own; set both ways between two frames, the press
    // could go unseen.
    void Tap(SDL_GameControllerButton button) {
        Button(button, true);
        Frames(2);
        Button(button, false);
        Frames(2);
    }
    platform::SceneObject* Find(const std::string& path) const {
        return engine->GetScene().FindPath(path);
    }
    // A missing object counts as not shown, so a false result alone doesn't prove the path is
    // right. The cases that expect a panel to be hidden first see it shown under the same path.
    bool Shown(const std::string& path) const {
        platform::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Focused() const {
        platform::SceneObject* o = engine->GetServices().ui->Focused();
        return o ? o->Path() : "";
    }
    // Gives zero when no object is tagged as the player, so the loop can take the position before
    // any case, the menu's included.
    platform::Vec2 Hero() const {
        platform::SceneObject* hero = engine->GetScene().FindWithTag("Player");
        return hero ? hero->GetTransform().Position() : platform::Vec2{};
    }
};

// Play and the menus, by pad alone.
TEST(VirtualPad, DrivesPlayAndMenus) {
    struct Case {
        const char* name;
        const char* scene;
        std::function<void(PadGame&)> play;
        std::function<void(PadGame&, platform::Vec2 heroBefore)> check;
    };
    const Case cases[] = {
        {"the d-pad runs right", "RezirEderi-Level-1",
         [](PadGame& g) {
             g.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
             g.Frames(40);
         },
         [](PadGame& g, platform::Vec2 before) { EXPECT_GT(g.Hero().x, before.x + 1); }},
        {"the stick runs left", "RezirEderi-Level-1",
         [](PadGame& g) {
             g.Stick(-1);
             g.Frames(40);
         },
         [](PadGame& g, platform::Vec2 before) { EXPECT_LT(g.Hero().x, before.x - 1); }},
        {"A jumps", "RezirEderi-Level-1",
         [](PadGame& g) {
             g.Frames(30);  // landed
             g.Button(SDL_CONTROLLER_BUTTON_A, true);
             // 12 frames are 0.2 s, and the button is held throughout.
             g.Frames(12);
         },
         [](PadGame& g, platform::Vec2 before) { EXPECT_GT(g.Hero().y, before.y + 0.5f); }},
        {"Start pauses, B resumes", "RezirEderi-Level-1",
         [](PadGame& g) {
             g.Tap(SDL_CONTROLLER_BUTTON_START);
             EXPECT_TRUE(g.Shown("HUD/PauseMenu"));
             EXPECT_EQ(g.Focused(), "HUD/PauseMenu/Frame/Resume");
             // Checked here and not in check, because the B tap below ends the pause.
             EXPECT_EQ(g.engine->GetScene().TimeScale(), 0);
             g.Tap(SDL_CONTROLLER_BUTTON_B);
         },
         [](PadGame& g, platform::Vec2) {
             EXPECT_FALSE(g.Shown("HUD/PauseMenu"));
             EXPECT_EQ(g.engine->GetScene().TimeScale(), 1);
         }},
        {"the pause menu's settings, by d-pad and A", "RezirEderi-Level-1",
         [](PadGame& g) {
             g.Tap(SDL_CONTROLLER_BUTTON_START);
             // Focus starts on Resume, as the case above shows, so one step down reaches the entry
             // that A then presses.
             g.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
             g.Tap(SDL_CONTROLLER_BUTTON_A);
         },
         [](PadGame& g, platform::Vec2) {
             EXPECT_TRUE(g.Shown("HUD/Settings/Panel"));
             EXPECT_EQ(g.Focused(), "HUD/Settings/Panel/Frame/Volume");
         }},
        {"the start menu's level select, and B back", "StartMenu",
         [](PadGame& g) {
             g.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
             g.Tap(SDL_CONTROLLER_BUTTON_A);
             EXPECT_TRUE(g.Shown("LevelMenus/Panel"));
             g.Tap(SDL_CONTROLLER_BUTTON_B);
         },
         [](PadGame& g, platform::Vec2) {
             EXPECT_FALSE(g.Shown("LevelMenus/Panel"));
             EXPECT_EQ(g.Focused(), "Canvas/Menu/LevelSelectButton");
         }},
        {"a pad that goes mid-play pauses the level", "RezirEderi-Level-1",
         [](PadGame& g) {
             g.Frames(10);
             g.Unplug();
             g.Frames(3);
         },
         [](PadGame& g, platform::Vec2) {
             EXPECT_TRUE(g.Shown("HUD/PauseMenu"));
             EXPECT_EQ(g.engine->GetScene().TimeScale(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PadGame game(c.scene);
        // Leaves the test before Plug and Frames, which need a started engine.
        ASSERT_TRUE(game.engine);
        // The skip returns from the whole test, not just from this case.
        if (!game.Plug()) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
        game.Frames(3);
        // Plugging it in mid-play paused the level, as a pad that comes should.
        if (std::string(c.scene) != "StartMenu") {
            EXPECT_TRUE(game.Shown("HUD/PauseMenu"));
            game.Tap(SDL_CONTROLLER_BUTTON_B);  // resume
            EXPECT_FALSE(game.Shown("HUD/PauseMenu"));
        }
        // Taken after the resume, so the checks measure movement from where play really starts.
        platform::Vec2 before = game.Hero();
        c.play(game);
        c.check(game, before);
    }
}

}  // namespace
