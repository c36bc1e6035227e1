/*
 * Moves the camera after a target in physics steps, using a dead zone that can slide against the
 * run. OnStart fixes the zone's size, the full slide and the level's bounds. Each step then finds
 * the target, checks for a jump, slides the zone, and moves the view towards a goal kept inside
 * the bounds. Target, rb and following change together, and lookShift carries the slide from step
 * to step.
 */
#include "camera/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "world/LevelBounds.h"

namespace varnok {

using namespace platform;

namespace {

// Half the visible width and height of the main camera now, world units.
Vec2 HalfView(const Component& self) {
    // orthographicSize is half the height: size 5 on a 1920 by 1080 output gives about 8.9 by 5.
    // Without a main camera the result is zero, which calculateThreshold tests for.
    const OrthographicCamera* camera = OrthographicCamera::Main(self.Scene());
    if (!camera) return {};
    SizePixels viewport = self.Renderer().OutputSize();
    // A zero height would divide by zero, so 16:9 stands in for it.
    float aspect = viewport.height > 0 ? float(viewport.width) / float(viewport.height) : 16.0f / 9;
    return {camera->orthographicSize * aspect, camera->orthographicSize};
}

// Keeps a view's centre on [low + half, high - half]; a view wider than that is centred.
float Clamp(float centre, float low, float high, float half) {
    // Bounds 0 to 100 with half 9 keep the centre within 9 to 91; bounds 0 to 12 give 6. Without
    // this case std::clamp would get a lower limit above the upper one, which is undefined.
    if (high - low <= 2 * half) return (low + high) / 2;
    return std::clamp(centre, low + half, high - half);
}

}  // namespace

Vec3 CameraFollow::calculateThreshold() const {
    Vec2 half = HalfView(*this);
    if (half.y == 0) return {};
    return {half.x - followOffset.x, half.y - followOffset.y, 0};
}

void CameraFollow::OnCreate() {
    if (!startAtTarget) return;
    if (SceneObject* target = followObject.Get())
        GetTransform().SetPosition(target->GetTransform().Position() + startOffset);
}

void CameraFollow::OnStart() {
    Vec3 t = calculateThreshold();
    // With half a view of 9, a threshold of 6 and lookAhead 0.6, the slide below is 0.2 * 9 + 6 =
    // 7.8. The view's centre then runs 1.8 ahead of the target, leaving 10.8 of the 18 visible
    // units in front: 0.6.
    threshold = {t.x, t.y};
    // Running at full speed the target rides the front of the slid zone:
    // half view - threshold + slide ahead of it, which is lookAhead of the width.
    if (lookAhead > 0)
        fullShift = std::max(0.0f, (2 * lookAhead - 1) * HalfView(*this).x + threshold.x);
    if (std::optional<LevelBounds::Box> box = LevelBounds::Of(Scene())) {
        hasBounds = true;
        boundsMin = box->min;
        boundsMax = box->max;
    }
    if (SceneObject* target = Target()) {
        // Set here so that a target moved between the start and the first step is already noticed
        // as a jump.
        lastTarget = target->GetTransform().Position();
        hasLastTarget = true;
    }
}

SceneObject* CameraFollow::Target() {
    SceneObject* current = following.Get();
    // An active target is kept without a search; once it is switched off, the choice starts again
    // from followObject.
    if (current && current->ActiveInHierarchy()) return current;
    SceneObject* authored = followObject.Get();
    if (!authored) return nullptr;
    SceneObject* target = authored->ActiveInHierarchy() ? authored : Scene().Find(authored->name);
    // With no active namesake the authored object is followed even though it is off.
    if (!target) target = authored;
    if (target != current) {
        following = target;
        // The body has to be looked up with each change of target, or the follow speed would come
        // from the old one.
        rb = target->GetComponent<Rigidbody2D>();
    }
    return target;
}

float CameraFollow::SlideLookAhead(float runVelocity) {
    if (fullShift <= 0) return 0;
    // Below runSpeed the last direction stays, so a target that stops keeps its look-ahead instead
    // of having the view drift back.
    if (std::fabs(runVelocity) >= runSpeed) runDirection = runVelocity > 0 ? 1 : -1;
    float wanted = float(runDirection) * fullShift;
    // At speed 10 and steps of 0.02 s the zone slides 0.2 a step, so a turn from 7.8 to -7.8 takes
    // 78 steps.
    float most = lookAheadSpeed * Time().deltaTime;
    float slide = std::clamp(wanted - lookShift, -most, most);
    lookShift += slide;
    return std::fabs(slide);
}

Vec3 CameraFollow::KeptInBounds(Vec3 c) const {
    if (!hasBounds) return c;
    Vec2 half = HalfView(*this);
    return {Clamp(c.x, boundsMin.x, boundsMax.x, half.x),
            Clamp(c.y, boundsMin.y, boundsMax.y, half.y), c.z};
}

void CameraFollow::OnPhysicsStep() {
    SceneObject* target = Target();
    if (!target) return;
    Vec2 p = target->GetTransform().Position();
    // Compared before lastTarget is overwritten below.
    if (hasLastTarget && (p - lastTarget).Length() > jumpDistance) JumpToTarget();
    lastTarget = p;
    hasLastTarget = true;
    // The view's world position (under a parent too), with the camera's own depth.
    const Vec2 world = GetTransform().Position();
    Vec3 c{world.x, world.y, GetTransform().LocalPosition().z};
    auto moveTo = [this](Vec3 to) { GetTransform().SetPosition({to.x, to.y}); };
    Rigidbody2D* body = rb.Get();
    if (!body) return;  // the follow speed needs the target's body
    Vec2 velocity = body->Velocity();
    // Must run before lookShift is read for ahead, so the goal uses this step's slide.
    float slide = SlideLookAhead(velocity.x);
    // The dead zone's centre sits lookShift behind the view's centre.
    float ahead = p.x + lookShift;
    if (jumpPending) {
        // The view a run gives: the target at the front of the slid dead zone.
        jumpPending = false;
        // For a target at x 20 running right, with slide 7.8 and threshold 6, the view goes to
        // 21.8, where a steady run would have it, so no chase follows. Before the first run
        // direction and slide are 0, and the target is centred.
        moveTo(KeptInBounds({ahead - float(runDirection) * threshold.x, p.y, c.z}));
        return;
    }
    // Each axis decides alone: inside the zone it keeps the camera's own coordinate, at the edge
    // or beyond it aims for the target. The chase ends as soon as the target is inside again, so a
    // running target rides the edge.
    Vec3 goal = KeptInBounds({std::fabs(c.x - ahead) >= threshold.x ? ahead : c.x,
                              std::fabs(c.y - p.y) >= threshold.y ? p.y : c.y, c.z});
    float targetSpeed = velocity.Length();
    // The slide's speed is added because the zone moves on top of the target: at 8 units per
    // second with a slide of 0.2 in 0.02 s, the camera may move at 18.
    float followSpeed = (targetSpeed > speed ? targetSpeed : speed) + slide / Time().deltaTime;
    Vec3 toGoal = goal - c;
    float distance = std::sqrt(toGoal.x * toGoal.x + toGoal.y * toGoal.y + toGoal.z * toGoal.z);
    float step = followSpeed * Time().deltaTime;
    // Lands on the goal when one step reaches it, so it never overshoots. The result is clamped
    // again because c itself may lie outside the bounds, as the start position is not clamped.
    moveTo(KeptInBounds(distance <= step || distance == 0 ? goal : c + toGoal * (step / distance)));
}

void CameraFollow::OnFrame() {
    RenderSystem* rendering = Scene().GetServices().rendering;
    if (!rendering || !rendering->DebugDrawing()) return;
    Vec3 half = calculateThreshold();
    // Drawn where OnPhysicsStep tests it: lookShift to the back of the view's centre, reaching the
    // threshold to each side.
    Vec2 centre = GetTransform().Position() - Vec2{lookShift, 0};
    rendering->DrawDebugBox(centre, {2 * half.x, 2 * half.y}, {0.2f, 0.4f, 1, 1});
}

void CameraFollow::Declare(Declaration<CameraFollow>& d) {
    d.Field("followObject", &CameraFollow::followObject)
        .Field("followOffset", &CameraFollow::followOffset)
        .Field("speed", &CameraFollow::speed)
        .Field("lookAhead", &CameraFollow::lookAhead)
        .Field("lookAheadSpeed", &CameraFollow::lookAheadSpeed)
        .Field("runSpeed", &CameraFollow::runSpeed)
        .Field("jumpDistance", &CameraFollow::jumpDistance)
        .Field("startAtTarget", &CameraFollow::startAtTarget)
        .Field("startOffset", &CameraFollow::startOffset)
        .State("threshold", &CameraFollow::threshold)
        .State("rb", &CameraFollow::rb)
        .State("following", &CameraFollow::following)
        .State("lookShift", &CameraFollow::lookShift)
        .State("fullShift", &CameraFollow::fullShift)
        .State("runDirection", &CameraFollow::runDirection)
        .State("hasBounds", &CameraFollow::hasBounds)
        .State("boundsMin", &CameraFollow::boundsMin)
        .State("boundsMax", &CameraFollow::boundsMax)
        .State("lastTarget", &CameraFollow::lastTarget)
        .State("hasLastTarget", &CameraFollow::hasLastTarget)
        .Operation("JumpToTarget", &CameraFollow::JumpToTarget);
}

VARNOK_COMPONENT(CameraFollow);

}  // namespace varnok
