#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"

namespace varnok {

// Runs on the stick, jumps with counted air jumps and a keyboard ground jump,
// pushes down, turns round by mirroring, and puffs dust.
class PlayerMovement : public platform::Component {
public:
    platform::ComponentRef<platform::ParticleSystem> dust;
    float jumpForce = 0;  // upward speed a jump gives, units per second
    platform::ObjectRef groundCheck;
    float checkRadius = 0;
    platform::LayerMask whatIsGround;
    int extraJumpsValue = 0;  // jumps granted on every frame that starts on the ground
    platform::ComponentRef<platform::AudioSource> jumpSound;

    void SetMoveSpeed(float newSpeedAdjustment);
    void SetJumpBoost(int newExtraJumpValue);
    void Flip();
    void CreateDust();

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<PlayerMovement>& d);

private:
    void Jump();

    float moveInput = 0;
    bool facingRight = true;
    bool isGrounded = false;
    platform::ComponentRef<platform::Rigidbody2D> rb;
    int extraJumps = 0;
    platform::ComponentRef<platform::Animator> anim;
};

}  // namespace varnok
