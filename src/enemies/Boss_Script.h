#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Watches the boss: hides the flag on start and shows it on every frame once the
// boss object is gone (or was never set).
class Boss_Script : public platform::Component {
public:
    platform::ObjectRef boss;
    platform::ObjectRef flag;

    void OnStart() override { platform::SetActive(flag, false); }
    void OnFrame() override {
        if (!boss) platform::SetActive(flag, true);
    }
    static void Declare(platform::Declaration<Boss_Script>& d);
};

}  // namespace varnok
