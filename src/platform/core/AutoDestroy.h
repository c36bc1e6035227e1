#pragma once

#include "platform/core/Declaration.h"

namespace platform {

// Removes its object a number of game seconds after it starts (effects, simple shots).
class AutoDestroy : public Component {
public:
    float lifetime = 1;  // game seconds

    void OnStart() override;
    static void Declare(Declaration<AutoDestroy>& d);
};

}  // namespace platform
