#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Makes the game aim at the display's own refresh rate.
class TargetFps : public platform::Component {
public:
    void OnStart() override;
    static void Declare(platform::Declaration<TargetFps>&) {}
};

}  // namespace varnok
