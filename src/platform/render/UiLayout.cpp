/*
 * Turns anchored rectangles in reference pixels into output pixels; SetScreen works out the one
 * scale that both Place overloads apply to offsets.
 */
#include "platform/render/UiLayout.h"

namespace platform {

UiLayout::UiLayout(SizePixels reference, float matchWidthOrHeight)
    : reference_{std::max(reference.width, 1), std::max(reference.height, 1)},
      match_(Clamp(matchWidthOrHeight, 0, 1)) {
    SetScreen(reference_);
}

void UiLayout::SetScreen(SizePixels screen) {
    // Sides of at least 1 keep the divisions and logarithms finite.
    screen_ = {std::max(screen.width, 1), std::max(screen.height, 1)};
    float byWidth = std::log2(static_cast<float>(screen_.width) / reference_.width);
    float byHeight = std::log2(static_cast<float>(screen_.height) / reference_.height);
    // Blending logarithms makes it geometric: 2560x720 against 1280x720 at match 0.5 blends 1 and
    // 0 to 0.5, a scale of about 1.41.
    scale_ = std::exp2(Lerp(byWidth, byHeight, match_));
}

RectPixels UiLayout::Place(const UiRect& rect) const {
    return Place(rect, RectPixels{0, 0, static_cast<float>(screen_.width),
                                  static_cast<float>(screen_.height)});
}

RectPixels UiLayout::Place(const UiRect& rect, const RectPixels& parent) const {
    // Only offsets are scaled, as the parent is already in output pixels.
    float x0 = parent.x + rect.anchorMin.x * parent.w + rect.offsetMin.x * scale_;
    float y0 = parent.y + rect.anchorMin.y * parent.h + rect.offsetMin.y * scale_;
    float x1 = parent.x + rect.anchorMax.x * parent.w + rect.offsetMax.x * scale_;
    float y1 = parent.y + rect.anchorMax.y * parent.h + rect.offsetMax.y * scale_;
    return RectPixels{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform
