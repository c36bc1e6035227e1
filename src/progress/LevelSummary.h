#pragma once

#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"
#include "progress/CoinManager.h"
#include "progress/EnemyCounter.h"
#include "progress/TimeTaken.h"

namespace varnok {

// The level-complete panel's account of the run: the level's name, the time it
// took (the HUD's TimeTaken), and the coins and kills gained since the HUD's
// counters were made as the level began. As
// the panel opens, the time is kept as the level's best when it beats the stored
// one (keys::BestTime).
class LevelSummary : public platform::Component {
public:
    platform::ComponentRef<TimeTaken> levelTime;
    platform::ComponentRef<CoinManager> coinCounter;
    platform::ComponentRef<EnemyCounter> killCounter;
    platform::ComponentRef<platform::ui::Text> levelName;
    platform::ComponentRef<platform::ui::Text> time;
    platform::ComponentRef<platform::ui::Text> coins;
    platform::ComponentRef<platform::ui::Text> kills;
    platform::ComponentRef<platform::ui::Text> best;

    void OnEnable() override;
    static void Declare(platform::Declaration<LevelSummary>& d);
};

}  // namespace varnok
