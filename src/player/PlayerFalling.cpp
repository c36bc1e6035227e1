/*
 * Watches a body's vertical speed and ends the game on a fall, while each physics step notes the
 * latest safe spot to return to. ReturnToSafeGround uses that spot once per fall; it leaves time
 * and the panels alone, so its caller has to restore them, as HeartSystem::Respawn does.
 */
#include "player/PlayerFalling.h"

#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"
#include "player/SafeGround.h"

namespace varnok {

using namespace platform;

void PlayerFalling::OnFrame() {
    Rigidbody2D* body = rb.Get();
    if (!body) return;
    Falling = body->Velocity().y < FallingThreshold;
    // While time is stopped the body keeps its speed, so this repeats every frame.
    if (Falling) doSomethingWhenFalling();
}

bool PlayerFalling::SafeUnder(Vec2 feet) {
    for (float side : {-safeMargin, 0.0f, safeMargin}) {
        // Each ray starts 0.25 above the feet and is 0.5 long, so it ends 0.25 below them. With
        // feet at x 10 and a margin of 1.5, the rays stand at 8.5, 10 and 11.5.
        std::optional<RaycastHit> hit =
            Physics().Raycast({feet.x + side, feet.y + 0.25f}, {0, -1}, 0.5f, safeGround);
        if (!hit || !hit->object || !hit->object->GetComponentInParent<SafeGround>()) return false;
    }
    return true;
}

void PlayerFalling::OnPhysicsStep() {
    Rigidbody2D* body = rb.Get();
    // A body at the top of a jump is also nearly still vertically, so the rays must still find
    // ground close below.
    if (!body || safeGround.bits == 0 || std::fabs(body->Velocity().y) > 0.01f) return;
    Vec2 feet = body->Object().GetTransform().Position();
    if (!SafeUnder(feet)) return;
    safePosition = feet;
    hasSafeGround = true;
}

void PlayerFalling::doSomethingWhenFalling() {
    // Set before the panels, so a failed switch does not block the later return.
    fell = true;
    if (!SetActive(UiController, false) || !SetActive(gameOver, true) ||
        !SetActive(pauseButton, false) || !SetActive(Menu, false))
        return;
    Scene().SetTimeScale(0);
    Ui().SetCursorVisible(true);
}

bool PlayerFalling::ReturnToSafeGround() {
    Rigidbody2D* body = rb.Get();
    if (!fell || !hasSafeGround || !body) return false;
    fell = false;
    Falling = false;
    body->Object().GetTransform().SetPosition(safePosition);
    // A kept falling speed would end the game again on the next frame.
    body->SetVelocity({0, 0});
    return true;
}

void PlayerFalling::Declare(Declaration<PlayerFalling>& d) {
    d.Field("rb", &PlayerFalling::rb)
        .Field("FallingThreshold", &PlayerFalling::FallingThreshold)
        .State("Falling", &PlayerFalling::Falling)
        .Field("gameOver", &PlayerFalling::gameOver)
        .Field("UiController", &PlayerFalling::UiController)
        .Field("Menu", &PlayerFalling::Menu)
        .Field("pauseButton", &PlayerFalling::pauseButton)
        .Field("safeGround", &PlayerFalling::safeGround)
        .Field("safeMargin", &PlayerFalling::safeMargin)
        .State("fell", &PlayerFalling::fell)
        .State("hasSafeGround", &PlayerFalling::hasSafeGround)
        .State("safePosition", &PlayerFalling::safePosition)
        .Operation("doSomethingWhenFalling", &PlayerFalling::doSomethingWhenFalling);
}

VARNOK_COMPONENT(PlayerFalling);

}  // namespace varnok
