#include "platform/ui/UiRect.h"

#include "platform/core/FieldCodecs.h"

namespace platform::ui {

platform::UiRect UiRect::Placement() const {
    Vec2 offsetMin = anchoredPosition - Vec2{pivot.x * size.x, pivot.y * size.y};
    return platform::UiRect{anchorMin, anchorMax, offsetMin, offsetMin + size};
}

void UiRect::Declare(Declaration<UiRect>& d) {
    d.Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("anchoredPosition", &UiRect::anchoredPosition)
        .Field("size", &UiRect::size);
}

VARNOK_COMPONENT(UiRect);

}  // namespace platform::ui
