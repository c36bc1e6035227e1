#pragma once

namespace platform {

// Engine systems that take part in the frame without being components.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After the components' physics-step work: advance the bodies, let transforms
    // follow them and deliver the contacts found.
    virtual void PhysicsStep(float /*seconds*/) {}
    // Step 6 of the frame: draw the world, then the UI.
    virtual void Render() {}
    // Step 7, before queued destructions: end-of-frame work such as captures.
    virtual void EndOfFrame() {}
    // During the end-of-frame sweep, once the marked objects are switched off and
    // before they are freed: deliver what their leaving caused (contacts that end).
    virtual void BeforeSweep() {}
    // When a scene is made: the scene before is gone, the new one not yet awake.
    virtual void BetweenScenes() {}
};

}  // namespace platform
