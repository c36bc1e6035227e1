#pragma once

#include "progress/HudCounter.h"

namespace varnok {

// The score: one point for every hit an enemy takes.
class ScoreCounter : public HudCounter {
public:
    static int scoreValue;  // the class-wide copy of "ScoreValue"

    ScoreCounter();
    static void Declare(platform::Declaration<ScoreCounter>& d);
};

}  // namespace varnok
