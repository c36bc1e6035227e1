/*
 * Turns changes of the object's x into reports: each physics step compares x with the last one
 * stored and hands the difference to the subscribers. OnStart stores the starting x, so the first
 * report holds only movement made since then.
 */
#include "camera/ParallaxCamera.h"

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodecs.h"

namespace varnok {

using namespace platform;

void CameraTranslateEvent::Add(ObjectRef owner, Handler handler) {
    subscribers_.push_back({owner, std::move(handler)});
}

// Dead owners are erased before the loop, never inside it, so the indexes stay valid. The owner is
// tested again before each call because an earlier handler in the same pass may have removed it.
void CameraTranslateEvent::Invoke(float deltaMovement) {
    std::erase_if(subscribers_, [](const Subscriber& s) { return !s.owner; });
    // By index: a handler may subscribe another one, which hears the next report.
    for (size_t i = 0, count = subscribers_.size(); i < count; ++i)
        if (subscribers_[i].owner) subscribers_[i].handler(deltaMovement);
}

void ParallaxCamera::OnStart() {
    oldPosition = GetTransform().Position().x;
}

void ParallaxCamera::OnPhysicsStep() {
    float x = GetTransform().Position().x;
    if (x == oldPosition) return;
    // Old less new: a camera going from 3 to 5 reports -2.
    if (!onCameraTranslate.Empty()) onCameraTranslate.Invoke(oldPosition - x);
    oldPosition = x;
}

void ParallaxCamera::Declare(Declaration<ParallaxCamera>& d) {
    d.State("onCameraTranslate", &ParallaxCamera::onCameraTranslate)
        .State("oldPosition", &ParallaxCamera::oldPosition);
}

VARNOK_COMPONENT(ParallaxCamera);

}  // namespace varnok

namespace platform {

// Load fails for whatever value is given and leaves the event untouched.
bool FieldCodec<varnok::CameraTranslateEvent>::Load(const nlohmann::json&,
                                                    varnok::CameraTranslateEvent&,
                                                    LoadContext& ctx) {
    ctx.Error("subscribers are added while the game runs, not authored");
    return false;
}

nlohmann::json FieldCodec<varnok::CameraTranslateEvent>::Dump(
    const varnok::CameraTranslateEvent& v) {
    return v.Count();
}

VARNOK_FIELD_CODEC_DEFINE(varnok::CameraTranslateEvent)

}  // namespace platform
