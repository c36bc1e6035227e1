#include "world/Sign.h"

#include "platform/core/FieldCodecs.h"
#include "platform/input/BindingNames.h"

namespace varnok {

using namespace platform;

void Sign::OnTriggerBegin(SceneObject& other) {
    if (!other.CompareTag("Player")) return;
    if (inside++ == 0) Show();
}

void Sign::OnTriggerEnd(SceneObject& other) {
    if (!other.CompareTag("Player") || inside == 0) return;
    if (--inside == 0) Hide();
}

void Sign::OnFrame() {
    if (inside > 0) Show();
}

void Sign::OnDisable() {
    if (inside > 0) Hide();
    inside = 0;
}

void Sign::Show() {
    FillBindingNames(text, Input(), shown);
    if (ui::Text* written = label.Get(); written && written->text != shown) written->text = shown;
    if (SceneObject* shownPanel = panel.Get(); shownPanel && !shownPanel->ActiveSelf())
        shownPanel->SetActive(true);
}

void Sign::Hide() {
    ui::Text* written = label.Get();
    if (written && written->text != shown) return;  // another sign has the panel now
    SetActive(panel, false);
}

void Sign::Declare(Declaration<Sign>& d) {
    d.Field("text", &Sign::text).Field("panel", &Sign::panel).Field("label", &Sign::label);
}

VARNOK_COMPONENT(Sign);

}  // namespace varnok
