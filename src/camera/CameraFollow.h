#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// Follows a target with a dead zone: the camera stays still while the target
// moves inside a box round the view's centre, and chases it once it leaves,
// never slower than the target itself. When the target is switched off (a level
// arms one of several player objects of the same name), the active object of
// that name is followed instead.
class CameraFollow : public platform::Component {
public:
    platform::ObjectRef followObject;
    platform::Vec2 followOffset;  // margin taken off the half view, world units
    float speed = 5;              // least follow speed, units per second

    platform::Vec3 calculateThreshold() const;

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;  // the dead zone's outline, while debug drawing is on
    static void Declare(platform::Declaration<CameraFollow>& d);

private:
    platform::Vec2 threshold;
    platform::SceneObject* Target();

    platform::ComponentRef<platform::Rigidbody2D> rb;
    platform::ObjectRef following;  // followObject, or the active object of its name
};

}  // namespace varnok
