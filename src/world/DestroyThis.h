#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A timed clean-up: the object it sits on (with its children) is removed 60
// seconds of game time after it first becomes active, so spent things go. The
// clock stands still while the game is paused.
class DestroyThis : public platform::Component {
public:
    static constexpr float lifetime = 60;  // game seconds

    void OnStart() override;
    static void Declare(platform::Declaration<DestroyThis>& d);
};

}  // namespace varnok
