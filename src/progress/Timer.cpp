/*
 * Counts down by the frame time, rewrites the label and enters the game-over state once zero is
 * reached. The label has to be set, since a frame without one ends before the expiry test.
 */
#include "progress/Timer.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "progress/TimeText.h"

namespace varnok {

using namespace platform;

void Timer::OnStart() {
    currentTime = startingTime;
}

void Timer::OnFrame() {
    currentTime -= Time().deltaTime;
    ui::Text* label = countdownText.Get();
    if (!label) return;
    // The text is rounded but the test below is not: with 0.4 s left the label already reads "0s"
    // while the game still runs.
    label->text = RoundedText(currentTime) + "s";
    if (currentTime > 0) return;
    currentTime = 0;
    Scene().SetTimeScale(0);
    // If either switch fails, the frame ends before expired is set, so the sound still waits for a
    // frame in which both succeed.
    if (!SetActive(gameOverScreen, true) || !SetActive(uiController, false)) return;
    // Expiry repeats every frame while the timer still runs; its sound starts once.
    if (!expired)
        if (AudioSource* sound = gameOverSound.Get()) sound->Play();
    expired = true;
}

void Timer::Declare(Declaration<Timer>& d) {
    d.State("currentTime", &Timer::currentTime)
        .Field("startingTime", &Timer::startingTime)
        .Field("countdownText", &Timer::countdownText)
        .Field("gameOverScreen", &Timer::gameOverScreen)
        .Field("gameOverSound", &Timer::gameOverSound)
        .Field("uiController", &Timer::uiController)
        .State("expired", &Timer::expired);
}

VARNOK_COMPONENT(Timer);

}  // namespace varnok
