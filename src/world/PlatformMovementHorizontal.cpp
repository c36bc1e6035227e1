/*
 * Moves its object back and forth between two marker objects at a set speed. OnStart picks the
 * first target, and OnFrame turns the object round when it stands on a marker, then steps it
 * towards nextPos, which holds the target between frames.
 */
#include "world/PlatformMovementHorizontal.h"

#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"

namespace varnok {

using namespace platform;

namespace {
float DistanceSquared(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
bool SamePlace(Vec3 a, Vec3 b) {
    // The limit applies to the squared distance, so places less than 0.00001 units apart count as
    // the same.
    return DistanceSquared(a, b) < 1e-10f;
}
}  // namespace

void PlatformMovementHorizontal::OnStart() {
    if (SceneObject* start = startPos.Get())
        nextPos = start->GetTransform().WorldPosition3();
    else
        nextPos = GetTransform().WorldPosition3();
}

void PlatformMovementHorizontal::OnFrame() {
    SceneObject* a = pos1.Get();
    SceneObject* b = pos2.Get();
    if (!a || !b) return;
    Vec3 p1 = a->GetTransform().WorldPosition3();
    Vec3 p2 = b->GetTransform().WorldPosition3();
    if (RenderSystem* rendering = Scene().GetServices().rendering)
        rendering->DebugLine(p1.XY(), p2.XY(), {1, 0.85f, 0.2f, 1});

    Vec3 here = GetTransform().WorldPosition3();
    if (SamePlace(here, p1)) nextPos = p2;
    if (SamePlace(here, p2)) nextPos = p1;
    float step = speed * Time().deltaTime;
    float left = std::sqrt(DistanceSquared(nextPos, here));
    // The last step lands on the target instead of passing it, so the next frame can recognise the
    // marker. With 3 units left and a step of 0.5, the object covers a sixth of the way. A
    // distance of zero must not reach the division.
    Vec3 to = left <= step || left == 0 ? nextPos : here + (nextPos - here) * (step / left);
    GetTransform().SetPosition(to.XY());
}

void PlatformMovementHorizontal::Declare(Declaration<PlatformMovementHorizontal>& d) {
    d.Field("pos1", &PlatformMovementHorizontal::pos1)
        .Field("pos2", &PlatformMovementHorizontal::pos2)
        .Field("speed", &PlatformMovementHorizontal::speed)
        .Field("startPos", &PlatformMovementHorizontal::startPos)
        .State("nextPos", &PlatformMovementHorizontal::nextPos);
}

VARNOK_COMPONENT(PlatformMovementHorizontal);

}  // namespace varnok
