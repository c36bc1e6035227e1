#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// An arena's view: while the player stands in this trigger zone and `until`
// lives (the boss), the main camera stops following him and its `Camera` sits
// exactly over `view`, which glides at `speed` from where the camera was to
// `point` and rests there, so the whole fight stays in sight. Once the player
// leaves the zone or `until` is gone, the camera follows him again from there.
// `mainCamera` carries both a CameraFollow and a Camera whose target is `view`.
class CameraLock : public platform::Component {
public:
    platform::ObjectRef mainCamera;
    platform::ObjectRef view;
    platform::ObjectRef point;
    platform::ObjectRef until;  // empty: the zone alone decides
    float speed = 12;           // world units per second of the glide

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerBegin(platform::SceneObject& other) override;
    void OnTriggerEnd(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<CameraLock>& d);

private:
    void Engage(bool on);

    bool inside = false;   // the player is in the zone
    bool engaged = false;  // the camera sits over the view
};

}  // namespace varnok
