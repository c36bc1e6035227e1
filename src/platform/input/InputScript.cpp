/*
 * Turns a JSON input script into checked events and plays them into Input by frame. Load and
 * FromString parse the text, ReadScript walks it with the Read helpers, and FromEvents splits the
 * result into events_, sorted by frame, and waits_, which hang on a condition. Apply and ClicksAt
 * look up a frame's range in events_ and change nothing in the script, while Fire marks waiting
 * events as done in fired_. A bad value found below ReadScript throws a ScriptError, which
 * ReadScript turns into a one-line message, so callers get either a whole script or an error.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/data/Json.h"

namespace platform {

namespace {

using nlohmann::json;

// A problem found while reading the script: where (a JSON pointer) and what.
struct ScriptError {
    std::string path;
    std::string problem;
};

std::string Child(std::string path, std::string_view key) {
    AppendPointerToken(path, key);
    return path;
}
std::string Child(const std::string& path, size_t index) {
    return Child(path, std::to_string(index));
}

// Leaves the whole read at the first problem; ReadScript catches the ScriptError. Being noreturn,
// it lets the readers go on after a check as if the value had passed.
[[noreturn]] void Fail(const std::string& path, std::string problem) {
    throw ScriptError{path, std::move(problem)};
}

std::string Got(const json& value) {
    return std::string("got ") + value.type_name();
}

const json& ExpectArray(const json& value, const std::string& path, std::string_view of) {
    if (!value.is_array())
        Fail(path, "expected an array of " + std::string(of) + ", " + Got(value));
    return value;
}

// Returns a reference into the JSON value, not a copy, so it is good as long as the parsed
// document is.
const std::string& ExpectString(const json& value, const std::string& path, std::string_view what) {
    if (!value.is_string())
        Fail(path, "expected " + std::string(what) + " (a string), " + Got(value));
    return value.get_ref<const std::string&>();
}

float ExpectNumber(const json& value, const std::string& path, std::string_view what) {
    if (!value.is_number())
        Fail(path, "expected " + std::string(what) + " (a number), " + Got(value));
    double number = value.get<double>();
    // Checked as a double before the cast, because converting a value beyond float's range is
    // undefined: 1e39 is a fine double but above the float limit of about 3.4e38.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        Fail(path, std::string(what) + " " + value.dump() + " is out of range");
    return static_cast<float>(number);
}

int ReadFrame(const json& value, const std::string& path) {
    // Floats go first since is_number() accepts them too; 3.0 is refused here although its value
    // is whole.
    if (value.is_number_float()) Fail(path, "frame must be a whole number, got " + value.dump());
    if (!value.is_number()) Fail(path, "expected a frame number, " + Got(value));
    // The sign has to be settled before the unsigned read below, where -1 would turn into
    // 18446744073709551615 and be reported as too large.
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<int64_t>() < 0)
        Fail(path, "frame must not be negative, got " + value.dump());
    // With a 32-bit int, 2147483647 is the highest frame that passes, so the cast below keeps the
    // value.
    if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        Fail(path, "frame " + value.dump() + " is too large");
    return static_cast<int>(value.get<int64_t>());
}

// A list of names, each turned into its value by fromName; what names what
// (a button, a key) and expected lists the good ones for the error.
template <class T, class FromName>
std::vector<T> ReadNames(const json& value, const std::string& path, const std::string& what,
                         FromName fromName, const std::string& expected) {
    std::vector<T> values;
    const json& list = ExpectArray(value, path, what + " names");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = Child(path, i);
        const std::string& name = ExpectString(list[i], at, "a " + what + " name");
        std::optional<T> found = fromName(name);
        if (!found) Fail(at, "unknown " + what + " \"" + name + "\" (" + expected + ")");
        values.push_back(*found);
    }
    return values;
}

std::vector<Button> ReadButtons(const json& value, const std::string& path) {
    return ReadNames<Button>(value, path, "button", Input::ButtonFromName,
                             "expected Jump, Down or Shoot");
}

std::vector<Key> ReadKeys(const json& value, const std::string& path) {
    return ReadNames<Key>(value, path, "key", KeyFromName,
                          "key names are lower case: space, escape, r, left, f1 ...");
}

std::vector<PadButton> ReadPadButtons(const json& value, const std::string& path) {
    return ReadNames<PadButton>(value, path, "gamepad button", Input::PadButtonFromName,
                                "expected a, b, x, rightshoulder, start, up, down, left or right");
}

std::vector<std::pair<Axis, float>> ReadAxes(const json& value, const std::string& path) {
    if (!value.is_object()) Fail(path, "expected an object of axis values, " + Got(value));
    std::vector<std::pair<Axis, float>> axes;
    for (const auto& [name, axisValue] : value.items()) {
        std::string at = Child(path, name);
        auto axis = Input::AxisFromName(name);
        // The wheel is an axis to Input but has its own "wheel" field here, so its axis name is
        // refused like an unknown one.
        if (!axis || *axis == Axis::MouseScrollWheel)
            Fail(at, "unknown axis \"" + name +
                         "\" (expected Horizontal; the wheel is set with \"wheel\")");
        float number = ExpectNumber(axisValue, at, "an axis value");
        // Tested after the narrowing to float, so 1.00000001 has already become 1 and passes,
        // while 1.01 fails.
        if (number < -1 || number > 1)
            Fail(at, "axis value " + axisValue.dump() + " is outside -1..1");
        axes.emplace_back(*axis, number);
    }
    return axes;
}

std::vector<Vec2> ReadTouches(const json& value, const std::string& path) {
    std::vector<Vec2> touches;
    const json& list = ExpectArray(value, path, "touches");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = Child(path, i);
        const json& touch = list[i];
        if (!touch.is_array() || touch.size() != 2)
            Fail(at, "expected a touch as [x, y] in pixels, got " + touch.dump());
        touches.push_back(
            {ExpectNumber(touch[0], Child(at, 0), "x"), ExpectNumber(touch[1], Child(at, 1), "y")});
    }
    return touches;
}

// Needs a path and at least one bound. Bounds are inclusive and must hold together, as
// Condition::Holds tests them: x_at_least 40 with x_at_most 50 holds at x = 40 and at x = 50, but
// not at 51.
InputScript::Condition ReadCondition(const json& value, const std::string& path) {
    if (!value.is_object()) Fail(path, "expected a state to wait for, " + Got(value));
    InputScript::Condition c;
    for (const auto& [field, fieldValue] : value.items()) {
        std::string at = Child(path, field);
        if (field == "path") {
            c.path = ExpectString(fieldValue, at, "an object path");
            if (c.path.empty()) Fail(at, "the object path is empty");
            continue;
        }
        std::optional<float>* bound = field == "x_at_least"   ? &c.xAtLeast
                                      : field == "x_at_most"  ? &c.xAtMost
                                      : field == "y_at_least" ? &c.yAtLeast
                                      : field == "y_at_most"  ? &c.yAtMost
                                                              : nullptr;
        if (!bound)
            Fail(at, "unknown field \"" + field +
                         "\" of a state (expected path, x_at_least, x_at_most, y_at_least, "
                         "y_at_most)");
        *bound = ExpectNumber(fieldValue, at, "a position in world units");
    }
    // An empty path was refused in the loop, so an empty one here means the field was absent.
    if (c.path.empty()) Fail(path, "missing \"path\" (the object whose state to wait for)");
    if (!c.xAtLeast && !c.xAtMost && !c.yAtLeast && !c.yAtMost)
        Fail(path, "nothing to wait for (give x_at_least, x_at_most, y_at_least or y_at_most)");
    return c;
}

InputScript::Event ReadEvent(const json& value, const std::string& path) {
    if (!value.is_object()) Fail(path, "expected an event object, " + Got(value));
    // Either field will do and both may stand together: "frame" alone fixes the frame, "when"
    // alone can fire from frame 0, the default of Event::frame, and with both the frame is the
    // earliest one.
    if (!value.contains("frame") && !value.contains("when"))
        Fail(path, "missing \"frame\" (or \"when\")");
    InputScript::Event event;
    for (const auto& [field, fieldValue] : value.items()) {
        std::string at = Child(path, field);
        if (field == "frame")
            event.frame = ReadFrame(fieldValue, at);
        else if (field == "when")
            event.when = ReadCondition(fieldValue, at);
        else if (field == "axis")
            event.axes = ReadAxes(fieldValue, at);
        else if (field == "press")
            event.press = ReadButtons(fieldValue, at);
        else if (field == "release")
            event.release = ReadButtons(fieldValue, at);
        else if (field == "keys_down")
            event.keysDown = ReadKeys(fieldValue, at);
        else if (field == "keys_up")
            event.keysUp = ReadKeys(fieldValue, at);
        else if (field == "pad_down")
            event.padDown = ReadPadButtons(fieldValue, at);
        else if (field == "pad_up")
            event.padUp = ReadPadButtons(fieldValue, at);
        else if (field == "click") {
            event.click = ExpectString(fieldValue, at, "a button path");
            if (event.click->empty()) Fail(at, "the button path is empty");
        } else if (field == "wheel")
            event.wheel = ExpectNumber(fieldValue, at, "a wheel amount");
        else if (field == "touches")
            event.touches = ReadTouches(fieldValue, at);
        else if (field == "focus_lost") {
            if (!fieldValue.is_boolean()) Fail(at, "expected true or false, " + Got(fieldValue));
            event.focusLost = fieldValue.get<bool>();
        } else
            Fail(
                at,
                "unknown event field \"" + field +
                    "\" (expected frame, when, axis, press, release, keys_down, keys_up, pad_down, "
                    "pad_up, click, "
                    "wheel, touches, focus_lost)");
    }
    return event;
}

// The events of a parsed script, or one line "<name>: <JSON path>: <problem>".
std::variant<std::vector<InputScript::Event>, std::string> ReadScript(const json& root,
                                                                      const std::string& name) {
    std::vector<InputScript::Event> script;
    try {
        if (!root.is_object()) Fail("/", "expected an object with \"events\", " + Got(root));
        for (const auto& [field, value] : root.items())
            if (field != "events")
                Fail(Child("", field), "unknown field \"" + field + "\" (expected \"events\")");
        // operator[] on a const json requires the key to exist, so this check must stay ahead of
        // the lookup.
        if (!root.contains("events")) Fail("/", "missing \"events\"");
        const json& events = ExpectArray(root["events"], "/events", "events");
        script.reserve(events.size());
        for (size_t i = 0; i < events.size(); ++i)
            script.push_back(ReadEvent(events[i], Child("/events", i)));
    } catch (const ScriptError& error) {
        // For example "run.json: /events/2/frame: frame must not be negative, got -1".
        return OneLine(name + ": " + error.path + ": " + error.problem);
    }
    return script;
}

}  // namespace

std::variant<InputScript, std::string> InputScript::FromString(std::string_view text,
                                                               std::string_view nameForErrors) {
    std::string name(nameForErrors);
    json root;
    if (std::string error = ParseJson(text, name, root); !error.empty()) return error;
    return FromEvents(ReadScript(root, name));
}

std::variant<InputScript, std::string> InputScript::Load(const std::string& path) {
    json root;
    if (std::string error = ParseJsonFile(path, root); !error.empty()) return error;
    return FromEvents(ReadScript(root, path));
}

std::variant<InputScript, std::string> InputScript::FromEvents(
    std::variant<std::vector<Event>, std::string> read) {
    if (auto* error = std::get_if<std::string>(&read)) return std::move(*error);
    InputScript script;
    // An event with a condition goes to waits_ even when it has a frame too, so Apply and ClicksAt
    // do not see it and Fire hands it out.
    for (Event& event : std::get<std::vector<Event>>(read))
        (event.when ? script.waits_ : script.events_).push_back(std::move(event));
    // fired_ runs parallel to waits_, one flag an entry, so this has to follow the loop that fills
    // waits_.
    script.fired_.assign(script.waits_.size(), false);
    // FrameRange's binary search needs this order, and the sort must be stable to keep events of
    // the same frame in file order.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

// Half-open index range of the events at exactly this frame. With frames 0, 3, 3, 7 it gives {1,
// 3} for frame 3 and the empty {3, 3} for frame 5.
std::pair<size_t, size_t> InputScript::FrameRange(int frame) const {
    auto byFrame = [](const Event& event, int f) { return event.frame < f; };
    auto first = std::lower_bound(events_.begin(), events_.end(), frame, byFrame);
    auto last = first;
    while (last != events_.end() && last->frame == frame) ++last;
    return {static_cast<size_t>(first - events_.begin()),
            static_cast<size_t>(last - events_.begin())};
}

// Returns pointers into waits_, which does not change after loading, so they last until this
// script is moved, assigned to or destroyed. The caller has to act on them: the events are marked
// as fired here, yet neither applied nor clicked, and a later call will not return them.
std::vector<const InputScript::Event*> InputScript::Fire(
    int frame, const std::function<bool(const std::string&, Vec2&)>& position) {
    std::vector<const Event*> due;
    for (size_t i = 0; i < waits_.size(); ++i) {
        if (fired_[i] || waits_[i].frame > frame) continue;
        Vec2 at;
        // A missing object just leaves the event waiting, and the lookup is tried again at the
        // next call.
        if (!position(waits_[i].when->path, at) || !waits_[i].when->Holds(at)) continue;
        fired_[i] = true;
        due.push_back(&waits_[i]);
    }
    return due;
}

void InputScript::Apply(int frame, Input& input) const {
    auto [first, last] = FrameRange(frame);
    for (size_t i = first; i < last; ++i) ApplyEvent(events_[i], input);
}

// Sets what the event mentions and leaves the rest of Input alone. event.click is not handled
// here: ClicksAt reports it for events tied to a frame, and for fired ones the caller can read it
// from the event.
void InputScript::ApplyEvent(const Event& event, Input& input) {
    {
        for (auto [axis, value] : event.axes) input.SetAxis(axis, InputSource::Script, value);
        for (Button button : event.press) input.SetButton(button, InputSource::Script, true);
        for (Button button : event.release) input.SetButton(button, InputSource::Script, false);
        for (Key key : event.keysDown) input.SetKey(key, true, InputSource::Script);
        for (Key key : event.keysUp) input.SetKey(key, false, InputSource::Script);
        for (PadButton button : event.padDown)
            input.SetPadButton(button, true, InputSource::Script);
        for (PadButton button : event.padUp) input.SetPadButton(button, false, InputSource::Script);
        if (event.wheel) input.AddWheel(*event.wheel);
        // A list that is present but empty is still sent, which lifts the touches; no list leaves
        // them as they are.
        if (event.touches) input.SetTouches(*event.touches);
        if (event.focusLost) input.SetFocusLost();
    }
}

std::vector<std::string> InputScript::ClicksAt(int frame) const {
    std::vector<std::string> clicks;
    auto [first, last] = FrameRange(frame);
    for (size_t i = first; i < last; ++i)
        if (events_[i].click) clicks.push_back(*events_[i].click);
    return clicks;
}

}  // namespace platform
