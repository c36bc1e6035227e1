#include "progress/LevelSummary.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "progress/BuildLevels.h"
#include "progress/TimeText.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void LevelSummary::OnCreate() {
    coinsAtStart = Store().GetInt(keys::NumberOfCoins, 0);
    killsAtStart = Store().GetInt(keys::EnemyCounter, 0);
}

void LevelSummary::OnEnable() {
    auto write = [](ComponentRef<ui::Text>& label, const std::string& text) {
        if (ui::Text* t = label.Get()) t->text = text;
    };
    write(levelName, LevelName(Scene().Build(), Scene().ActiveSceneIndex()));
    // A store cleared during the level gives no negative counts.
    write(coins, std::to_string(std::max(0, Store().GetInt(keys::NumberOfCoins, 0) - coinsAtStart)));
    write(kills, std::to_string(std::max(0, Store().GetInt(keys::EnemyCounter, 0) - killsAtStart)));
    TimeTaken* taken = levelTime.Get();
    if (!taken) return;
    float seconds = taken->scoreValue;
    write(time, ClockText(seconds));
    const std::string key = keys::BestTime(Scene().ActiveSceneName());
    bool first = !Store().HasKey(key);
    float stored = Store().GetFloat(key, 0);
    if (first || seconds < stored) {
        Store().SetFloat(key, seconds);
        write(best, first ? "First finish!" : "New best time!");
    } else {
        write(best, "Best " + ClockText(stored));
    }
}

void LevelSummary::Declare(Declaration<LevelSummary>& d) {
    d.Field("levelTime", &LevelSummary::levelTime)
        .Field("levelName", &LevelSummary::levelName)
        .Field("time", &LevelSummary::time)
        .Field("coins", &LevelSummary::coins)
        .Field("kills", &LevelSummary::kills)
        .Field("best", &LevelSummary::best)
        .State("coinsAtStart", &LevelSummary::coinsAtStart)
        .State("killsAtStart", &LevelSummary::killsAtStart);
}

VARNOK_COMPONENT(LevelSummary);

}  // namespace varnok
