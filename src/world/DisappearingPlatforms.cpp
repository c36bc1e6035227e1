/*
 * Caches the sprite and collider on start, then runs a single sequence that lowers the sprite's
 * alpha in steps and switches the collider off partway through. The references are resolved again
 * after each wait in the loop and before the last write, so the sequence ends early if a component
 * it needs has gone meanwhile.
 */
#include "world/DisappearingPlatforms.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void DisappearingPlatforms::OnStart() {
    mSpriteRenderer = GetComponent<SpriteRenderer>();
    mPolygonShape = GetComponent<Collider2D>();
    StartSequence("StartDisappear");
}

Sequence DisappearingPlatforms::StartDisappear() {
    SpriteRenderer* sprite = mSpriteRenderer.Get();
    if (!sprite) co_return;
    const Color remembered = sprite->color;
    bool shapeOff = false;
    float elapsed = 0;
    while (elapsed < mTimePerCycle) {
        sprite = mSpriteRenderer.Get();
        if (!sprite) co_return;
        // With a cycle of 2 and a step of 0.5, alpha takes the values 1, 0.75, 0.5 and 0.25. The
        // loop ends when elapsed reaches 2, so the final 0 is written after it.
        float alpha = 1 - elapsed / mTimePerCycle;
        sprite->color = {remembered.r, remembered.g, remembered.b, alpha};
        // The comparison is strict: in that example a threshold of 0.5 keeps the shape on at 0.5
        // and turns it off at 0.25.
        if (alpha < mThresholdRigid && !shapeOff) {
            Collider2D* shape = mPolygonShape.Get();
            if (!shape) co_return;
            shape->SetEnabled(false);
            shapeOff = true;
        }
        co_await WaitGameSeconds(mTimeBetweenCalls);
        elapsed += mTimeBetweenCalls;
    }
    sprite = mSpriteRenderer.Get();
    if (!sprite) co_return;
    sprite->color = {remembered.r, remembered.g, remembered.b, 0};
    co_await WaitFrames(1);
}

void DisappearingPlatforms::Declare(Declaration<DisappearingPlatforms>& d) {
    d.State("mSpriteRenderer", &DisappearingPlatforms::mSpriteRenderer)
        .State("mPolygonShape", &DisappearingPlatforms::mPolygonShape)
        .Field("mTimeBetweenCalls", &DisappearingPlatforms::mTimeBetweenCalls)
        .Field("mTimePerCycle", &DisappearingPlatforms::mTimePerCycle)
        .Field("mThresholdRigid", &DisappearingPlatforms::mThresholdRigid)
        .Operation("StartDisappear", &DisappearingPlatforms::StartDisappear);
}

VARNOK_COMPONENT(DisappearingPlatforms);

}  // namespace varnok
