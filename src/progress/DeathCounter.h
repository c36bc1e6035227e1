#pragma once

#include "progress/HudCounter.h"

namespace varnok {

// Deaths over all play; the hearts raise its copy.
class DeathCounter : public HudCounter {
public:
    static int numberOfDeaths;  // the class-wide copy of "NumberOfDeaths"

    DeathCounter();
    static void Declare(platform::Declaration<DeathCounter>& d);
};

}  // namespace varnok
