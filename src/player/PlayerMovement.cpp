/*
 * Turns input into running and jumping. The physics step tests the ground, sets the running speed
 * from PlayerStats and turns the figure round; the frame step then uses that ground result to
 * refill the jump count and answer the jump keys. Without a PlayerStats instance the running
 * stops, but jumping still works.
 */
#include "player/PlayerMovement.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsSystem.h"
#include "player/PlayerStats.h"

namespace varnok {

using namespace platform;

void PlayerMovement::OnStart() {
    extraJumps = extraJumpsValue;
    rb = GetComponent<Rigidbody2D>();
    // Entering a level always resumes game time.
    Scene().SetTimeScale(1);
    anim = GetComponent<Animator>();
}

void PlayerMovement::OnPhysicsStep() {
    SceneObject* feet = groundCheck.Get();
    if (!feet) return;
    // Components move before the physics engine does, so the first ground test
    // after a jump still finds the feet on the ground: that refunds the jump.
    isGrounded =
        Physics().OverlapCircle(feet->GetTransform().Position(), checkRadius, whatIsGround);
    moveInput = Input().GetAxis(Axis::Horizontal);
    PlayerStats* stats = PlayerStats::instance.Get();
    Rigidbody2D* body = rb.Get();
    if (!stats || !body) return;
    // Only the horizontal speed is replaced, so jumps and falls carry on. With speed 5 and the
    // stick at -0.5 it becomes -2.5.
    body->SetVelocity({moveInput * stats->speed, body->Velocity().y});
    if (Animator* a = anim.Get()) a->SetBool("isRunning", moveInput != 0);
    // A centred stick matches neither case, so a standing player keeps his last facing.
    if ((moveInput > 0 && !facingRight) || (moveInput < 0 && facingRight)) {
        Flip();
        CreateDust();
    }
}

void PlayerMovement::OnFrame() {
    Rigidbody2D* body = rb.Get();
    if (isGrounded) {
        // The refill comes before the jump test: with extraJumpsValue 2, a jump in this frame
        // leaves 1.
        extraJumps = extraJumpsValue;
        if (Animator* a = anim.Get()) a->SetBool("isJumping", false);
    }
    if (Input().GetButtonDown(Button::Jump) && extraJumps >= 1) {
        Jump();
    } else if (Input().GetKeyDown(Key::Space) &&
               Input().GetBindings().ActionOf(Key::Space) == Action::Jump && extraJumps == 0 &&
               isGrounded && body) {  // Space, while it is a jump key
        // The count was just refilled on the ground, so 0 here means extraJumpsValue is 0. This
        // jump takes nothing from the count and plays no dust or sound.
        body->SetVelocity({0, jumpForce});
    }
    if (Input().GetButtonDown(Button::Down) && body) body->AddForce({0, -100});
}

void PlayerMovement::Jump() {
    Rigidbody2D* body = rb.Get();
    if (!body) return;
    // The old vertical speed is replaced, not added to, so a jump while falling rises as fast as
    // one from the ground. The sideways speed returns with the next physics step.
    body->SetVelocity({0, jumpForce});
    ParticleSystem* puff = dust.Get();
    if (!puff) return;
    puff->Play();
    AudioSource* sound = jumpSound.Get();
    if (!sound) return;
    sound->Play();
    if (Animator* a = anim.Get()) a->SetBool("isJumping", true);
    --extraJumps;
}

void PlayerMovement::SetMoveSpeed(float newSpeedAdjustment) {
    // Adjustments add up in the shared stats: 5 plus 2 gives 7, and a later -2 brings back 5.
    if (PlayerStats* stats = PlayerStats::instance.Get()) stats->speed += newSpeedAdjustment;
}

void PlayerMovement::SetJumpBoost(int newExtraJumpValue) {
    // This raises the refill, not the current count, so a boost taken in the air counts from the
    // next grounded frame.
    extraJumpsValue += newExtraJumpValue;
}

void PlayerMovement::Flip() {
    if (ParticleSystem* puff = dust.Get()) puff->Play();
    // The flag and the mirrored scale must change together, because the physics step compares only
    // the flag with the stick.
    facingRight = !facingRight;
    Vec3 scale = GetTransform().LocalScale();
    GetTransform().SetLocalScale({-scale.x, scale.y, scale.z});
}

void PlayerMovement::CreateDust() {
    if (ParticleSystem* puff = dust.Get()) puff->Play();
}

void PlayerMovement::Declare(Declaration<PlayerMovement>& d) {
    d.Field("dust", &PlayerMovement::dust)
        .Field("jumpForce", &PlayerMovement::jumpForce)
        .State("moveInput", &PlayerMovement::moveInput)
        .State("facingRight", &PlayerMovement::facingRight)
        .State("isGrounded", &PlayerMovement::isGrounded)
        .Field("groundCheck", &PlayerMovement::groundCheck)
        .Field("checkRadius", &PlayerMovement::checkRadius)
        .Field("whatIsGround", &PlayerMovement::whatIsGround)
        .State("rb", &PlayerMovement::rb)
        .State("extraJumps", &PlayerMovement::extraJumps)
        .Field("extraJumpsValue", &PlayerMovement::extraJumpsValue)
        .State("anim", &PlayerMovement::anim)
        .Field("jumpSound", &PlayerMovement::jumpSound)
        .Operation("SetMoveSpeed", &PlayerMovement::SetMoveSpeed)
        .Operation("SetJumpBoost", &PlayerMovement::SetJumpBoost)
        .Operation("Flip", &PlayerMovement::Flip)
        .Operation("CreateDust", &PlayerMovement::CreateDust);
}

VARNOK_COMPONENT(PlayerMovement);

}  // namespace varnok
