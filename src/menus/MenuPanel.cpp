#include "menus/MenuPanel.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void MenuPanel::Switch(bool on) {
    if (panel.IsSet())
        platform::SetActive(panel, on);  // a panel that is gone: nothing to do
    else
        Object().SetActive(on);
}

void MenuPanel::Declare(Declaration<MenuPanel>& d) {
    d.Field("panel", &MenuPanel::panel)
        .Operation("Show", &MenuPanel::Show)
        .Operation("Hide", &MenuPanel::Hide);
}

VARNOK_COMPONENT(MenuPanel);

}  // namespace varnok
