#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace platform {

// The bindings as the settings store keeps them: for each action one int of
// its keys ("Keys:<Action>") and one of its pad buttons ("PadButtons:<Action>"),
// up to four of each, packed 7 bits a key and 5 bits a pad button (each its
// index plus one, 0 for an empty place).
struct StoredBindings {
    static constexpr size_t kMaxPerAction = 4;

    static std::string KeysKey(Action action);
    static std::string PadButtonsKey(Action action);

    // Every key of the store and its value, to write.
    static std::vector<std::pair<std::string, int>> Encode(const Bindings& bindings);
    // The bindings read through `stored` (a store's value of a key, or none).
    // An action whose keys (pad buttons) are absent or unreadable keeps its
    // defaults; a key or pad button that an earlier action already holds is
    // dropped, so no two actions share one. Problems are added to `problems`.
    static Bindings Decode(const std::function<std::optional<int>(const std::string&)>& stored,
                           std::vector<std::string>* problems = nullptr);
};

}  // namespace platform
