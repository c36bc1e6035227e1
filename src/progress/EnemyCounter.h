#pragma once

#include "progress/HudCounter.h"

namespace varnok {

// Enemies killed; enemy health raises its copy.
class EnemyCounter : public HudCounter {
public:
    static int enemyCounter;  // the class-wide copy of "EnemyCounter"

    EnemyCounter();
    static void Declare(platform::Declaration<EnemyCounter>& d);
};

}  // namespace varnok
