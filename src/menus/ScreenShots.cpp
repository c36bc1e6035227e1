#include "menus/ScreenShots.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/files/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"

namespace varnok {

using namespace platform;

std::string ScreenShots::FileName(const LocalDateTime& when) {
    char name[64];
    std::snprintf(name, sizeof name, "Screenshot%02d-%02d-%04d-%02d-%02d-%02d.png", when.day,
                  when.month, when.year, when.hour, when.minute, when.second);
    return name;
}

std::string ScreenShots::FreePath(const std::string& folder, const LocalDateTime& when) {
    const std::string base = folder + "/" + FileName(when);
    std::string path = base;
    for (int k = 2; requested.count(path) || DataFolder::IsRegularFile(path); ++k)
        path = base.substr(0, base.size() - 4) + "-" + std::to_string(k) + ".png";
    requested.insert(path);
    return path;
}

Sequence ScreenShots::CaptureIt() {
    Services& services = Scene().GetServices();
    if (!services.dataFolder || !services.rendering || !services.clock) {
        Log().Write("ScreenShot not taken: no data folder or no picture of the screen here");
        co_return;
    }
    // Shared with the capture's callback, which may outlive this sequence.
    auto saved = std::make_shared<std::optional<bool>>();
    services.rendering->CaptureToFile(
        FreePath(services.dataFolder->Path(), services.clock->LocalNow()),
        [saved](bool ok) { *saved = ok; });
    // Waits of frames, not of game time: a picture taken while paused completes.
    co_await WaitEndOfFrame();
    // The file may be written after the end-of-frame waits resume; then it is
    // known one frame later.
    if (!saved->has_value()) co_await WaitFrames(1);
    // A picture that could not be written is not reported as taken (the
    // capture has logged why).
    if (!saved->value_or(false)) co_return;
    if (AudioSource* sound = ShootSound.Get()) sound->Play();
    Log().Write("ScreenShot Captured");
}

void ScreenShots::OnFrame() {
    if (Input().GetActionDown(Action::Screenshot)) TakeAShot();
}

void ScreenShots::Declare(Declaration<ScreenShots>& d) {
    d.Field("ShootSound", &ScreenShots::ShootSound)
        .Operation("TakeAShot", &ScreenShots::TakeAShot)
        .Operation("CaptureIt", &ScreenShots::CaptureIt);
}

VARNOK_COMPONENT(ScreenShots);

}  // namespace varnok
