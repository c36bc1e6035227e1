#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// A homing missile driven by forces: every physics step it turns its nose (its
// own right axis) towards the player, thrusts along it, damps its sideways drift
// and keeps below its top speed. It only steers; contacts and its end belong to
// the other components of its object.
class Missle : public platform::Component {
public:
    platform::ObjectRef target;  // the object tagged "Player", found on creation and on start
    float Speed = 0;             // top speed, world units per second
    float Acceleration = 0;      // thrust force along the nose
    float RotationControl =
        0;  // degrees per second when the target is at a right angle to the nose

    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    static void Declare(platform::Declaration<Missle>& d);

private:
    void FindTarget();

    platform::ComponentRef<platform::Rigidbody2D> rb;
    float MovY = 0;  // kept with the others; no step uses it
    float MovX = 1;  // thrust factor
};

}  // namespace varnok
