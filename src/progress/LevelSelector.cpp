/*
 * Sets up the level buttons once, at start, from the highest open level in the store.
 */
#include "progress/LevelSelector.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/ui/BoundOperation.h"
#include "progress/BuildLevels.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void LevelSelector::OnStart() {
    int levelAt = Store().GetInt(keys::LevelAt, kFirstLevelIndex);
    for (size_t i = 0; i < lvlButtons.size(); ++i) {
        ui::Button* button = lvlButtons[i].Get();
        // An unset entry ends the loop, so the buttons after it keep the state the scene gave
        // them.
        if (!button) return;
        int level = static_cast<int>(i) + kFirstLevelIndex;
        // With levelAt 4, buttons 0 to 2 (indexes 2 to 4) are left as they are and button 3 (index
        // 5) is locked.
        if (level > levelAt) button->interactable = false;
        if (!IsLevel(Scene().Build(), level)) button->Object().SetActive(false);
    }
}

void LevelSelector::Declare(Declaration<LevelSelector>& d) { d.Field("lvlButtons", &LevelSelector::lvlButtons); }

VARNOK_COMPONENT(LevelSelector);

}  // namespace varnok
