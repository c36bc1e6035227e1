#pragma once

#include "platform/core/Declaration.h"
#include "platform/render/UiLayout.h"

namespace platform::ui {

// Where a UI element sits, in reference pixels (the layout is authored at
// 1280x720 and scaled to the window; see UiSystem). Coordinates have their origin
// at the parent's top-left corner with y down; anchors are fractions of the parent
// rect (the nearest ancestor with a UiRect, else the screen).
//
// The element spans its anchors' points plus `size`: with equal anchors it is
// exactly `size`; with spread anchors it stretches with the parent and `size`
// adds to (or, negative, takes from) that span. Its pivot (a fraction of itself)
// sits at `anchoredPosition` from the anchors' point lerped by the pivot.
//   Top-right pause button:  anchorMin = anchorMax = pivot = [1, 0], anchoredPosition [-20, 20],
//   size [80, 80] Full-screen panel:       anchorMin [0, 0], anchorMax [1, 1], size [0, 0]
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 size{100, 100};

    // The same placement as the renderer's layout value.
    platform::UiRect Placement() const;
    // A bar's fill: its right anchor moves from its left anchor (share 0) to the
    // parent's right edge (share 1); the share is clamped to 0..1.
    void SetFillShare(float share);

    // An element that comes or goes (created, destroyed, switched on or off with
    // its object or an ancestor) asks the UI for a fresh layout.
    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<UiRect>& d);
};

}  // namespace platform::ui
