/*
 * Moves a walker each frame and then probes for a wall from its new position. bIsGoingRight drives
 * the walk, the probe and the sprite alike, so a turn flips it and then calls Mirror to bring the
 * picture in line.
 */
#include "enemies/npcPatrol.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsSystem.h"

namespace varnok {

using namespace platform;

namespace {

constexpr float kProbeDrop = 0.25f;     // the probe runs this far below the walker's position
constexpr float kProbeLength = 0.075f;  // world units

}  // namespace

void npcPatrol::OnFrame() {
    // Along its own right axis: a rotated walker walks along its rotation.
    Vec3 right = GetTransform().Rotation().Rotate({bIsGoingRight ? 1.0f : -1.0f, 0, 0});
    float step = Time().deltaTime * mMovementSpeed;
    GetTransform().Translate(Vec2{right.x, right.y} * step);
    CheckForWalls();
}

void npcPatrol::CheckForWalls() {
    Vec2 dir{bIsGoingRight ? 1.0f : -1.0f, 0};
    Vec2 here = GetTransform().Position();
    // Going right from (0, 0) with mRaycastingDistance 1, the probe starts at (1, -0.25) and ends
    // at x 1.075. It follows the world's x axis even when the walker is rotated.
    Vec2 origin{here.x + dir.x * mRaycastingDistance, here.y - kProbeDrop};
    std::optional<RaycastHit> hit = Physics().Raycast(origin, dir, kProbeLength);
    // Only the reported hit counts: an object without the "Ground" tag does not turn the walker.
    if (!hit || !hit->object->CompareTag("Ground")) return;
    bIsGoingRight = !bIsGoingRight;
    Mirror();
}

void npcPatrol::Mirror() {
    if (SpriteRenderer* sprite = _mSpriteRenderer.Get()) sprite->flipX = bIsGoingRight;
}

void npcPatrol::Declare(Declaration<npcPatrol>& d) {
    d.Field("mRaycastingDistance", &npcPatrol::mRaycastingDistance)
        .Field("mMovementSpeed", &npcPatrol::mMovementSpeed)
        .Field("bIsGoingRight", &npcPatrol::bIsGoingRight)
        .Field("_mSpriteRenderer", &npcPatrol::_mSpriteRenderer)
        .State("anim", &npcPatrol::anim)
        .Operation("CheckForWalls", &npcPatrol::CheckForWalls);
}

VARNOK_COMPONENT(npcPatrol);

}  // namespace varnok
