#pragma once

#include <string>

#include "platform/core/Declaration.h"

namespace varnok {

// A menu button's way to another screen: loads the named scene in place of this
// one, and play runs again if the scene left was paused.
class SceneSwitch : public platform::Component {
public:
    void Open(const std::string& sceneName);
    static void Declare(platform::Declaration<SceneSwitch>& d);
};

}  // namespace varnok
