/*
 * Fills the level select once, at start, from the stored progress and the build's scene list. A
 * button's place in the list gives its build index, which decides whether it can be pressed,
 * whether it is shown and what its labels say.
 */
#include "progress/LevelSelector.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/ui/BoundOperation.h"
#include "platform/ui/Text.h"
#include "progress/BuildLevels.h"
#include "progress/TimeText.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void LevelSelector::OnStart() {
    int levelAt = Store().GetInt(keys::LevelAt, kFirstLevelIndex);
    for (size_t i = 0; i < lvlButtons.size(); ++i) {
        ui::Button* button = lvlButtons[i].Get();
        // An unset entry ends the pass, so the buttons after it keep the state they had.
        if (!button) return;
        int level = static_cast<int>(i) + kFirstLevelIndex;
        // With levelAt 4, entries 0 to 2 (build indexes 2 to 4) are left alone and entry 3 (index
        // 5) is locked.
        if (level > levelAt) button->interactable = false;
        // This test has to come before ShowLevel, which indexes the scene list with no range
        // check.
        if (!IsLevel(Scene().Build(), level)) {
            button->Object().SetActive(false);
            continue;
        }
        ShowLevel(*button, level);
    }
}

void LevelSelector::ShowLevel(ui::Button& button, int level) {
    SceneObject& o = button.Object();
    if (SceneObject* label = o.FindChild("Label"))
        if (auto* text = label->GetComponent<ui::Text>())
            text->text = std::to_string(level - kFirstLevelIndex + 1) + ". " +
                         LevelName(Scene().Build(), level);
    SceneObject* best = o.FindChild("Best");
    auto* text = best ? best->GetComponent<ui::Text>() : nullptr;
    if (!text) return;
    const std::string key = keys::BestTime(Scene().Build().scenes[level]);
    text->text =
        Store().HasKey(key) ? "Best " + ClockText(Store().GetFloat(key, 0)) : "Not finished yet";
}

void LevelSelector::Declare(Declaration<LevelSelector>& d) {
    d.Field("lvlButtons", &LevelSelector::lvlButtons);
}

VARNOK_COMPONENT(LevelSelector);

}  // namespace varnok
