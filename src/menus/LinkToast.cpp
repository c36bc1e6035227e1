/*
 * Opens an address through the scene's services and reports the result in a box that hides itself
 * again. Each Show starts a wait of its own, and the counter shown_ settles which of them may hide
 * the box.
 */
#include "menus/LinkToast.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/services/AddressOpener.h"

namespace varnok {

using namespace platform;

void LinkToast::Open(Component& from, const std::string& address) {
    if (address.empty()) return;
    bool opened = from.Scene().GetServices().addresses->Open(address);
    LinkToast* toast = from.Scene().FindComponent<LinkToast>();
    if (!toast) return;
    if (!opened)
        toast->Show("The page could not be opened");
    else if (address.rfind("market://", 0) == 0)
        toast->Show("Opened in the store");
    else
        toast->Show("Opened in your browser");
}

void LinkToast::OnStart() {
    SetActive(box, false);
}

void LinkToast::Show(const std::string& text) {
    if (ui::Text* t = label.Get()) t->text = text;
    if (!SetActive(box, true)) return;
    StartSequence(HideLater(++shown_));
}

Sequence LinkToast::HideLater(int shown) {
    co_await WaitRealSeconds(seconds);
    // With 2.5 seconds and a second toast 1 second after the first, the first wait holds 1 while
    // shown_ is 2, so the box stays until 3.5.
    if (shown == shown_) SetActive(box, false);
}

void LinkToast::Declare(Declaration<LinkToast>& d) {
    d.Field("box", &LinkToast::box)
        .Field("label", &LinkToast::label)
        .Field("seconds", &LinkToast::seconds);
}

VARNOK_COMPONENT(LinkToast);

}  // namespace varnok
