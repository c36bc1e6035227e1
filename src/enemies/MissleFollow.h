#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// A homing missile at a constant speed: every physics step it turns its nose (its
// own up axis) towards the object named "Varnok" and flies exactly along it. It
// only steers; contacts and its end belong to the other components of its object.
class MissleFollow : public platform::Component {
public:
    platform::ObjectRef target;  // the active object named "Varnok" when the missile is made
    platform::ComponentRef<platform::Rigidbody2D> rb;
    float angleChangingSpeed =
        90;                    // degrees per second when the target is at a right angle to the nose
    float movementSpeed = 10;  // world units per second

    void OnCreate() override;
    void OnPhysicsStep() override;
    static void Declare(platform::Declaration<MissleFollow>& d);
};

}  // namespace varnok
