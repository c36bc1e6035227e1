/*
 * Loads a stored count into the copy held by reference and redraws the label from it, so a raise
 * made elsewhere shows at the next redraw.
 */
#include "progress/HudCounter.h"

#include "platform/store/SettingsStore.h"

namespace varnok {

void HudCounter::OnCreate() {
    copy_ = Store().GetInt(key_, 0);
    loaded_ = copy_;
}

void HudCounter::OnStart() {
    label = GetComponent<platform::ui::Text>();
}

void HudCounter::OnFrame() {
    platform::ui::Text* text = label.Get();
    if (!text) return;
    text->text = prefix_ + std::to_string(copy_);
}

}  // namespace varnok
