#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The boss's reward: the player's touch adds amount coins to the purse and
// removes the pickup at once. The level's coin copy and the store both take the
// whole amount, so they agree afterwards.
class Boss_Coin : public platform::Component {
public:
    int amount = 0;

    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<Boss_Coin>& d);

private:
    bool taken = false;  // a second contact in the same frame pays nothing
};

}  // namespace varnok
