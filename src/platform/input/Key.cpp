/*
 * Maps keys to their script names and player labels, and names back to keys, through two tables
 * indexed by the value of Key. The tables and the enum share one order, which the lookups rely on,
 * so a new key needs an entry at the same place in both.
 */
#include "platform/input/Key.h"

#include <array>
#include <cassert>

namespace platform {

namespace {

constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "space", "escape", "return", "backspace", "tab", "delete", "up",  "down", "left",   "right",
    "a",     "b",      "c",      "d",         "e",   "f",      "g",   "h",    "i",      "j",
    "k",     "l",      "m",      "n",         "o",   "p",      "q",   "r",    "s",      "t",
    "u",     "v",      "w",      "x",         "y",   "z",      "0",   "1",    "2",      "3",
    "4",     "5",      "6",      "7",         "8",   "9",      "f1",  "f2",   "f3",     "f4",
    "f5",    "f6",     "f7",     "f8",        "f9",  "f10",    "f11", "f12",  "lshift", "rshift",
    "lctrl", "rctrl",  "lalt",   "ralt",
};

// A missing entry leaves the last one empty and fails this check. Two swapped names in the middle
// would pass, so the order has to be kept by hand.
static_assert(kKeyNames.back() == "ralt", "one name per key, in enum order");

constexpr std::array<std::string_view, kKeyCount> kKeyLabels = {
    "Space",     "Escape", "Return",     "Backspace",   "Tab",       "Delete",     "Up",
    "Down",      "Left",   "Right",      "A",           "B",         "C",          "D",
    "E",         "F",      "G",          "H",           "I",         "J",          "K",
    "L",         "M",      "N",          "O",           "P",         "Q",          "R",
    "S",         "T",      "U",          "V",           "W",         "X",          "Y",
    "Z",         "0",      "1",          "2",           "3",         "4",          "5",
    "6",         "7",      "8",          "9",           "F1",        "F2",         "F3",
    "F4",        "F5",     "F6",         "F7",          "F8",        "F9",         "F10",
    "F11",       "F12",    "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",
    "Right Alt",
};
static_assert(kKeyLabels.back() == "Right Alt", "one label per key, in enum order");

}  // namespace

// Compares exact text from the front and casts the matching index: "r" is found at 27, the value
// of Key::R. "R" and the empty name match nothing.
std::optional<Key> KeyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    auto index = static_cast<size_t>(key);
    // Key::Count is one past the table and not a valid argument.
    assert(index < kKeyNames.size());
    return kKeyNames[index];
}

std::string_view KeyLabel(Key key) {
    auto index = static_cast<size_t>(key);
    assert(index < kKeyLabels.size());
    return kKeyLabels[index];
}

}  // namespace platform
