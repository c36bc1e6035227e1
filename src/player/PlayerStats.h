#pragma once

#include "platform/core/Declaration.h"
#include "platform/core/References.h"

namespace varnok {

// The player's shared tuning: run speed and bullet damage, read through the one
// live instance.
class PlayerStats : public platform::Component {
public:
    static platform::ComponentRef<PlayerStats> instance;  // the first of the scene that made it

    float speed = 5;    // world units per second at full stick
    float damage = 10;  // per hit of a player bullet

    void OnCreate() override;
    static void Declare(platform::Declaration<PlayerStats>& d);
};

}  // namespace varnok
