#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// A patrolling shooter on a physics body: walks at walkSpeed (its sign is the
// direction), turns where the ground ahead ends and at "Ground" walls it touches,
// and while the player is within range stands, faces him and fires a bullet
// every timeBTWShots. Its facing is the sign of its local scale x.
class AIPatrol : public platform::Component {
public:
    float walkSpeed = 0;     // speed factor: velocity = walkSpeed x the physics step length
    float range = 0;         // planar distance to the player that stops it to shoot, world units
    float timeBTWShots = 0;  // game seconds from the start of a shot to the bullet leaving
    float shootSpeed = 0;    // bullet speed factor, with walkSpeed and the physics step length
    bool mustPatrol = false;
    platform::ComponentRef<platform::Rigidbody2D> rb;
    platform::ObjectRef groundCheckPos;  // ahead of the feet, where ground is probed
    platform::LayerMask groundLayer;
    platform::ObjectRef shootPos;  // the muzzle
    platform::ObjectRef player;    // the object tagged "Player"
    platform::TemplateRef bullet;  // a template with a physics body

    void Patrol();
    void Flip();
    platform::Sequence Shoot();

    void OnCreate() override { FindPlayer(); }
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<AIPatrol>& d);

private:
    void FindPlayer();
    void SetAnimation(const char* parameter, bool value);

    float distToPlayer = 0;
    bool mustTurn = false;  // no ground at the probe point at the last physics step
    bool canShoot = false;  // no shot under way
    platform::ComponentRef<platform::Animator> anim;
};

}  // namespace varnok
