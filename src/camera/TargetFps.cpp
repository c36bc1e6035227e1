/*
 * Reads the display's refresh rate once, at start, and sets it as the target frame rate, if the
 * platform service exists.
 */
#include "camera/TargetFps.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/services/PlatformInfo.h"

namespace varnok {

void TargetFps::OnStart() {
    platform::PlatformInfo* info = Scene().GetServices().platform;
    if (info) info->SetTargetFrameRate(info->DisplayRefreshRate());
}

VARNOK_COMPONENT(TargetFps);

}  // namespace varnok
