/*
 * Keeps a clock's start value, label and running time.
 */
#pragma once

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// A count-up display of game seconds.
class FinishedTimer : public platform::Component {
public:
    float startingTime = 10;  // seconds
    platform::ComponentRef<platform::ui::Text> countdownText;

    // Counting begins at startingTime, not zero: from 10, the clock stands at 12.5 after 2.5
    // seconds.
    void OnStart() override { currentTime = startingTime; }
    void OnFrame() override;
    static void Declare(platform::Declaration<FinishedTimer>& d);

private:
    float currentTime = 0;
};

}  // namespace varnok
