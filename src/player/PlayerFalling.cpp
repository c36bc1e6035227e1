/*
 * Watches a body's vertical speed and shows the game-over panel once it drops too fast. OnFrame
 * compares and stores the result in Falling, then calls doSomethingWhenFalling, which is also
 * offered as an operation of its own.
 */
#include "player/PlayerFalling.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace varnok {

using namespace platform;

void PlayerFalling::OnFrame() {
    Rigidbody2D* body = rb.Get();
    if (!body) return;
    // Downward speed is negative: at a threshold of -10, a speed of -12 counts as falling, while
    // exactly -10 does not.
    Falling = body->Velocity().y < FallingThreshold;
    // While time is stopped the body keeps its speed, so this repeats every frame.
    if (Falling) doSomethingWhenFalling();
}

void PlayerFalling::doSomethingWhenFalling() {
    // The chain stops at the first switch that fails, and time then keeps running.
    if (!SetActive(UiController, false) || !SetActive(gameOver, true) || !SetActive(pauseButton, false) ||
        !SetActive(Menu, false))
        return;
    Scene().SetTimeScale(0);
    Ui().SetCursorVisible(true);
}

void PlayerFalling::Declare(Declaration<PlayerFalling>& d) {
    d.Field("rb", &PlayerFalling::rb)
        .Field("FallingThreshold", &PlayerFalling::FallingThreshold)
        .State("Falling", &PlayerFalling::Falling)
        .Field("gameOver", &PlayerFalling::gameOver)
        .Field("UiController", &PlayerFalling::UiController)
        .Field("Menu", &PlayerFalling::Menu)
        .Field("pauseButton", &PlayerFalling::pauseButton)
        .Operation("doSomethingWhenFalling", &PlayerFalling::doSomethingWhenFalling);
}

VARNOK_COMPONENT(PlayerFalling);

}  // namespace varnok
