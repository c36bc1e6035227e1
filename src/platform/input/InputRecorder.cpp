/*
 * Collects input changes as ready-made JSON text, one string an event, and joins them into a
 * document that can be written to disk. The observer methods turn a change into a "field": value
 * fragment, and Add stamps it with the current frame and appends it to events_. ToJson and
 * WriteFile read that list without clearing it, so a recording can be saved and then go on.
 */
#include "platform/input/InputRecorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

// Floats as JSON numbers that read back to the same float.
nlohmann::json Number(float value) {
    // 0.1f is written as 0.10000000149011612, the double it widens to, and narrowing that gives
    // 0.1f again.
    return static_cast<double>(value);
}

nlohmann::json Point(Vec2 p) {
    return nlohmann::json::array({Number(p.x), Number(p.y)});
}

}  // namespace

void InputRecorder::Add(const std::string& fieldAndValue) {
    // FramesBegun is a count while script frames start at 0, so with 1 frame begun the event gets
    // frame 0. The fragment goes in unescaped, so callers pass finished JSON.
    events_.push_back("{\"frame\": " + std::to_string(input_.FramesBegun() - 1) + ", " +
                      fieldAndValue + "}");
}

void InputRecorder::KeyChanged(Key key, bool down) {
    Add(std::string(down ? "\"keys_down\": [" : "\"keys_up\": [") +
        nlohmann::json(std::string(KeyName(key))).dump() + "]");
}

void InputRecorder::PadButtonChanged(PadButton button, bool down) {
    Add(std::string(down ? "\"pad_down\": [" : "\"pad_up\": [") +
        nlohmann::json(std::string(Input::PadButtonName(button))).dump() + "]");
}

void InputRecorder::PadAxisChanged(Axis axis, float value) {
    nlohmann::json axes{{std::string(Input::AxisName(axis)), Number(value)}};
    Add("\"pad_axis\": " + axes.dump());
}

void InputRecorder::WheelMoved(float notches) {
    Add("\"wheel\": " + Number(notches).dump());
}

void InputRecorder::TouchesChanged(const std::vector<Vec2>& positions) {
    nlohmann::json list = nlohmann::json::array();
    for (Vec2 p : positions) list.push_back(Point(p));
    Add("\"touches\": " + list.dump());
}

void InputRecorder::MouseChanged(bool held, Vec2 position) {
    Add("\"mouse\": " + (held ? Point(position).dump() : std::string("null")));
}

void InputRecorder::Tapped(Vec2 position) {
    Add("\"taps\": [" + Point(position).dump() + "]");
}

void InputRecorder::FocusLost() {
    Add("\"focus_lost\": true");
}

void InputRecorder::PadsChanged() {
    Add("\"pads_changed\": true");
}

std::string InputRecorder::ToJson(const std::string& session) const {
    std::string out = "{";
    if (!session.empty()) out += "\"session\": " + session + ",\n ";
    out += "\"events\": [\n";
    for (size_t i = 0; i < events_.size(); ++i)
        out += "  " + events_[i] + (i + 1 < events_.size() ? ",\n" : "\n");
    out += "]}\n";
    return out;
}

bool InputRecorder::WriteFile(const std::string& path, const std::string& session,
                              std::string* whyNot) const {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << ToJson(session);
        // Flushing here brings a write error out before the check; the scope then closes the file
        // ahead of the rename.
        out.flush();
        if (!out) {
            // errno is read before std::remove, which may change it.
            if (whyNot) *whyNot = std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (whyNot) *whyNot = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
