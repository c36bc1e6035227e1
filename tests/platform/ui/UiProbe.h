#pragma once

#include <string>
#include <vector>

#include "platform/core/Declaration.h"

namespace uitest {

// Records the operations the UI calls on it, and what the input says each frame.
class UiProbe : public platform::Component {
public:
    std::vector<std::string> calls;  // "Hit", "Level 3", "Volume 0.5", "Named menu"
    std::string label;               // object path of a Text the probe rewrites every frame
    std::string labelText;
    int jumpDowns = 0, jumpFrames = 0;
    float horizontal = 0;

    void Hit() { calls.push_back("Hit"); }
    void Level(int level) { calls.push_back("Level " + std::to_string(level)); }
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
    void Named(const std::string& s) { calls.push_back("Named " + s); }
    void HideCursor();
    void OnFrame() override;

    static void Declare(platform::Declaration<UiProbe>& d);
};

}  // namespace uitest
