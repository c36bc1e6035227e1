/*
 * Converts an element's anchors, pivot, position and size into the layout's placement, and marks
 * the layout dirty when the element comes or goes.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

platform::UiRect UiRect::Placement() const {
    // Pivot [1, 0], position [-20, 20] and size [80, 80] give offsets from [-100, 20] to [-20,
    // 100].
    Vec2 offsetMin = anchoredPosition - Vec2{pivot.x * size.x, pivot.y * size.y};
    return platform::UiRect{anchorMin, anchorMax, offsetMin, offsetMin + size};
}

void UiRect::SetFillShare(float share) {
    // With anchorMin.x 0.2, a share of 0.5 gives 0.6.
    anchorMax.x = anchorMin.x + (1 - anchorMin.x) * std::clamp(share, 0.0f, 1.0f);
}

namespace {
void RelayOut(const Component& rect) {
    if (UiSystem* ui = rect.Scene().GetServices().ui) ui->MarkLayoutDirty();
}
}  // namespace

void UiRect::OnEnable() {
    RelayOut(*this);
}
void UiRect::OnDisable() {
    RelayOut(*this);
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
