#pragma once

#include "platform/core/Math.h"
#include "platform/render/RenderTypes.h"

namespace platform {

// Where a UI element sits: anchors are fractions of the parent (0,0 top-left, 1,1
// bottom-right); offsets are reference pixels added to the anchor points. With equal
// anchors the element keeps its size and follows that point; with spread anchors it
// stretches with the parent.
struct UiRect {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 offsetMin, offsetMax;  // reference pixels from anchorMin's and anchorMax's points
    constexpr bool operator==(const UiRect&) const = default;

    // An element of size reference pixels whose pivot (fraction of itself) sits at
    // position reference pixels from the anchor point.
    static UiRect Anchored(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
        Vec2 min = position - Vec2{pivot.x * size.x, pivot.y * size.y};
        return UiRect{anchor, anchor, min, min + size};
    }
    static UiRect Stretched(Vec2 anchorMin, Vec2 anchorMax, Vec2 insetMin = {},
                            Vec2 insetMax = {}) {
        return UiRect{anchorMin, anchorMax, insetMin, -insetMax};
    }
};

// Maps layouts authored at a reference resolution to any output size. The scale blends
// between matching the width (match 0) and the height (match 1), geometrically, so a
// layout neither overflows a narrow screen nor shrinks away on a wide one.
class UiLayout {
public:
    explicit UiLayout(SizePixels reference = {1280, 720}, float matchWidthOrHeight = 0.5f);

    void SetScreen(SizePixels screen);
    SizePixels Screen() const { return screen_; }
    float Scale() const { return scale_; }  // output pixels per reference pixel

    RectPixels Place(const UiRect& rect) const;  // in the whole screen
    RectPixels Place(const UiRect& rect, const RectPixels& parent) const;

private:
    SizePixels reference_;
    float match_;
    SizePixels screen_;
    float scale_ = 1;
};

}  // namespace platform
