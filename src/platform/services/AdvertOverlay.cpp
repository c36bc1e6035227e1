/*
 * Stops the scene's time and blocks the game's input while an advert is up. Each frame Update must
 * come before HoldGame, which acts on the flags Update stored.
 */
#include "platform/services/AdvertOverlay.h"

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/services/LocalAdService.h"

namespace platform {

AdvertOverlay::AdvertOverlay(AdService& ads, LocalAdService* drawn, Scene& scene, Input& input)
    : ads_(ads), drawn_(drawn), scene_(scene), input_(input) {
    if (drawn_) drawn_->SetCoverHook([this](bool covering) { Cover(covering); });
}

AdvertOverlay::~AdvertOverlay() {
    // The hook captures this, so it must not outlive the overlay.
    if (drawn_) drawn_->SetCoverHook({});
}

void AdvertOverlay::Cover(bool covering) {
    if (covering) {
        // Remembers the running scale, so that a slowed game resumes slowed.
        timeScaleUnder_ = scene_.TimeScale();
        scene_.SetTimeScale(0);
    } else {
        scene_.SetTimeScale(timeScaleUnder_);
    }
}

bool AdvertOverlay::Update(float realSeconds) {
    // Lifts last frame's block before the service updates; HoldGame sets it again if needed.
    input_.SetBlocked(false);
    ads_.Update(realSeconds);
    covered_ = ads_.ShowingFullScreen();
    inputTaken_ = ads_.TakesInput();
    return !inputTaken_;
}

void AdvertOverlay::HoldGame() {
    input_.SetBlocked(inputTaken_);
    if (covered_ && scene_.TimeScale() != 0) {
        // Something set the time going under the advert (a scene that started): it goes on
        // afterwards.
        timeScaleUnder_ = scene_.TimeScale();
        scene_.SetTimeScale(0);
    }
}

void AdvertOverlay::Draw(Renderer& renderer) {
    if (drawn_) drawn_->Draw(renderer);
}

}  // namespace platform
