#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A key of the keyboard, named by its label (the key that types "r" is Key::R
// on any layout). Names are lower case, as input scripts write them.
enum class Key : uint8_t {
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    Delete,
    Up,
    Down,
    Left,
    Right,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LShift,
    RShift,
    LCtrl,
    RCtrl,
    LAlt,
    RAlt,
    Count
};

constexpr int kKeyCount = static_cast<int>(Key::Count);

// "space", "escape", "return", "backspace", "tab", "delete", "up", "down",
// "left", "right", "a".."z", "0".."9", "f1".."f12", "lshift", "rshift",
// "lctrl", "rctrl", "lalt", "ralt". Exact, lower case; empty for anything else.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);
// The key as a player reads it: "Space", "Escape", "A", "7", "F12", "Left Ctrl".
std::string_view KeyLabel(Key key);

}  // namespace platform
