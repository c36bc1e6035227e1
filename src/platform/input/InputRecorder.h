#pragma once

#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace platform {

// Records what the devices feed Input, by frame, as an input script that
// replays it (see InputScript: one change an event, in the order they came).
// Attach it with Input::SetObserver; the frame is the one Input is in.
class InputRecorder : public InputObserver {
public:
    explicit InputRecorder(const Input& input) : input_(input) {}

    // {"session": ..., "events": [...]}, one event a line; `session` is the
    // JSON of InputScript::SessionJson, or empty for none.
    std::string ToJson(const std::string& session = "") const;
    // Written whole to a file beside it and then moved over `path`, so a
    // recording is never half there; false with the reason when it cannot be.
    bool WriteFile(const std::string& path, const std::string& session, std::string* whyNot) const;
    size_t EventCount() const { return events_.size(); }

    void KeyChanged(Key key, bool down) override;
    void PadButtonChanged(PadButton button, bool down) override;
    void PadAxisChanged(Axis axis, float value) override;
    void WheelMoved(float notches) override;
    void TouchesChanged(const std::vector<Vec2>& positions) override;
    void MouseChanged(bool held, Vec2 position) override;
    void Tapped(Vec2 position) override;
    void FocusLost() override;
    void PadsChanged() override;

private:
    void Add(const std::string& fieldAndValue);  // `"field": value` of one event

    const Input& input_;
    std::vector<std::string> events_;
};

}  // namespace platform
