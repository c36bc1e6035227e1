#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/physics/PairTable.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider2D;
class Rigidbody2D;
struct BuildSettings;

struct RaycastHit {
    SceneObject* object = nullptr;  // the collider's object
    Vec2 point;
    Vec2 normal;
    float distance = 0;
};

class PhysicsSystem;

// What the physics system keeps of one watched transform: the body and the
// colliders on its object, and whether it moved since the last sync.
struct TransformWatch final : TransformObserver {
    PhysicsSystem* system = nullptr;
    Transform* transform = nullptr;
    Rigidbody2D* body = nullptr;
    std::vector<Collider2D*> colliders;
    std::size_t index = 0;  // in the system's list of watches
    bool moved = false;
    std::size_t movedIndex = 0;  // in the list of moved ones
    void OnTransformMoved(Transform& transform) override;
};

// Ties the physics world to the scene: bodies and colliders of components,
// transforms that follow bodies, contacts delivered to components, queries.
// Only transforms that moved since the last sync cost work; contacts are queued
// and reach the components only after a physics step and before the end-of-frame
// sweep, never from inside the call that switched something off.
class PhysicsSystem : public FrameSystem {
public:
    PhysicsSystem(Scene& scene, Log& log, const BuildSettings& build);
    ~PhysicsSystem() override;

    // One physics step: bodies take transforms moved in code, the world advances,
    // transforms follow the bodies, then contacts reach the components.
    void PhysicsStep(float seconds) override;
    // Delivery points of the frame's end: what switching off and destroying ended.
    void EndOfFrame() override;
    void BeforeSweep() override;
    // A scene made after one that left no collider gets a world of its own.
    void BetweenScenes() override;

    // Queries see triggers too; the default mask is every layer but "IgnoreRaycast".
    LayerMask DefaultMask() const;
    LayerMask CollisionMask(int layer) const;  // the layers that `layer` collides with
    bool OverlapCircle(Vec2 center, float radius, LayerMask mask);
    std::vector<SceneObject*> OverlapCircleAll(Vec2 center, float radius, LayerMask mask);
    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance);
    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);

    PhysicsWorld& World() { return *world_; }
    // Outlines every attached collider in world space, one line a call (triggers
    // yellow, solid green); whoever draws the debug view passes its line drawing in.
    using DrawLine = std::function<void(Vec2 from, Vec2 to, Color color)>;
    void DebugDraw(const DrawLine& drawLine) const;

    // Used by the components. Adding and removing only queue what they cause.
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void MarkDirty(Collider2D& collider);
    void Detach(Collider2D& collider);
    // Delivers the queued contact events (no-op inside a step or a delivery).
    void DeliverContacts();

private:
    friend struct TransformWatch;

    // Brings the world up to date with the transforms that moved; stepSeconds > 0
    // when a step follows (a collider's own moving body is then driven there).
    void Sync(float stepSeconds = 0);
    void SyncBody(Rigidbody2D& body);
    void Place(Collider2D& collider, float stepSeconds);
    void MoveOwnBody(Collider2D& collider, const Affine2& world, float stepSeconds);
    void Attach(Collider2D& collider);
    void FollowBodies();
    Affine2 BodyFrame(const Rigidbody2D& body) const;
    SceneObject* ObjectOf(std::uint64_t key) const;
    template <class Visit>
    static void ForEachCollider(SceneObject& root, const Visit& visit);
    TransformWatch& Watch(Transform& transform);
    void Unwatch(TransformWatch& watch);
    void Moved(TransformWatch& watch);
    template <class T>
    static void Unlist(std::vector<T*>& list, std::size_t index);

    Scene& scene_;
    PhysicsLayers layers_;
    std::unique_ptr<PhysicsWorld> world_;
    // Registered while switched on; they leave in OnDisable, before any destruction.
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;  // attached or waiting to be
    std::vector<Collider2D*> pending_;    // waiting to be (re)attached; null once gone
    std::vector<std::unique_ptr<TransformWatch>> watches_;  // one a watched transform
    std::vector<std::unique_ptr<TransformWatch>>
        spareWatches_;                         // freed ones, reused before any is made
    std::vector<TransformWatch*> moved_;       // null once gone
    std::vector<Collider2D*> driven_;          // own moving bodies given a velocity for this step
    const TransformWatch* writing_ = nullptr;  // the transform a body is writing
    bool inStep_ = false;
    bool delivering_ = false;
    std::vector<OverlapHit> overlapHits_;  // reused by every query
    std::vector<ContactEvent> events_;     // reused by every delivery
    std::vector<std::uint8_t> leaving_;    // per event: which side was already destroyed
    std::vector<Component*> receivers_;
    PairTable touching_;  // pairs of collider slots whose begin was delivered
};

}  // namespace platform
