#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

// Fades from the level's start, from alpha 1 to 0 over mTimePerCycle, one step
// every mTimeBetweenCalls; once alpha drops below mThresholdRigid its shape goes
// off. It never comes back.
class DisappearingPlatforms : public platform::Component {
public:
    float mTimeBetweenCalls = 0;  // game seconds per fade step
    float mTimePerCycle = 0;      // game seconds of the whole fade
    float mThresholdRigid = 0;    // alpha below which the shape goes off

    void OnStart() override;
    platform::Sequence StartDisappear();
    static void Declare(platform::Declaration<DisappearingPlatforms>& d);

private:
    platform::ComponentRef<platform::SpriteRenderer> mSpriteRenderer;
    platform::ComponentRef<platform::Collider2D> mPolygonShape;
};

}  // namespace varnok
