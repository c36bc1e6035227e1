/*
 * Fills the level-complete panel each time it is enabled. Name, coins and kills are written
 * independently of one another, while the time and the best time both need the time counter;
 * without it, neither is shown and no record is stored. Unset labels are skipped by the write
 * helper, so a missing label does not keep a record from being saved.
 */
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

void LevelSummary::OnEnable() {
    auto write = [](ComponentRef<ui::Text>& label, const std::string& text) {
        if (ui::Text* t = label.Get()) t->text = text;
    };
    write(levelName, LevelName(Scene().Build(), Scene().ActiveSceneIndex()));
    // What this visit gained; never below 0 (an advert's coins count, a purchase cannot happen
    // here).
    auto gained = [](const HudCounter* counter) {
        // A purse loaded at 40 and now at 47 gives "7"; one now at 35 gives "0" instead of "-5".
        return std::to_string(std::max(0, counter->Count() - counter->Loaded()));
    };
    if (const CoinManager* counter = coinCounter.Get()) write(coins, gained(counter));
    if (const EnemyCounter* counter = killCounter.Get()) write(kills, gained(counter));
    TimeTaken* taken = levelTime.Get();
    if (!taken) return;
    float seconds = taken->scoreValue;
    write(time, ClockText(seconds));
    const std::string key = keys::BestTime(Scene().ActiveSceneName());
    // Asked before SetFloat below creates the key. The default of 0 cannot stand for "no record",
    // since a positive time would never beat it.
    bool first = !Store().HasKey(key);
    float stored = Store().GetFloat(key, 0);
    // With 70.2 stored, a run of 65.9 is saved as the new best. If the panel is enabled again with
    // the same time, 65.9 is not below 65.9, so it reads "Best 1:05".
    if (first || seconds < stored) {
        Store().SetFloat(key, seconds);
        write(best, first ? "First finish!" : "New best time!");
    } else {
        write(best, "Best " + ClockText(stored));
    }
}

void LevelSummary::Declare(Declaration<LevelSummary>& d) {
    d.Field("levelTime", &LevelSummary::levelTime)
        .Field("coinCounter", &LevelSummary::coinCounter)
        .Field("killCounter", &LevelSummary::killCounter)
        .Field("levelName", &LevelSummary::levelName)
        .Field("time", &LevelSummary::time)
        .Field("coins", &LevelSummary::coins)
        .Field("kills", &LevelSummary::kills)
        .Field("best", &LevelSummary::best);
}

VARNOK_COMPONENT(LevelSummary);

}  // namespace varnok
