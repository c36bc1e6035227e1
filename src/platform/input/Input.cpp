#include "platform/input/Input.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Button::Count)> kButtonNames = {
    "Jump", "Down", "Shoot"};
constexpr std::array<std::string_view, static_cast<size_t>(Axis::Count)> kAxisNames = {
    "Horizontal", "Mouse ScrollWheel"};
constexpr std::array<std::string_view, static_cast<size_t>(PadButton::Count)> kPadButtonNames = {
    "a", "b", "x", "rightshoulder", "start", "up", "down", "left", "right"};

float GamepadDeadZone(float value) {
    float magnitude = std::fabs(value);
    if (magnitude <= Input::kGamepadDeadZone) return 0;
    return std::copysign((magnitude - Input::kGamepadDeadZone) / (1 - Input::kGamepadDeadZone),
                         value);
}

}  // namespace

Input::Input(Log& log) : log_(log) {
    buttonBindings_ = {
        {Key::W, Button::Jump},     {Key::Up, Button::Jump}, {Key::K, Button::Jump},
        {Key::Space, Button::Jump}, {Key::S, Button::Down},  {Key::Down, Button::Down},
        {Key::J, Button::Shoot},    {Key::X, Button::Shoot}, {Key::LCtrl, Button::Shoot},
    };
    padBindings_ = {
        {PadButton::A, Button::Jump},
        {PadButton::B, Button::Down},
        {PadButton::Down, Button::Down},
        {PadButton::X, Button::Shoot},
        {PadButton::RightShoulder, Button::Shoot},
    };
    axisBindings_ = {
        {Key::A, Key::D, Axis::Horizontal},
        {Key::Left, Key::Right, Axis::Horizontal},
    };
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

std::optional<PadButton> Input::PadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < kPadButtonNames.size(); ++i)
        if (kPadButtonNames[i] == name) return static_cast<PadButton>(i);
    return std::nullopt;
}

void Input::BeginFrame() {
    for (auto& key : keys_) key.down = key.up = false;
    for (auto& pad : pad_) pad.down = pad.up = false;
    for (auto& button : buttons_) button.down = button.up = false;
    wheel_ = 0;
    // Capacity is reserved: no allocation. Taps end with their frame.
    lastTouches_.assign(touches_.begin(),
                        touches_.end() - static_cast<std::ptrdiff_t>(taps_.size()));
    if (!taps_.empty()) {
        taps_.clear();
        RebuildTouches();
    }
    ++framesBegun_;
    focusLost_ = false;
}

void Input::Update(float realSeconds) {
    float step = kKeyboardSensitivity * std::max(realSeconds, 0.0f);
    for (size_t i = 0; i < keyboardAxis_.size(); ++i) {
        float& value = keyboardAxis_[i];
        float target = KeyboardTarget(static_cast<Axis>(i));
        if (target * value < 0)
            value = 0;  // reversing starts from the centre, not from the far side
        value = MoveTowards(value, target, step);
    }
}

void Input::SetHolder(Held& held, uint8_t bit, bool down) {
    bool wasHeld = held.holders != 0;
    held.holders = down ? (held.holders | bit) : (held.holders & ~bit);
    bool isHeld = held.holders != 0;
    if (isHeld && !wasHeld) held.down = true;
    if (!isHeld && wasHeld) held.up = true;
}

void Input::SetKey(Key key, bool down, InputSource source) {
    assert(Index(key) < keys_.size() && Index(source) < kSourceCount);
    SetHolder(keys_[Index(key)], static_cast<uint8_t>(1u << Index(source)), down);
    if (down && source != InputSource::OnScreen) pointerInUse_ = false;
    if (down && source == InputSource::Keyboard) lastDevice_ = InputSource::Keyboard;
    RefreshBoundButtons(key);
}

InputSource Input::DeviceInUse() const {
    return pointerInUse_ ? InputSource::OnScreen : lastDevice_;
}

std::optional<Key> Input::KeyBoundTo(Button button) const {
    for (const auto& binding : buttonBindings_)
        if (binding.button == button) return binding.key;
    return std::nullopt;
}

std::optional<Key> Input::KeyBoundTo(Axis axis, int direction) const {
    for (const auto& binding : axisBindings_)
        if (binding.axis == axis) return direction < 0 ? binding.negative : binding.positive;
    return std::nullopt;
}

std::optional<PadButton> Input::PadButtonBoundTo(Button button) const {
    for (const auto& binding : padBindings_)
        if (binding.button == button) return binding.pad;
    return std::nullopt;
}

void Input::RefreshBoundButtons(Key key) {
    for (const auto& binding : buttonBindings_) {
        if (binding.key != key) continue;
        bool anyHeld = false;
        for (const auto& other : buttonBindings_)
            if (other.button == binding.button && GetKey(other.key)) anyHeld = true;
        SetHolder(buttons_[Index(binding.button)], kBoundKeysBit, anyHeld);
    }
}

void Input::SetButton(Button button, InputSource source, bool down) {
    assert(Index(button) < buttons_.size() && Index(source) < kSourceCount);
    SetHolder(buttons_[Index(button)], static_cast<uint8_t>(1u << Index(source)), down);
    if (down && source == InputSource::Gamepad) pointerInUse_ = false;
}

void Input::SetPadButton(PadButton button, bool down, InputSource source) {
    assert(Index(button) < pad_.size() && Index(source) < kSourceCount);
    SetHolder(pad_[Index(button)], static_cast<uint8_t>(1u << Index(source)), down);
    if (down) pointerInUse_ = false;
    if (down && source == InputSource::Gamepad) lastDevice_ = InputSource::Gamepad;
    RefreshPadBoundButtons(button);
}

void Input::RefreshPadBoundButtons(PadButton pad) {
    for (const auto& binding : padBindings_) {
        if (binding.pad != pad) continue;
        bool anyHeld = false;
        for (const auto& other : padBindings_)
            if (other.button == binding.button && pad_[Index(other.pad)].holders != 0)
                anyHeld = true;
        SetHolder(buttons_[Index(binding.button)], kBoundPadBit, anyHeld);
    }
}

void Input::ConsumeKeyDown(Key key) {
    keys_[Index(key)].down = false;
    for (const auto& binding : buttonBindings_)
        if (binding.key == key) buttons_[Index(binding.button)].down = false;
}

void Input::ConsumePadButtonDown(PadButton button) {
    pad_[Index(button)].down = false;
    for (const auto& binding : padBindings_)
        if (binding.pad == button) buttons_[Index(binding.button)].down = false;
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
    if (!std::isfinite(value)) value = 0;
    value = Clamp(value, -1, 1);
    if (source == InputSource::Gamepad) value = GamepadDeadZone(value);
    if (source == InputSource::Gamepad && value != 0) {
        pointerInUse_ = false;
        lastDevice_ = InputSource::Gamepad;
    }
    axisValues_[Index(axis)][Index(source)] = value;
}

void Input::SetAxis(std::string_view axis, InputSource source, float value) {
    if (auto id = ResolveAxis(axis)) SetAxis(*id, source, value);
}

void Input::AddWheel(float notches) {
    if (std::isfinite(notches)) wheel_ += notches;
}

void Input::SetTouches(const std::vector<Vec2>& pixelPositions) {
    size_t count = std::min(pixelPositions.size(), static_cast<size_t>(kMaxTouches));
    screenTouches_.assign(pixelPositions.begin(),
                          pixelPositions.begin() + static_cast<std::ptrdiff_t>(count));
    if (count > 0) pointerInUse_ = true;
    RebuildTouches();
}

void Input::SetMouseTouch(bool held, Vec2 pixelPosition) {
    mouseHeld_ = held;
    mousePosition_ = pixelPosition;
    RebuildTouches();
}

void Input::AddTap(Vec2 pixelPosition) {
    if (TouchCount() >= kMaxTouches + 1) return;
    taps_.push_back(pixelPosition);
    RebuildTouches();
}

void Input::RebuildTouches() {
    touches_.assign(screenTouches_.begin(), screenTouches_.end());
    if (mouseHeld_) touches_.push_back(mousePosition_);
    touches_.insert(touches_.end(), taps_.begin(), taps_.end());
}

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

float Input::KeyboardTarget(Axis axis) const {
    bool negative = false, positive = false;
    for (const auto& binding : axisBindings_) {
        if (binding.axis != axis) continue;
        negative = negative || GetKey(binding.negative);
        positive = positive || GetKey(binding.positive);
    }
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float Input::GetAxis(Axis axis) const {
    assert(Index(axis) < axisValues_.size());
    if (blocked_) return 0;
    if (axis == Axis::MouseScrollWheel) return wheel_;
    float strongest = keyboardAxis_[Index(axis)];
    for (float value : axisValues_[Index(axis)])
        if (std::fabs(value) > std::fabs(strongest)) strongest = value;
    return strongest;
}

float Input::GetAxisRaw(Axis axis) const {
    assert(Index(axis) < axisValues_.size());
    if (blocked_) return 0;
    if (axis == Axis::MouseScrollWheel) return wheel_;
    float strongest = KeyboardTarget(axis);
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
    if (index < 0 || index >= TouchCount()) return {};
    auto i = static_cast<size_t>(index);
    Touch touch;
    touch.position = touches_[i];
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
    for (const auto& reported : reportedNames_)
        if (reported == name) return;
    reportedNames_.emplace_back(name);
    log_.Write("Input: \"" + std::string(name) + "\" " + std::string(problem));
}

}  // namespace platform
