#pragma once

#include <functional>
#include <vector>

#include "platform/core/Declaration.h"

namespace varnok {

// Subscribers told of a horizontal camera movement. Each belongs to an object;
// a subscriber whose object is gone is no longer called.
class CameraTranslateEvent {
public:
    using Handler = std::function<void(float deltaMovement)>;

    void Add(platform::ObjectRef owner, Handler handler);
    void Invoke(float deltaMovement);
    bool Empty() const { return subscribers_.empty(); }
    size_t Count() const { return subscribers_.size(); }

private:
    struct Subscriber {
        platform::ObjectRef owner;
        Handler handler;
    };
    std::vector<Subscriber> subscribers_;
};

// Reports every horizontal movement of its object (the camera) to its subscribers.
class ParallaxCamera : public platform::Component {
public:
    CameraTranslateEvent onCameraTranslate;

    void OnStart() override;
    void OnPhysicsStep() override;
    static void Declare(platform::Declaration<ParallaxCamera>& d);

private:
    float oldPosition = 0;  // the camera's x at the last report
};

}  // namespace varnok

namespace platform {

// Dumped as the number of subscribers; never authored.
template <>
struct FieldCodec<varnok::CameraTranslateEvent> {
    static bool Load(const nlohmann::json& j, varnok::CameraTranslateEvent& v, LoadContext& ctx);
    static nlohmann::json Dump(const varnok::CameraTranslateEvent& v);
};
VARNOK_FIELD_CODEC(varnok::CameraTranslateEvent);

}  // namespace platform
