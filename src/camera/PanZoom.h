#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Zooms the main camera by a two-finger pinch or the mouse wheel, within limits,
// by changing its orthographic size.
class PanZoom : public platform::Component {
public:
    float zoomOutMin = 1;  // closest zoom: smallest orthographic size, world units
    float zoomOutMax = 8;  // widest view: largest orthographic size, world units

    // Zooms in by increment units of orthographic size (negative zooms out).
    void zoom(float increment);

    void OnFrame() override;
    static void Declare(platform::Declaration<PanZoom>& d);
};

}  // namespace varnok
