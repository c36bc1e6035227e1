/*
 * Turns a set of bindings into named ints for a settings store and back. Encode packs each
 * action's list into equal bit fields, and Decode looks the same names up through the caller's
 * function and unpacks them, falling back to the defaults one list at a time. A final pass settles
 * clashes between actions. Both directions share the names and bit widths, so changing either
 * makes values already stored unreadable or gives them another meaning.
 */
#include "platform/input/StoredBindings.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kKeyBits = 7, kPadBits = 5;
// Strictly less, because the largest code is the count itself (last index plus one) and must fit
// its field.
static_assert(kKeyCount < (1 << kKeyBits) && static_cast<int>(PadButton::Count) < (1 << kPadBits));
// Four keys take 28 bits, which keeps packed values positive and the range check's shift in Unpack
// within int.
static_assert(StoredBindings::kMaxPerAction * kKeyBits < 31);

// The first value takes the lowest bits: indices 2 and 5 at 7 bits give 3 | (6 << 7) = 771. An
// empty list gives 0, and values past the fourth are dropped.
template <class T>
int Pack(const std::vector<T>& values, int bits) {
    int packed = 0;
    for (size_t i = 0; i < std::min(values.size(), StoredBindings::kMaxPerAction); ++i)
        packed |= (static_cast<int>(values[i]) + 1) << (bits * static_cast<int>(i));
    return packed;
}

// The values packed in `packed`, or none when a place holds no such value.
template <class T>
std::optional<std::vector<T>> Unpack(int packed, int bits, int count) {
    // Refuses 0 as well, so a caller for whom an empty list is valid must handle 0 itself.
    if (packed <= 0 || packed >= (1 << (bits * static_cast<int>(StoredBindings::kMaxPerAction))))
        return std::nullopt;
    std::vector<T> values;
    for (size_t i = 0; i < StoredBindings::kMaxPerAction; ++i) {
        int code = (packed >> (bits * static_cast<int>(i))) & ((1 << bits) - 1);
        // A gap is skipped, so later values close up and keep their order.
        if (code == 0) continue;
        if (code > count) return std::nullopt;
        values.push_back(static_cast<T>(code - 1));
    }
    return values;
}

}  // namespace

std::string StoredBindings::KeysKey(Action action) {
    return "Keys:" + std::string(Input::ActionName(action));
}

std::string StoredBindings::PadButtonsKey(Action action) {
    return "PadButtons:" + std::string(Input::ActionName(action));
}

std::vector<std::pair<std::string, int>> StoredBindings::Encode(const Bindings& bindings) {
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = 0; i < kActionCount; ++i) {
        auto action = static_cast<Action>(i);
        out.emplace_back(KeysKey(action), Pack(bindings.keys[i], kKeyBits));
        out.emplace_back(PadButtonsKey(action), Pack(bindings.pad[i], kPadBits));
    }
    return out;
}

Bindings StoredBindings::Decode(const std::function<std::optional<int>(const std::string&)>& stored,
                                std::vector<std::string>* problems) {
    Bindings out;
    const Bindings& defaults = Bindings::Defaults();
    auto note = [problems](const std::string& key) {
        if (problems) problems->push_back(key + " holds no bindings; the defaults are used");
    };
    for (size_t i = 0; i < kActionCount; ++i) {
        auto action = static_cast<Action>(i);
        // Defaults go in first, so an absent value keeps them without a note; only a value that is
        // present but unreadable is noted.
        out.keys[i] = defaults.keys[i];
        out.pad[i] = defaults.pad[i];
        std::string key = KeysKey(action);
        if (std::optional<int> value = stored(key)) {
            auto keys = Unpack<Key>(*value, kKeyBits, kKeyCount);
            if (keys && !keys->empty())
                out.keys[i] = *keys;
            else
                note(key);
        }
        key = PadButtonsKey(action);
        if (std::optional<int> value = stored(key)) {
            // An action may have no pad button (0), but not a broken value.
            auto pads =
                *value == 0
                    ? std::optional<std::vector<PadButton>>(std::vector<PadButton>{})
                    : Unpack<PadButton>(*value, kPadBits, static_cast<int>(PadButton::Count));
            if (pads)
                out.pad[i] = *pads;
            else
                note(key);
        }
    }
    // One action a key: an earlier action keeps a key both claim.
    Bindings unique;
    // Testing against the set being built also drops repeats within one action. Defaults take part
    // too, so a later action can lose its default key to an earlier action's stored one and may
    // end up with none.
    for (size_t i = 0; i < kActionCount; ++i) {
        for (Key k : out.keys[i])
            if (!unique.ActionOf(k)) unique.keys[i].push_back(k);
        for (PadButton p : out.pad[i])
            if (!unique.ActionOf(p)) unique.pad[i].push_back(p);
    }
    return unique;
}

}  // namespace platform
