#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Key.h"

namespace platform {

class Log;

// Who feeds a key, button or axis. A key or button is held while any source
// holds it, so releasing one source never drops what another still holds.
enum class InputSource : uint8_t { Keyboard, Gamepad, OnScreen, Script, Count };

// The virtual buttons and axes, resolved from their names once.
enum class Button : uint8_t { Jump, Down, Shoot, Count };
enum class Axis : uint8_t { Horizontal, MouseScrollWheel, Count };
// The gamepad's own buttons, as the menus read them (the d-pad by its four sides).
enum class PadButton : uint8_t {
    A,
    B,
    X,
    RightShoulder,
    Start,
    Up,
    Down,
    Left,
    Right,
    Y,
    LeftShoulder,
    Back,
    Count
};
// What the player does, each bound to keys and gamepad buttons that can be
// changed: Left and Right drive "Horizontal", Jump, Down and Shoot the virtual
// buttons of those names; the rest are read as actions of their own.
enum class Action : uint8_t {
    Left,
    Right,
    Jump,
    Down,
    Shoot,
    Pause,
    Reload,
    NextSong,
    Screenshot,
    Count
};
constexpr size_t kActionCount = static_cast<size_t>(Action::Count);

// The keys and gamepad buttons of every action. No key and no pad button is
// bound to two actions.
struct Bindings {
    std::array<std::vector<Key>, kActionCount> keys;
    std::array<std::vector<PadButton>, kActionCount> pad;

    static const Bindings& Defaults();
    // The action the key (pad button) is bound to, if any.
    std::optional<Action> ActionOf(Key key) const;
    std::optional<Action> ActionOf(PadButton button) const;
    // Makes the key (pad button) the action's only one. Refused while another
    // action holds it: the answer is that action, and nothing changes.
    std::optional<Action> Bind(Action action, Key key);
    std::optional<Action> Bind(Action action, PadButton button);
    friend bool operator==(const Bindings&, const Bindings&) = default;
};

// Told of what the devices feed (the keyboard, the gamepad, the mouse, the
// touch screen, the window's focus), as it comes: a session's recording.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void KeyChanged(Key key, bool down) = 0;
    virtual void PadButtonChanged(PadButton button, bool down) = 0;
    virtual void PadAxisChanged(Axis axis, float value) = 0;  // before the dead zone
    virtual void WheelMoved(float notches) = 0;
    virtual void TouchesChanged(const std::vector<Vec2>& positions) = 0;
    virtual void MouseChanged(bool held, Vec2 position) = 0;
    virtual void Tapped(Vec2 position) = 0;
    virtual void FocusLost() = 0;
    virtual void PadsChanged() = 0;
};

struct Touch {
    Vec2 position;       // window pixels, origin at the top left, y down
    Vec2 deltaPosition;  // movement since the last frame; zero on the first frame
    bool began = false;  // this index had no touch in the last frame
    bool ended =
        false;  // it lifted in this frame, the one it landed in (a quick tap): gone in the next
};

// The frame's input state. Devices, the on-screen controls and the input
// script all feed it through the same setters; game code only queries.
//
// Default bindings (see Bindings::Defaults; SetBindings changes them):
//   Left  a, left; d-pad left        Right  d, right; d-pad right
//   Jump  w, up, k, space; A         Down   s, down; d-pad down, B
//   Shoot j, x, lctrl; X, right shoulder
//   Pause escape; Start   Reload r   NextSong m   Screenshot f12
// Bound keys of Left and Right ease "Horizontal" toward -1 and +1 (see Update);
// their pad buttons set it at once, as the stick does through SetAxis. Space
// is also read as a key of its own.
//
// Frame order: BeginFrame(), then feed events, then Update(realSeconds), then
// queries. Edges ("went down", "went up") are seen for the rest of that frame;
// a press and release between two BeginFrame calls shows both edges, and a
// touch that lands and lifts between them is a tap: one touch for that frame.
//
// Asking for a button or axis by an unknown name is a programming error: the
// query answers false / 0 and writes one log line per unknown name. Queries
// never allocate (but for that one report); feeding allocates only when a
// list first grows.
class Input {
public:
    explicit Input(Log& log);

    static std::optional<Button> ButtonFromName(std::string_view name);
    static std::string_view ButtonName(Button button);
    static std::optional<Axis> AxisFromName(std::string_view name);
    static std::string_view AxisName(Axis axis);
    // "a", "b", "x", "rightshoulder", "start", "up", "down", "left", "right", "y",
    // "leftshoulder", "back".
    static std::optional<PadButton> PadButtonFromName(std::string_view name);
    static std::string_view PadButtonName(PadButton button);
    // As a player reads it: "A", "Start", "Left shoulder", "D-pad down".
    static std::string_view PadButtonLabel(PadButton button);
    // "Left", "Right", "Jump", "Down", "Shoot", "Pause", "Reload", "NextSong", "Screenshot".
    static std::optional<Action> ActionFromName(std::string_view name);
    static std::string_view ActionName(Action action);

    const Bindings& GetBindings() const { return bindings_; }
    // What the player presses for the action, as signs and prompts name it:
    // "W / Up / K / Space"; "A" for the pad; "none" when nothing is bound.
    std::string KeyLabels(Action action) const;
    std::string PadButtonLabels(Action action) const;
    // Replaces every binding; what was held by a key or button that changed
    // action is let go.
    void SetBindings(const Bindings& bindings);
    // Whether a bound key or pad button of the action went down this frame, or is held.
    bool GetActionDown(Action action) const;
    bool GetAction(Action action) const;
    // The first key (pad button) that went down this frame, by any source.
    std::optional<Key> KeyWentDown() const;
    std::optional<PadButton> PadButtonWentDown() const;

    static constexpr float kKeyboardSensitivity =
        3;  // axis units per second, toward the target and back to 0
    static constexpr float kGamepadDeadZone =
        0.2f;  // stick values below this read 0; above it rescaled to 0..1
    static constexpr int kMaxTouches = 16;  // further touches are dropped

    // Tells the observer (null: none) of every change a device feeds: the
    // keyboard's and the gamepad's sources, touches, the mouse, taps, the wheel,
    // focus and pads. The script's own keys and buttons are not told.
    void SetObserver(InputObserver* observer) { observer_ = observer; }

    void BeginFrame();  // clears edges, this frame's wheel, taps and touch movement
    long long FramesBegun() const { return framesBegun_; }
    void Update(float realSeconds);  // eases the keyboard axes toward their keys

    void SetKey(Key key, bool down, InputSource source = InputSource::Keyboard);
    void SetButton(Button button, InputSource source, bool down);
    void SetButton(std::string_view button, InputSource source, bool down);
    // A gamepad button (every controller together, or the script); it also holds
    // the virtual buttons bound to it.
    void SetPadButton(PadButton button, bool down, InputSource source = InputSource::Gamepad);
    // Analog and immediate; clamped to -1..1; gamepad values pass the dead zone.
    void SetAxis(Axis axis, InputSource source, float value);
    void SetAxis(std::string_view axis, InputSource source, float value);
    void AddWheel(float notches);  // "Mouse ScrollWheel" for this frame only
    // The touch screen's (or the script's) touches in window pixels; they keep
    // their index while held. The mouse touch, if held, comes after them.
    void SetTouches(const std::vector<Vec2>& pixelPositions);
    void SetMouseTouch(bool held, Vec2 pixelPosition);
    // A touch that landed and lifted within this frame: it reads as a touch that
    // began and ended (after the held ones) for this frame only.
    void AddTap(Vec2 pixelPosition);
    // Lets go of everything the source holds (a device was lost).
    void ReleaseAll(InputSource source);
    // The window lost the focus or was minimised; seen for the rest of this frame.
    void SetFocusLost() {
        focusLost_ = true;
        if (observer_) observer_->FocusLost();
    }
    bool FocusLost() const { return focusLost_; }
    // A gamepad was connected or disconnected; seen for the rest of this frame.
    void SetPadsChanged() {
        padsChanged_ = true;
        if (observer_) observer_->PadsChanged();
    }
    bool PadsChanged() const { return padsChanged_; }
    // Whether touches drive the game rather than the keyboard or a gamepad: a
    // finger on the screen makes it so (the mouse only on an on-screen control,
    // see UiSystem), a key or gamepad press ends it. The devices set where it
    // starts (a touch screen starts with it).
    bool PointerInUse() const { return pointerInUse_; }
    void SetPointerInUse(bool inUse) { pointerInUse_ = inUse; }
    // The device the player plays with: the on-screen controls while touches drive
    // the game, else the keyboard or the gamepad, whichever was pressed last (the
    // keyboard to begin with). Scripted input leaves it as it is.
    InputSource DeviceInUse() const;

    // While blocked (a full-screen advert takes the input) every query answers as
    // if nothing were held or touched; feeding goes on, so nothing is lost.
    void SetBlocked(bool blocked) { blocked_ = blocked; }
    bool Blocked() const { return blocked_; }

    bool GetKeyDown(Key key) const { return !blocked_ && keys_[Index(key)].down; }
    bool GetKey(Key key) const { return !blocked_ && keys_[Index(key)].holders != 0; }
    bool GetKeyUp(Key key) const { return !blocked_ && keys_[Index(key)].up; }

    bool GetButtonDown(Button button) const { return !blocked_ && buttons_[Index(button)].down; }
    bool GetButton(Button button) const {
        return !blocked_ && buttons_[Index(button)].holders != 0;
    }
    bool GetButtonUp(Button button) const { return !blocked_ && buttons_[Index(button)].up; }
    bool GetButtonDown(std::string_view button) const;
    bool GetPadButtonDown(PadButton button) const { return !blocked_ && pad_[Index(button)].down; }
    bool GetPadButton(PadButton button) const {
        return !blocked_ && pad_[Index(button)].holders != 0;
    }

    // The menus took this press: nothing that asks after them in this frame sees it
    // go down, nor the virtual buttons it feeds (it stays held).
    void ConsumeKeyDown(Key key);
    void ConsumePadButtonDown(PadButton button);
    bool GetButton(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;

    float GetAxis(Axis axis) const;     // eased keyboard; -1..1 (the wheel is unbounded)
    float GetAxisRaw(Axis axis) const;  // keyboard as -1, 0 or 1
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const;

    int TouchCount() const;
    Touch GetTouch(int index) const;  // index in 0..TouchCount()-1

private:
    static constexpr size_t kSourceCount = static_cast<size_t>(InputSource::Count);
    static constexpr size_t kButtonCount = static_cast<size_t>(Button::Count);
    static constexpr size_t kAxisCount = static_cast<size_t>(Axis::Count);
    static constexpr size_t kPadButtonCount = static_cast<size_t>(PadButton::Count);
    // Holder bit of a button's bound keys, apart from the sources' own bits.
    static constexpr uint8_t kBoundKeysBit = 1u << kSourceCount;
    static constexpr uint8_t kBoundPadBit = 1u
                                            << (kSourceCount + 1);  // and of its bound pad buttons

    struct Held {
        uint8_t holders = 0;  // one bit per source
        bool down = false;
        bool up = false;
    };

    template <class E>
    static constexpr size_t Index(E e) {
        return static_cast<size_t>(e);
    }
    static void SetHolder(Held& held, uint8_t bit, bool down);

    void RefreshBoundButtons(Key key);
    void RefreshPadBoundButtons(PadButton pad);
    float KeyboardTarget(Axis axis) const;
    float PadTarget(Axis axis) const;
    void RefreshAllBoundButtons();
    std::optional<Button> ResolveButton(std::string_view name) const;
    std::optional<Axis> ResolveAxis(std::string_view name) const;
    void ReportOnce(std::string_view name, std::string_view problem) const;
    void RebuildTouches();

    Log& log_;
    std::array<Held, kKeyCount> keys_{};
    std::array<Held, kButtonCount> buttons_{};
    std::array<Held, kPadButtonCount> pad_{};
    std::array<std::array<float, kSourceCount>, kAxisCount> axisValues_{};
    std::array<float, kAxisCount> keyboardAxis_{};  // eased value of the bound keys
    float wheel_ = 0;
    std::vector<Vec2> touches_;  // this frame: screen or script touches, the mouse, then taps
    std::vector<Vec2> screenTouches_;
    std::vector<Vec2> taps_;
    std::vector<Vec2> lastTouches_;  // positions at the end of the last frame
    bool mouseHeld_ = false;
    Vec2 mousePosition_;
    long long framesBegun_ = 0;
    bool focusLost_ = false;
    bool padsChanged_ = false;
    bool pointerInUse_ = false;
    Bindings bindings_;
    InputObserver* observer_ = nullptr;
    std::array<float, kAxisCount> lastPadAxis_{};     // as the pad gave it, for the observer
    InputSource lastDevice_ = InputSource::Keyboard;  // the keyboard or the gamepad
    mutable std::vector<std::string> reportedNames_;
    bool blocked_ = false;  // each misused name is logged once
};

}  // namespace platform
