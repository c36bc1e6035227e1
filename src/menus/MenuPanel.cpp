#include "menus/MenuPanel.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void MenuPanel::Declare(Declaration<MenuPanel>& d) {
    d.Field("panel", &MenuPanel::panel).Operation("Show", &MenuPanel::Show).Operation("Hide", &MenuPanel::Hide);
}

VARNOK_COMPONENT(MenuPanel);

}  // namespace varnok
