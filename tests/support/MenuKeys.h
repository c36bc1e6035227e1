#pragma once

#include <sstream>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "support/Harness.h"

namespace testing_support {

inline platform::UiSystem& Ui(Harness& h) {
    return *h.engine->GetServices().ui;
}

// The path of the control with the focus, "" for none.
inline std::string FocusedPath(Harness& h) {
    platform::SceneObject* o = Ui(h).Focused();
    return o ? o->Path() : "";
}

// Taps each key of the list, one a frame and the release in the next: a key name
// ("down", "return"), or "pad:" and a gamepad button ("pad:b").
inline void Keys(Harness& h, const std::string& keys) {
    using namespace platform;
    std::istringstream list(keys);
    for (std::string key; list >> key;) {
        if (key.rfind("pad:", 0) == 0) {
            PadButton pad = *Input::PadButtonFromName(key.substr(4));
            h.Queue([pad](Input& i) { i.SetPadButton(pad, true, InputSource::Script); });
            h.RunFrames(1);
            h.Queue([pad](Input& i) { i.SetPadButton(pad, false, InputSource::Script); });
        } else {
            h.PressKey(*KeyFromName(key));
            h.RunFrames(1);
            h.ReleaseKey(*KeyFromName(key));
        }
        h.RunFrames(1);
    }
}

}  // namespace testing_support
