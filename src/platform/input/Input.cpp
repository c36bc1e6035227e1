/*
 * Turns raw device events into per-frame input state and answers queries about it. Setters record
 * which source holds each key, pad button and virtual button, and one shared transition function
 * derives the down and up edges. A change to a key or pad button is then carried to the virtual
 * buttons through the current bindings. Axes keep one value per source and are merged only when
 * asked. Touches are rebuilt from three lists in a fixed order. BeginFrame must run before a
 * frame's events, since it clears edges, and Update after them, since it reads the held keys.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace platform {

namespace {

// Each of these tables is indexed by its enum's value, so the strings must stand in enum order.
// The array size comes from Count, so a new enumerator without a string still compiles and leaves
// an empty entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Button::Count)> kButtonNames = {
    "Jump", "Down", "Shoot"};
constexpr std::array<std::string_view, static_cast<size_t>(Axis::Count)> kAxisNames = {
    "Horizontal", "Mouse ScrollWheel"};
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadButtonNames = {
    "a",    "b",     "x", "rightshoulder", "start", "up", "down",
    "left", "right", "y", "leftshoulder",  "back"};
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadButtonLabels = {
    "A",          "B",           "X", "Right shoulder", "Start", "D-pad up", "D-pad down",
    "D-pad left", "D-pad right", "Y", "Left shoulder",  "Back"};
constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "Left", "Right", "Jump", "Down", "Shoot", "Pause", "Reload", "NextSong", "Screenshot"};

// The action whose bindings hold a virtual button.
constexpr Action ActionOfButton(Button button) {
    // Shoot is the default case, so a new virtual button needs a case here, and an entry in
    // kBoundButtons, before its bindings reach it.
    switch (button) {
        case Button::Jump:
            return Action::Jump;
        case Button::Down:
            return Action::Down;
        default:
            return Action::Shoot;
    }
}
constexpr std::array<Button, 3> kBoundButtons = {Button::Jump, Button::Down, Button::Shoot};

template <class T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Rescales what lies beyond the dead zone so the output starts at 0 instead of jumping to 0.2, and
// keeps the sign. With a zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, -0.6 gives
// -0.5, and 1 still gives 1.
float GamepadDeadZone(float value) {
    float magnitude = std::fabs(value);
    if (magnitude <= Input::kGamepadDeadZone) return 0;
    return std::copysign((magnitude - Input::kGamepadDeadZone) / (1 - Input::kGamepadDeadZone),
                         value);
}

}  // namespace

// The table is built once, on the first call, and shared by reference afterwards; callers that
// want to change it work on a copy, as the Input constructor does.
const Bindings& Bindings::Defaults() {
    static const Bindings defaults = [] {
        Bindings b;
        auto set = [&b](Action action, std::vector<Key> keys, std::vector<PadButton> pad) {
            b.keys[static_cast<size_t>(action)] = std::move(keys);
            b.pad[static_cast<size_t>(action)] = std::move(pad);
        };
        set(Action::Left, {Key::A, Key::Left}, {PadButton::Left});
        set(Action::Right, {Key::D, Key::Right}, {PadButton::Right});
        set(Action::Jump, {Key::W, Key::Up, Key::K, Key::Space}, {PadButton::A});
        set(Action::Down, {Key::S, Key::Down}, {PadButton::Down, PadButton::B});
        set(Action::Shoot, {Key::J, Key::X, Key::LCtrl}, {PadButton::X, PadButton::RightShoulder});
        set(Action::Pause, {Key::Escape}, {PadButton::Start});
        set(Action::Reload, {Key::R}, {});
        set(Action::NextSong, {Key::M}, {});
        set(Action::Screenshot, {Key::F12}, {});
        return b;
    }();
    return defaults;
}

// Scans the actions in enum order and returns the first match, which is the whole answer only
// because no key is bound to two actions. Bind keeps that rule; code that writes the arrays
// directly has to keep it too.
std::optional<Action> Bindings::ActionOf(Key key) const {
    for (size_t i = 0; i < kActionCount; ++i)
        if (Contains(keys[i], key)) return static_cast<Action>(i);
    return std::nullopt;
}

std::optional<Action> Bindings::ActionOf(PadButton button) const {
    for (size_t i = 0; i < kActionCount; ++i)
        if (Contains(pad[i], button)) return static_cast<Action>(i);
    return std::nullopt;
}

std::optional<Action> Bindings::Bind(Action action, Key key) {
    // A key the action already holds passes this test, and the list is then cut down to it. From
    // the defaults, binding K to Jump drops W, Up and Space, while binding S to Jump returns Down
    // and changes nothing.
    if (auto holder = ActionOf(key); holder && *holder != action) return holder;
    keys[static_cast<size_t>(action)] = {key};
    return std::nullopt;
}

std::optional<Action> Bindings::Bind(Action action, PadButton button) {
    if (auto holder = ActionOf(button); holder && *holder != action) return holder;
    pad[static_cast<size_t>(action)] = {button};
    return std::nullopt;
}

Input::Input(Log& log) : log_(log), bindings_(Bindings::Defaults()) {
    // Room for every screen touch plus the mouse, 17 in all, so that the usual rebuilds during
    // play do not allocate.
    touches_.reserve(kMaxTouches + 1);
    screenTouches_.reserve(kMaxTouches);
    lastTouches_.reserve(kMaxTouches + 1);
    taps_.reserve(kMaxTouches + 1);
}

std::optional<Button> Input::ButtonFromName(std::string_view name) {
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (kButtonNames[i] == name) return static_cast<Button>(i);
    return std::nullopt;
}

std::string_view Input::ButtonName(Button button) {
    // Count is the size of the table, not a button, so passing it breaks the precondition.
    assert(Index(button) < kButtonNames.size());
    return kButtonNames[Index(button)];
}

std::optional<Axis> Input::AxisFromName(std::string_view name) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name) return static_cast<Axis>(i);
    return std::nullopt;
}

std::string_view Input::AxisName(Axis axis) {
    assert(Index(axis) < kAxisNames.size());
    return kAxisNames[Index(axis)];
}

// The match is exact and case-sensitive: "a" finds PadButton::A, but its label "A" finds nothing.
// Names serve for lookup, labels for display.
std::optional<PadButton> Input::PadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < kPadButtonNames.size(); ++i)
        if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

std::string_view Input::PadButtonName(PadButton button) {
    assert(Index(button) < kPadButtonNames.size());
    return kPadButtonNames[Index(button)];
}

std::string_view Input::PadButtonLabel(PadButton button) {
    assert(Index(button) < kPadButtonLabels.size());
    return kPadButtonLabels[Index(button)];
}

namespace {
// Takes the label function as a parameter so that keys and pad buttons share the joining. The
// separator is written before every label but the first, so nothing has to be trimmed at the end.
template <class T, class Label>
std::string JoinLabels(const std::vector<T>& values, Label label) {
    std::string out;
    for (T value : values) {
        if (!out.empty()) out += " / ";
        out += label(value);
    }
    return out.empty() ? "none" : out;
}
}  // namespace

std::string Input::KeyLabels(Action action) const {
    return JoinLabels(bindings_.keys[Index(action)], KeyLabel);
}

std::string Input::PadButtonLabels(Action action) const {
    return JoinLabels(bindings_.pad[Index(action)], PadButtonLabel);
}

std::optional<Action> Input::ActionFromName(std::string_view name) {
    for (size_t i = 0; i < kActionNames.size(); ++i)
        if (kActionNames[i] == name) return static_cast<Action>(i);
    return std::nullopt;
}

std::string_view Input::ActionName(Action action) {
    assert(Index(action) < kActionNames.size());
    return kActionNames[Index(action)];
}

void Input::SetBindings(const Bindings& bindings) {
    bindings_ = bindings;
    RefreshAllBoundButtons();
}

// Recomputes the two derived holder bits of each bound button from scratch, leaving the bits that
// sources set through SetButton alone. Changes go through SetHolder and so make edges: if Jump was
// held only by W and the new bindings drop W, Jump reports going up.
void Input::RefreshAllBoundButtons() {
    for (Button button : kBoundButtons) {
        Action action = ActionOfButton(button);
        bool keyHeld = false, padHeld = false;
        for (Key key : bindings_.keys[Index(action)]) keyHeld = keyHeld || GetKey(key);
        for (PadButton pad : bindings_.pad[Index(action)])
            padHeld = padHeld || pad_[Index(pad)].holders != 0;
        SetHolder(buttons_[Index(button)], kBoundKeysBit, keyHeld);
        SetHolder(buttons_[Index(button)], kBoundPadBit, padHeld);
    }
}

// Looks at the edge of each bound key by itself, unlike the virtual button. With W held, pressing
// K makes this true for Jump, while GetButtonDown stays false because the button was already held.
bool Input::GetActionDown(Action action) const {
    if (blocked_) return false;
    for (Key key : bindings_.keys[Index(action)])
        if (keys_[Index(key)].down) return true;
    for (PadButton pad : bindings_.pad[Index(action)])
        if (pad_[Index(pad)].down) return true;
    return false;
}

bool Input::GetAction(Action action) const {
    if (blocked_) return false;
    for (Key key : bindings_.keys[Index(action)])
        if (keys_[Index(key)].holders != 0) return true;
    for (PadButton pad : bindings_.pad[Index(action)])
        if (pad_[Index(pad)].holders != 0) return true;
    return false;
}

// The scan follows enum order, not time: of two keys pressed in the same frame, the one with the
// lower enum value is returned.
std::optional<Key> Input::KeyWentDown() const {
    if (blocked_) return std::nullopt;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].down) return static_cast<Key>(i);
    return std::nullopt;
}

std::optional<PadButton> Input::PadButtonWentDown() const {
    if (blocked_) return std::nullopt;
    for (size_t i = 0; i < pad_.size(); ++i)
        if (pad_[i].down) return static_cast<PadButton>(i);
    return std::nullopt;
}

void Input::BeginFrame() {
    // Only the edges are cleared. The holders stay, so a key held across frames remains held
    // without going down again.
    for (auto& key : keys_) key.down = key.up = false;
    for (auto& pad : pad_) pad.down = pad.up = false;
    for (auto& button : buttons_) button.down = button.up = false;
    wheel_ = 0;
    // Capacity is reserved: no allocation. Taps end with their frame.
    lastTouches_.assign(touches_.begin(),
                        touches_.end() - static_cast<std::ptrdiff_t>(taps_.size()));
    // The copy above needs taps_ still filled, since its size tells how many entries at the tail
    // of touches_ to leave out. With two held touches and one tap, lastTouches_ gets two entries,
    // and only then may the tap be dropped.
    if (!taps_.empty()) {
        taps_.clear();
        RebuildTouches();
    }
    ++framesBegun_;
    focusLost_ = false;
    padsChanged_ = false;
}

void Input::Update(float realSeconds) {
    // A negative time counts as zero, so the axis cannot move away from its target. At 3 units a
    // second, a 0.1 s frame gives a step of 0.3, and a full push takes a third of a second.
    float step = kKeyboardSensitivity * std::max(realSeconds, 0.0f);
    for (size_t i = 0; i < keyboardAxis_.size(); ++i) {
        float& value = keyboardAxis_[i];
        float target = KeyboardTarget(static_cast<Axis>(i));
        // The product is negative only when the two have opposite signs. At 0.6 with a target of
        // -1 the value drops to 0 and then moves by the step, to -0.3 for a step of 0.3; with a
        // target of 0 it eases back normally.
        if (target * value < 0)
            value = 0;  // reversing starts from the centre, not from the far side
        value = MoveTowards(value, target, step);
    }
}

// The one place where edges are made: they mark the change between no holder and some holder, not
// the change of a single bit. If the keyboard and the script both hold a key, the first release
// gives no up edge. A release does not clear an earlier down, so a quick press within one frame
// shows both.
void Input::SetHolder(Held& held, uint8_t bit, bool down) {
    bool wasHeld = held.holders != 0;
    held.holders = down ? (held.holders | bit) : (held.holders & ~bit);
    bool isHeld = held.holders != 0;
    if (isHeld && !wasHeld) held.down = true;
    if (!isHeld && wasHeld) held.up = true;
}

void Input::SetKey(Key key, bool down, InputSource source) {
    assert(Index(key) < keys_.size() && Index(source) < kSourceCount);
    auto bit = static_cast<uint8_t>(1u << Index(source));
    // Must be read before SetHolder overwrites the bit. It keeps repeated events for a key that is
    // already down from reaching the observer again.
    bool changed = ((keys_[Index(key)].holders & bit) != 0) != down;
    SetHolder(keys_[Index(key)], bit, down);
    if (observer_ && changed && source == InputSource::Keyboard) observer_->KeyChanged(key, down);
    // A control on the screen may press keys too, and that is still touch play, so it leaves
    // pointerInUse_ as it was.
    if (down && source != InputSource::OnScreen) pointerInUse_ = false;
    if (down && source == InputSource::Keyboard) lastDevice_ = InputSource::Keyboard;
    RefreshBoundButtons(key);
}

InputSource Input::DeviceInUse() const {
    return pointerInUse_ ? InputSource::OnScreen : lastDevice_;
}

void Input::RefreshBoundButtons(Key key) {
    for (Button button : kBoundButtons) {
        const std::vector<Key>& keys = bindings_.keys[Index(ActionOfButton(button))];
        if (!Contains(keys, key)) continue;
        // All bound keys of a button share one holder bit, so it has to be worked out from all of
        // them. Releasing W while K is held keeps Jump held; clearing the bit for the released key
        // alone would drop it. The caller must have updated keys_ first.
        bool anyHeld = false;
        for (Key other : keys) anyHeld = anyHeld || GetKey(other);
        SetHolder(buttons_[Index(button)], kBoundKeysBit, anyHeld);
    }
}

// Sets the source's own bit, which is separate from the bits for bound keys and bound pad buttons.
// An on-screen Jump and the W key can therefore hold the button together, and it goes up when both
// have let go.
void Input::SetButton(Button button, InputSource source, bool down) {
    assert(Index(button) < buttons_.size() && Index(source) < kSourceCount);
    SetHolder(buttons_[Index(button)], static_cast<uint8_t>(1u << Index(source)), down);
    if (down && source == InputSource::Gamepad) pointerInUse_ = false;
}

void Input::SetPadButton(PadButton button, bool down, InputSource source) {
    assert(Index(button) < pad_.size() && Index(source) < kSourceCount);
    auto bit = static_cast<uint8_t>(1u << Index(source));
    bool changed = ((pad_[Index(button)].holders & bit) != 0) != down;
    SetHolder(pad_[Index(button)], bit, down);
    if (observer_ && changed && source == InputSource::Gamepad)
        observer_->PadButtonChanged(button, down);
    if (down) pointerInUse_ = false;
    if (down && source == InputSource::Gamepad) lastDevice_ = InputSource::Gamepad;
    // Comes last because the refresh reads the pad state that SetHolder has just written.
    RefreshPadBoundButtons(button);
}

void Input::RefreshPadBoundButtons(PadButton pad) {
    for (Button button : kBoundButtons) {
        const std::vector<PadButton>& pads = bindings_.pad[Index(ActionOfButton(button))];
        if (!Contains(pads, pad)) continue;
        bool anyHeld = false;
        for (PadButton other : pads) anyHeld = anyHeld || pad_[Index(other)].holders != 0;
        SetHolder(buttons_[Index(button)], kBoundPadBit, anyHeld);
    }
}

// Clears the edge and leaves the holders, so the key still reads as held and gives no new down
// edge until every holder has let go and it is pressed again. The bound virtual buttons carry
// their own copy of the edge, which has to be cleared as well.
void Input::ConsumeKeyDown(Key key) {
    keys_[Index(key)].down = false;
    for (Button button : kBoundButtons)
        if (Contains(bindings_.keys[Index(ActionOfButton(button))], key))
            buttons_[Index(button)].down = false;
}

void Input::ConsumePadButtonDown(PadButton button) {
    pad_[Index(button)].down = false;
    for (Button bound : kBoundButtons)
        if (Contains(bindings_.pad[Index(ActionOfButton(bound))], button))
            buttons_[Index(bound)].down = false;
}

void Input::SetButton(std::string_view button, InputSource source, bool down) {
    if (auto id = ResolveButton(button)) SetButton(*id, source, down);
}

void Input::SetAxis(Axis axis, InputSource source, float value) {
    assert(Index(axis) < axisValues_.size() && Index(source) < kSourceCount);
    if (axis == Axis::MouseScrollWheel) {
        ReportOnce(AxisName(axis), "is fed by AddWheel, not SetAxis");
        return;
    }
    // Comes before the clamp because NaN fails every comparison and has no place in a range;
    // infinities also become 0 rather than full deflection.
    if (!std::isfinite(value)) value = 0;
    value = Clamp(value, -1, 1);
    // Compares and reports the clamped value before the dead zone, so movement from 0.05 to 0.1
    // reaches the observer although the game reads 0 for both.
    if (observer_ && source == InputSource::Gamepad && value != lastPadAxis_[Index(axis)])
        observer_->PadAxisChanged(axis, value);
    if (source == InputSource::Gamepad) lastPadAxis_[Index(axis)] = value;
    if (source == InputSource::Gamepad) value = GamepadDeadZone(value);
    // Tested after the dead zone, so a stick resting slightly off centre does not take over as the
    // device in use.
    if (source == InputSource::Gamepad && value != 0) {
        pointerInUse_ = false;
        lastDevice_ = InputSource::Gamepad;
    }
    // Each source writes its own slot, so a centred stick does not wipe out what an on-screen
    // control or the script is feeding.
    axisValues_[Index(axis)][Index(source)] = value;
}

void Input::SetAxis(std::string_view axis, InputSource source, float value) {
    if (auto id = ResolveAxis(axis)) SetAxis(*id, source, value);
}

// Notches add up within the frame: +1 and then -1 leaves 0, though the observer is told of both. A
// non-finite amount is dropped, as it would spoil the sum for the rest of the frame.
void Input::AddWheel(float notches) {
    if (!std::isfinite(notches)) return;
    wheel_ += notches;
    if (observer_) observer_->WheelMoved(notches);
}

// The list replaces the previous one whole, so an empty list lifts every screen touch. Only the
// first 16 positions are kept, and the observer gets that shortened list. Lifting the last finger
// does not reset pointerInUse_.
void Input::SetTouches(const std::vector<Vec2>& pixelPositions) {
    size_t count = std::min(pixelPositions.size(), static_cast<size_t>(kMaxTouches));
    screenTouches_.assign(pixelPositions.begin(),
                          pixelPositions.begin() + static_cast<std::ptrdiff_t>(count));
    if (count > 0) pointerInUse_ = true;
    if (observer_) observer_->TouchesChanged(screenTouches_);
    RebuildTouches();
}

void Input::SetMouseTouch(bool held, Vec2 pixelPosition) {
    mouseHeld_ = held;
    mousePosition_ = pixelPosition;
    if (observer_) observer_->MouseChanged(held, pixelPosition);
    RebuildTouches();
}

void Input::AddTap(Vec2 pixelPosition) {
    if (TouchCount() >= kMaxTouches + 1) return;
    if (observer_) observer_->Tapped(pixelPosition);
    taps_.push_back(pixelPosition);
    RebuildTouches();
}

// The order matters: BeginFrame and GetTouch both find the taps by counting back from the end, so
// nothing may be added after them.
void Input::RebuildTouches() {
    touches_.assign(screenTouches_.begin(), screenTouches_.end());
    if (mouseHeld_) touches_.push_back(mousePosition_);
    touches_.insert(touches_.end(), taps_.begin(), taps_.end());
}

// Clears only this source's bit, so a key that the script also holds stays down. Each key or pad
// button let go refreshes the virtual buttons bound to it, and one that loses its last holder
// gives an up edge as in a normal release.
void Input::ReleaseAll(InputSource source) {
    auto bit = static_cast<uint8_t>(1u << Index(source));
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (!(keys_[i].holders & bit)) continue;
        SetHolder(keys_[i], bit, false);
        RefreshBoundButtons(static_cast<Key>(i));
    }
    for (auto& button : buttons_) SetHolder(button, bit, false);
    for (size_t i = 0; i < pad_.size(); ++i) {
        if (!(pad_[i].holders & bit)) continue;
        SetHolder(pad_[i], bit, false);
        RefreshPadBoundButtons(static_cast<PadButton>(i));
    }
    for (auto& values : axisValues_) values[Index(source)] = 0;
    if (source == InputSource::Gamepad)
        for (size_t i = 0; i < kAxisCount; ++i)
            if (lastPadAxis_[i] != 0) {
                // The observer hears of the return to centre as well; otherwise the last value it
                // was given would stay deflected after the pad is gone.
                lastPadAxis_[i] = 0;
                if (observer_) observer_->PadAxisChanged(static_cast<Axis>(i), 0);
            }
}

bool Input::GetButtonDown(std::string_view button) const {
    auto id = ResolveButton(button);
    return id && GetButtonDown(*id);
}

bool Input::GetButton(std::string_view button) const {
    auto id = ResolveButton(button);
    return id && GetButton(*id);
}

bool Input::GetButtonUp(std::string_view button) const {
    auto id = ResolveButton(button);
    return id && GetButtonUp(*id);
}

// Opposite keys cancel: with A and D both held the result is 1 - 1 = 0. Several keys for the same
// side count once, so the result is -1, 0 or 1.
float Input::KeyboardTarget(Axis axis) const {
    if (axis != Axis::Horizontal) return 0;
    bool negative = false, positive = false;
    for (Key key : bindings_.keys[Index(Action::Left)]) negative = negative || GetKey(key);
    for (Key key : bindings_.keys[Index(Action::Right)]) positive = positive || GetKey(key);
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float Input::PadTarget(Axis axis) const {
    if (axis != Axis::Horizontal || blocked_) return 0;
    bool negative = false, positive = false;
    for (PadButton pad : bindings_.pad[Index(Action::Left)])
        negative = negative || pad_[Index(pad)].holders != 0;
    for (PadButton pad : bindings_.pad[Index(Action::Right)])
        positive = positive || pad_[Index(pad)].holders != 0;
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float Input::GetAxis(Axis axis) const {
    assert(Index(axis) < axisValues_.size());
    if (blocked_) return 0;
    if (axis == Axis::MouseScrollWheel) return wheel_;
    // The inputs compete by magnitude and are not summed, so two devices pushing the same way
    // cannot exceed 1. An eased keyboard value of 0.4 against a stick at -0.7 gives -0.7. On a tie
    // the earlier one stays, so keyboard 1 against stick -1 gives 1.
    float strongest = keyboardAxis_[Index(axis)];
    if (float pad = PadTarget(axis); std::fabs(pad) > std::fabs(strongest)) strongest = pad;
    for (float value : axisValues_[Index(axis)])
        if (std::fabs(value) > std::fabs(strongest)) strongest = value;
    return strongest;
}

float Input::GetAxisRaw(Axis axis) const {
    assert(Index(axis) < axisValues_.size());
    if (blocked_) return 0;
    if (axis == Axis::MouseScrollWheel) return wheel_;
    // Only the keyboard part differs from GetAxis: it takes the target without easing. A stick at
    // 0.5 still reads 0.5 here.
    float strongest = KeyboardTarget(axis);
    if (float pad = PadTarget(axis); std::fabs(pad) > std::fabs(strongest)) strongest = pad;
    for (float value : axisValues_[Index(axis)])
        if (std::fabs(value) > std::fabs(strongest)) strongest = value;
    return strongest;
}

float Input::GetAxis(std::string_view axis) const {
    auto id = ResolveAxis(axis);
    return id ? GetAxis(*id) : 0.0f;
}

float Input::GetAxisRaw(std::string_view axis) const {
    auto id = ResolveAxis(axis);
    return id ? GetAxisRaw(*id) : 0.0f;
}

int Input::TouchCount() const {
    return blocked_ ? 0 : static_cast<int>(touches_.size());
}

Touch Input::GetTouch(int index) const {
    assert(index >= 0 && index < TouchCount());
    // Where asserts are compiled out, a bad index yields a default Touch. While input is blocked
    // the count is 0, so every index is out of range.
    if (index < 0 || index >= TouchCount()) return {};
    auto i = static_cast<size_t>(index);
    Touch touch;
    touch.position = touches_[i];
    // Suppose the last frame ended with one touch, and now there are two held and one tap. Index 2
    // is at or past 3 - 1, so it both began and ended; index 1 began, since lastTouches_ has one
    // entry; index 0 gets a movement. The movement is skipped for new touches because they have no
    // earlier position to subtract.
    touch.ended = i >= touches_.size() - taps_.size();
    touch.began = touch.ended || i >= lastTouches_.size();
    if (!touch.began) touch.deltaPosition = touches_[i] - lastTouches_[i];
    return touch;
}

std::optional<Button> Input::ResolveButton(std::string_view name) const {
    auto id = ButtonFromName(name);
    if (!id) ReportOnce(name, "is not a virtual button");
    return id;
}

std::optional<Axis> Input::ResolveAxis(std::string_view name) const {
    auto id = AxisFromName(name);
    if (!id) ReportOnce(name, "is not an axis");
    return id;
}

void Input::ReportOnce(std::string_view name, std::string_view problem) const {
    // Compares the name alone, not the problem, so a name misused both as a button and as an axis
    // is logged for the first of them only. The list holds its own copies, because the view passed
    // in may not outlive the call.
    for (const auto& reported : reportedNames_)
        if (reported == name) return;
    reportedNames_.emplace_back(name);
    log_.Write("Input: \"" + std::string(name) + "\" " + std::string(problem));
}

}  // namespace platform
