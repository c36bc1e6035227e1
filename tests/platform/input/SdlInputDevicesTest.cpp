/*
 * Feeds SDL events to an SdlInputDevices and reads the outcome back through Input. The fixture's
 * helpers build events by hand and pass them straight to HandleSdlEvent, so the key, mouse, wheel
 * and finger tests need no window; the controller test drives a virtual joystick and drains SDL's
 * own queue instead. Input::BeginFrame marks the border between frames: edges, movement and wheel
 * turns count from the last call, so where a test places it decides what its checks mean.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInputDevices.h"

using platform::Input;
using platform::Key;
using platform::SdlInputDevices;
using platform::Vec2;

namespace {

// log is declared first because members are built in declaration order and both input and devices
// take it in their constructors. googletest makes a fresh fixture for each test, so held keys and
// touches do not carry over.
struct SdlInputDevicesTest : ::testing::Test {
    platform::Log log;
    Input input{log};
    SdlInputDevices devices{log};

    void Send(const SDL_Event& event) { devices.HandleSdlEvent(event, input); }

    // The scancode stays zero, so a key has to be recognised by its keycode, that is, by its
    // label.
    void SendKey(SDL_Keycode code, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = code;
        event.key.repeat = repeat ? 1 : 0;
        Send(event);
    }
    void SendMouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                         Uint32 which = 0) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        Send(event);
    }
    // The event's button mask stays zero, so a drag has to be recognised from the press sent
    // earlier.
    void SendMouseMotion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        Send(event);
    }
    // SDL carries the turn twice, as whole notches and as a float. The cast drops a fraction: 0.5
    // would give y 0 and preciseY 0.5.
    void SendWheel(float notches, bool flipped = false) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.preciseY = notches;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        Send(event);
    }
    // x and y are fractions of the window, as SDL reports fingers, not pixels: 0.5 in a window 800
    // wide means 400.
    void SendFinger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = touch;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Send(event);
    }
    // SDL_PollEvent also updates the joysticks, so changes made to a virtual one turn into events
    // here.
    void PumpSdl() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) Send(event);
    }
};

}  // namespace

TEST_F(SdlInputDevicesTest, KeysAreReadByLabelAndRepeatsAddNoEdge) {
    struct Case {
        SDL_Keycode code;
        Key key;
    };
    // Letters, digits and function keys are tried at both ends of their ranges, where a mapping by
    // offset would slip first.
    for (auto c : {Case{SDLK_a, Key::A}, Case{SDLK_z, Key::Z}, Case{SDLK_0, Key::Num0},
                   Case{SDLK_9, Key::Num9}, Case{SDLK_F1, Key::F1}, Case{SDLK_F12, Key::F12},
                   Case{SDLK_SPACE, Key::Space}, Case{SDLK_ESCAPE, Key::Escape},
                   Case{SDLK_RETURN, Key::Return}, Case{SDLK_LEFT, Key::Left},
                   Case{SDLK_LCTRL, Key::LCtrl}, Case{SDLK_RSHIFT, Key::RShift}}) {
        input.BeginFrame();
        // Down and up follow within one frame, and both edges must show in it.
        SendKey(c.code, true);
        EXPECT_TRUE(input.GetKeyDown(c.key)) << platform::KeyName(c.key);
        SendKey(c.code, false);
        EXPECT_TRUE(input.GetKeyUp(c.key)) << platform::KeyName(c.key);
    }

    input.BeginFrame();
    SendKey(SDLK_w, true);
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    // With a new frame begun before each repeat, an edge seen here could come only from the repeat
    // itself.
    for (int i = 0; i < 3; ++i) {
        input.BeginFrame();
        SendKey(SDLK_w, true, /*repeat=*/true);
        EXPECT_FALSE(input.GetButtonDown("Jump"));
        EXPECT_FALSE(input.GetKeyDown(Key::W));
    }
    SendKey(SDLK_w, false);
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    SendKey(SDLK_CAPSLOCK, true);  // a key the game does not know is ignored
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SdlInputDevicesTest, WheelIsOneTenthPerNotchForOneFrame) {
    SendWheel(1);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.1f);
    input.BeginFrame();
    // The notches stay positive and the direction alone turns the sign: 2 * 0.1 becomes -0.2.
    SendWheel(2, /*flipped=*/true);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), -0.2f);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0);
}

TEST_F(SdlInputDevicesTest, LeftMouseButtonIsATouchInPixels) {
    devices.SetWindowSize(1600, 1200, 2);  // high-DPI: two pixels a point
    SendMouseMotion(10, 10);               // no button: no touch
    EXPECT_EQ(input.TouchCount(), 0);
    SendMouseButton(true, 50, 60, SDL_BUTTON_RIGHT);
    EXPECT_EQ(input.TouchCount(), 0);
    SendMouseButton(true, 50, 60, SDL_BUTTON_LEFT,
                    SDL_TOUCH_MOUSEID);  // a touch SDL also reports as a click
    EXPECT_EQ(input.TouchCount(), 0);

    // The press is at 50, 60 in points; times the scale of 2 it lands at 100, 120 in pixels.
    SendMouseButton(true, 50, 60);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{100, 120}));
    input.BeginFrame();
    // Five points to the right are ten pixels, measured from where the touch was when the frame
    // began.
    SendMouseMotion(55, 60);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{10, 0}));
    SendMouseButton(false, 55, 60);
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(SdlInputDevicesTest, FingersAreTouchesInArrivalOrder) {
    devices.SetWindowSize(800, 600);
    // 0.5 * 800 = 400 and 0.25 * 600 = 150. Finger 7 lands before finger 3, so an order by id
    // would swap the two.
    SendFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    SendFinger(SDL_FINGERDOWN, 3, 0.1f, 0.1f);
    SendFinger(SDL_FINGERDOWN, 9, 0.2f, 0.2f,
               SDL_MOUSE_TOUCHID);  // a click SDL also reports as a touch
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{400, 150}));
    EXPECT_EQ(input.GetTouch(1).position, (Vec2{80, 60}));

    input.BeginFrame();
    // Moves are matched by finger id: 0.2 * 800 - 0.1 * 800 = 80, on the second touch.
    SendFinger(SDL_FINGERMOTION, 3, 0.2f, 0.1f);
    EXPECT_EQ(input.GetTouch(1).deltaPosition, (Vec2{80, 0}));
    // A finger lifted in a later frame than it landed goes at once, and the remaining one moves
    // down to index 0.
    SendFinger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{160, 60}));
    SendFinger(SDL_FINGERMOTION, 42, 0.9f, 0.9f);  // a finger never seen going down
    EXPECT_EQ(input.TouchCount(), 1);
}

// A click or a finger that lands and lifts between two frames is a tap where it
// landed: one touch that began and ended, seen in that frame only. A press that
// lifts in a later frame is no tap.
TEST_F(SdlInputDevicesTest, PressAndLiftInOneFrameIsATapForThatFrame) {
    devices.SetWindowSize(800, 600);
    const auto pressBoth = [&] {
        SendMouseButton(true, 100, 50);
        SendMouseMotion(110, 50);
        SendMouseButton(false, 110, 50);
        SendFinger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);
        SendFinger(SDL_FINGERUP, 4, 0.5f, 0.5f);
    };
    input.BeginFrame();
    SendFinger(SDL_FINGERDOWN, 1, 0.25f, 0.25f);  // held throughout
    // Begins a new frame after finger 1 landed, so that touch no longer counts as begun when the
    // taps arrive.
    input.BeginFrame();
    pressBoth();
    ASSERT_EQ(input.TouchCount(), 3);
    EXPECT_FALSE(input.GetTouch(0).ended);
    EXPECT_FALSE(input.GetTouch(0).began);
    for (int i : {1, 2}) {
        EXPECT_TRUE(input.GetTouch(i).began) << i;
        EXPECT_TRUE(input.GetTouch(i).ended) << i;
    }
    // The drag to 110 before the lift does not move the tap.
    EXPECT_EQ(input.GetTouch(1).position, (Vec2{100, 50})) << "where it landed";
    EXPECT_EQ(input.GetTouch(2).position, (Vec2{400, 300}));

    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1) << "the taps are over";
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{200, 150}));
    SendFinger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);
    EXPECT_TRUE(input.GetTouch(1).began) << "a new touch after a tap begins afresh";

    SendMouseButton(true, 10, 10);
    // The frame border between press and lift is what keeps these two from being taps.
    input.BeginFrame();
    SendMouseButton(false, 10, 10);
    SendFinger(SDL_FINGERUP, 2, 0.5f, 0.5f);
    EXPECT_EQ(input.TouchCount(), 1) << "pressed in one frame and lifted in the next: no tap";
}

TEST_F(SdlInputDevicesTest, GameControllerFeedsTheVirtualInputAndLetsGoWhenRemoved) {
    ASSERT_TRUE(devices.EnableGamepads());
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
    PumpSdl();
    ASSERT_TRUE(log.Contains("game controller connected")) << "no controller added event";
    // The test needs a handle of its own to move the stick and buttons; it gives it back before
    // the detach.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);

    input.BeginFrame();
    // 16384 of 32767 is half a push; 0.375 is what a dead zone of 0.2 leaves when the rest is
    // stretched to the full range: (0.5 - 0.2) / 0.8. The values set here take effect once PumpSdl
    // makes SDL update its joysticks.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    PumpSdl();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.375f, 0.01f);  // half a push, past the dead zone
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButtonDown("Shoot"));
    EXPECT_TRUE(input.GetActionDown(platform::Action::Pause));

    input.BeginFrame();
    // Centres the stick so that the -1 below can come from the d-pad alone. A and Start stay held
    // for the removal checks.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, 1);
    // X goes down in the same frame as the shoulder button goes up. Both hold Shoot, so it must
    // neither drop nor show an up edge.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0);
    PumpSdl();
    EXPECT_EQ(input.GetAxis("Horizontal"), -1);  // the d-pad steers too
    EXPECT_TRUE(input.GetButtonDown("Down"));
    EXPECT_TRUE(input.GetButton("Shoot"));  // X still holds it
    EXPECT_FALSE(input.GetButtonUp("Shoot"));

    input.BeginFrame();
    SDL_JoystickClose(joystick);
    // A, B, X, Start and the d-pad are still held here, and the test releases none of them, so the
    // up edges and the centred axis below come from the removal.
    SDL_JoystickDetachVirtual(index);
    PumpSdl();
    EXPECT_TRUE(log.Contains("game controller disconnected"));
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_TRUE(input.GetButtonUp("Down"));
    EXPECT_FALSE(input.GetAction(platform::Action::Pause));
    EXPECT_TRUE(input.PadsChanged());  // a level in play pauses
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
}
