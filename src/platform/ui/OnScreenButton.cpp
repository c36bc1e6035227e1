/*
 * Declares the on-screen button's authored fields and its held state, and converts its virtual
 * button to and from a name in JSON. Load and Dump both use Input's names, so a dumped button can
 * be loaded again.
 */
#include "platform/ui/OnScreenButton.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"

namespace platform::ui {

void OnScreenButton::Declare(Declaration<OnScreenButton>& d) {
    d.Field("button", &OnScreenButton::button)
        .Field("pressedColor", &OnScreenButton::pressedColor)
        .Field("pressedPicture", &OnScreenButton::pressedPicture)
        .State("held", &OnScreenButton::held_);
}

VARNOK_COMPONENT(OnScreenButton);

}  // namespace platform::ui

namespace platform {

bool FieldCodec<ui::VirtualButton>::Load(const nlohmann::json& j, ui::VirtualButton& v,
                                         LoadContext& ctx) {
    // A value that is not a string and an unknown name both end as nullopt and share one error,
    // which leaves v unchanged.
    std::optional<Button> button =
        j.is_string() ? Input::ButtonFromName(j.get<std::string>()) : std::nullopt;
    if (!button) {
        ctx.Error("expected one of \"Jump\", \"Down\", \"Shoot\", found " + j.dump());
        return false;
    }
    v.button = *button;
    return true;
}

nlohmann::json FieldCodec<ui::VirtualButton>::Dump(const ui::VirtualButton& v) {
    return std::string(Input::ButtonName(v.button));
}

VARNOK_FIELD_CODEC_DEFINE(ui::VirtualButton)

}  // namespace platform
