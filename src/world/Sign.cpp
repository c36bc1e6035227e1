/*
 * Shows one sign's text on a panel that other signs may share. Trigger contacts feed a count of
 * colliders: the first entry opens the panel and the last exit starts a timed hide. Ownership is
 * judged by text, so the panel counts as this sign's while the label still reads `shown`.
 */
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
    if (--inside > 0) return;
    if (lingerSeconds > 0) {
        lingering = true;
        StartSequence(HideLater(++leaves));
    } else {
        Hide();
    }
}

Sequence Sign::HideLater(int leave) {
    co_await WaitGameSeconds(lingerSeconds);
    // Leaving at 0 s and again at 1 s makes the first wait end at 2.5 s holding 1 against 2, so
    // the panel stays until 3.5 s.
    if (leave != leaves || inside > 0) co_return;
    if (lingering) Hide();
    lingering = false;
}

void Sign::OnFrame() {
    if (inside > 0 || lingering) Show();
}

void Sign::OnDisable() {
    if (inside > 0 || lingering) Hide();
    inside = 0;
    lingering = false;
}

void Sign::Show() {
    // Must run before `shown` is refilled, as it compares the label with what this sign last
    // wrote.
    if (ui::Text* written = label.Get();
        lingering && inside == 0 && written && written->text != shown) {
        lingering = false;  // another sign took the panel while this one lingered
        return;
    }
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
    d.Field("text", &Sign::text)
        .Field("panel", &Sign::panel)
        .Field("label", &Sign::label)
        .Field("lingerSeconds", &Sign::lingerSeconds);
}

VARNOK_COMPONENT(Sign);

}  // namespace varnok
