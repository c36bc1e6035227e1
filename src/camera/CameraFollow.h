#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// Follows a target with a dead zone: the camera stays still while the target
// moves inside a box round the view's centre, and chases it once it leaves,
// never slower than the target itself. When the target is switched off (a level
// arms one of several player objects of the same name), the active object of
// that name is followed instead. A level places the camera by placing its
// target: with `startAtTarget` the camera starts at the target's position plus
// `startOffset`, before anything reads where it is.
//
// With a look-ahead the dead zone slides towards the back of the run, so that a
// target running at full speed keeps `lookAhead` of the view's width ahead of
// it. The camera never shows past the level's bounds (see LevelBounds), so it
// stops at the bottom while the target falls out of the level.
class CameraFollow : public platform::Component {
public:
    platform::ObjectRef followObject;
    platform::Vec2 followOffset;  // margin taken off the half view, world units
    float speed = 5;              // least follow speed, units per second
    float lookAhead = 0;          // share of the view's width ahead of a running target; 0: none
    float lookAheadSpeed = 10;    // how fast the dead zone slides, units per second
    float runSpeed = 1;           // sideways speed of the target that sets the run's direction
    float jumpDistance = 3;       // a target moved further than this in one step was put there
    bool startAtTarget = false;   // the camera starts at the target plus startOffset
    platform::Vec2 startOffset;   // the camera's start less the target's, world units

    platform::Vec3 calculateThreshold() const;
    // At the next physics step the camera goes straight to the target (within the
    // bounds) instead of chasing it: after the target was put somewhere else. It
    // does so by itself when the target moved further than jumpDistance since its
    // start or its last step (a revive, a start from a checkpoint).
    void JumpToTarget() { jumpPending = true; }

    void OnCreate() override;  // with startAtTarget, goes to its start beside the target
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;  // the dead zone's outline, while debug drawing is on
    static void Declare(platform::Declaration<CameraFollow>& d);

private:
    platform::SceneObject* Target();
    float SlideLookAhead(float runVelocity);  // returns the slide of this step
    platform::Vec3 KeptInBounds(platform::Vec3 c) const;

    platform::Vec2 threshold;
    platform::ComponentRef<platform::Rigidbody2D> rb;
    platform::ObjectRef following;  // followObject, or the active object of its name
    float lookShift = 0;   // how far the dead zone has slid back, units (signed by the run)
    float fullShift = 0;   // the slide at full look-ahead, set on start
    int runDirection = 0;  // +1 right, -1 left, 0 not run yet
    bool hasBounds = false;
    platform::Vec2 boundsMin, boundsMax;
    bool jumpPending = false;
    platform::Vec2 lastTarget;  // the target's position at the last step
    bool hasLastTarget = false;
};

}  // namespace varnok
