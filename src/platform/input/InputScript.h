#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"

namespace platform {

// Scripted input for headless runs and tests (the --input file):
//   {"events": [{"frame": N, "axis": {"Horizontal": -1..1}, "press": ["Jump"],
//                "release": ["Jump"], "keys_down": ["space"], "keys_up": ["space"],
//                "click": "Path/To/Button", "wheel": 0.1, "touches": [[x, y], ...],
//                "focus_lost": true, "pad_down": ["a"], "pad_up": ["a"]}]}
// Frames are the loop's frame numbers; events may be listed in any order and
// those of one frame apply in file order. Within an event, presses come
// before releases and keys_down before keys_up, so one event can tap.
// Axis values and touches hold until changed; pressed buttons and keys hold
// until released; the wheel lasts its frame. Touch positions are window
// pixels, origin at the top left, y down. "focus_lost" plays the window losing
// the focus in that frame. "pad_down" / "pad_up" press and release gamepad
// buttons (a, b, x, rightshoulder, start, and the d-pad's up, down, left, right).
// An event may wait for a state instead of a frame: with
//   "when": {"path": "/Varnok", "x_at_least": 40}
// (any of x_at_least, x_at_most, y_at_least, y_at_most: the object's world position)
// it applies once, in the first frame, not before its "frame" (then optional), that
// starts with the state holding. The path names an object as the dump does; "/Name"
// also finds the active object of that name when the first one is switched off.
class InputScript {
public:
    struct Condition {
        std::string path;
        std::optional<float> xAtLeast, xAtMost, yAtLeast, yAtMost;
        bool Holds(Vec2 position) const {
            return (!xAtLeast || position.x >= *xAtLeast) && (!xAtMost || position.x <= *xAtMost) &&
                   (!yAtLeast || position.y >= *yAtLeast) && (!yAtMost || position.y <= *yAtMost);
        }
    };
    struct Event {
        int frame = 0;
        std::optional<Condition> when;
        std::vector<std::pair<Axis, float>> axes;
        std::vector<Button> press;
        std::vector<Button> release;
        std::vector<Key> keysDown;
        std::vector<Key> keysUp;
        std::vector<PadButton> padDown;
        std::vector<PadButton> padUp;
        std::optional<std::string> click;
        std::optional<float> wheel;
        std::optional<std::vector<Vec2>> touches;  // an empty list lifts every touch
        bool focusLost = false;
    };

    // The script, or one line naming the file: "<file>: <JSON path>: <problem>", or
    // "<file>: line L, column C: ..." for malformed JSON or nesting deeper than
    // kMaxJsonDepth (platform/data/Json.h). Only regular files are read.
    static std::variant<InputScript, std::string> Load(const std::string& path);
    static std::variant<InputScript, std::string> FromString(std::string_view text,
                                                             std::string_view nameForErrors);

    // Feeds this frame's events to input as InputSource::Script.
    void Apply(int frame, Input& input) const;
    // The UI buttons to press in this frame, by object path.
    std::vector<std::string> ClicksAt(int frame) const;
    // The waiting events whose state holds in this frame, each only once; position gives
    // the world position of the object at a path (false when there is none).
    std::vector<const Event*> Fire(int frame,
                                   const std::function<bool(const std::string&, Vec2&)>& position);
    static void ApplyEvent(const Event& event, Input& input);

    const std::vector<Event>& Events() const { return events_; }  // sorted by frame
    int LastFrame() const { return events_.empty() ? -1 : events_.back().frame; }

private:
    static std::variant<InputScript, std::string> FromEvents(
        std::variant<std::vector<Event>, std::string> read);
    std::pair<size_t, size_t> FrameRange(int frame) const;

    std::vector<Event> events_;  // by frame
    std::vector<Event> waits_;   // with a state to wait for, in file order
    std::vector<bool> fired_;
};

}  // namespace platform
