#pragma once

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// A countdown that shows a screen at 0; the game goes on.
class TimeField : public platform::Component {
public:
    float startingTime = 10;  // seconds
    platform::ComponentRef<platform::ui::Text> countdownText;
    platform::ObjectRef gameOver;

    void OnStart() override { currentTime = startingTime; }
    void OnFrame() override;
    static void Declare(platform::Declaration<TimeField>& d);

private:
    float currentTime = 0;
};

}  // namespace varnok
