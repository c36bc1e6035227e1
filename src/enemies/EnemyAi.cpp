#include "enemies/EnemyAi.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace varnok {

using namespace platform;

void EnemyAi::OnFrame() {
    Transform& t = GetTransform();
    Vec3 ahead = t.Rotation().Rotate({speed * Time().deltaTime, 0, 0});
    t.Translate({ahead.x, ahead.y});
    SceneObject* probe = groundDetection.Get();
    if (!probe) return;
    if (Physics().Raycast(probe->GetTransform().Position(), {0, -1}, distance)) return;
    // Half a turn about y: a smaller angle would squeeze the walker seen from the
    // front and send it off at a slant instead of back the way it came.
    t.SetRotation(Quat::FromEuler({0, movingRight ? 180.0f : 0.0f, 0}));
    movingRight = !movingRight;
}

void EnemyAi::Declare(Declaration<EnemyAi>& d) {
    d.Field("speed", &EnemyAi::speed)
        .Field("distance", &EnemyAi::distance)
        .State("movingRight", &EnemyAi::movingRight)
        .Field("groundDetection", &EnemyAi::groundDetection);
}

VARNOK_COMPONENT(EnemyAi);

}  // namespace varnok
