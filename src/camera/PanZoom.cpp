#include "camera/PanZoom.h"

#include <algorithm>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/OrthographicCamera.h"

namespace varnok {

using namespace platform;

namespace {
constexpr float kUnitsPerPixel = 0.01f;  // spreading the fingers by 100 pixels zooms in by one unit
}  // namespace

void PanZoom::zoom(float increment) {
    OrthographicCamera* camera = OrthographicCamera::Main(Scene());
    if (!camera) return;
    // Written so that limits authored the wrong way round still give one size.
    camera->orthographicSize =
        std::min(std::max(camera->orthographicSize - increment, zoomOutMin), zoomOutMax);
}

void PanZoom::OnFrame() {
    if (Input().TouchCount() == 2) {
        Touch first = Input().GetTouch(0), second = Input().GetTouch(1);
        float before =
            Distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
        float now = Distance(first.position, second.position);
        zoom((now - before) * kUnitsPerPixel);
    }
    // Every frame, so a size authored outside the limits is pulled inside at once.
    zoom(Input().GetAxis(Axis::MouseScrollWheel));
}

void PanZoom::Declare(Declaration<PanZoom>& d) {
    d.Field("zoomOutMin", &PanZoom::zoomOutMin).Field("zoomOutMax", &PanZoom::zoomOutMax);
}

VARNOK_COMPONENT(PanZoom);

}  // namespace varnok
