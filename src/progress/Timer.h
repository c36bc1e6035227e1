#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// A countdown that ends the game: at 0 time stops, the game-over screen shows and
// the on-screen controls go.
class Timer : public platform::Component {
public:
    float startingTime = 10;  // seconds
    platform::ComponentRef<platform::ui::Text> countdownText;
    platform::ObjectRef gameOverScreen;
    platform::ComponentRef<platform::AudioSource> gameOverSound;
    platform::ObjectRef uiController;

    void OnStart() override;
    void OnFrame() override;
    static void Declare(platform::Declaration<Timer>& d);

private:
    float currentTime = 0;
    bool expired = false;  // the game-over sound plays once, at expiry
};

}  // namespace varnok
