#pragma once

#include "platform/core/Declaration.h"

namespace app {

// The sample scene's one behaviour: counts its runs in the settings store and
// wanders by a seeded random step each second, so a run shows the store, the
// random numbers and the sequences at work.
class SampleCounter : public platform::Component {
public:
    std::string key = "SampleRuns";
    float stepSeconds = 1;  // game seconds between random steps
    int runs = 0;
    int steps = 0;

    void OnStart() override;
    platform::Sequence Wander();

    static void Declare(platform::Declaration<SampleCounter>& d);
};

}  // namespace app
