/*
 * Registers the panel's three authored fields with the scene data; lastFocus_ stays out, being
 * run-time state only.
 */
#include "platform/ui/Panel.h"

#include "platform/core/FieldCodecs.h"

namespace platform::ui {

void Panel::Declare(Declaration<Panel>& d) {
    d.Field("firstSelected", &Panel::firstSelected)
        .Field("cancelButton", &Panel::cancelButton)
        .Field("wholeScene", &Panel::wholeScene);
}

VARNOK_COMPONENT(Panel);

}  // namespace platform::ui
