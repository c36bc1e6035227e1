#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider2D;
class Rigidbody2D;
class Renderer;
struct BuildSettings;

struct RaycastHit {
    SceneObject* object = nullptr;  // the collider's object
    Vec2 point;
    Vec2 normal;
    float distance = 0;
};

// Ties the physics world to the scene: bodies and colliders of components,
// transforms that follow bodies, contacts delivered to components, queries.
class PhysicsSystem : public FrameSystem {
public:
    PhysicsSystem(Scene& scene, Log& log, const BuildSettings& build);
    ~PhysicsSystem() override;

    // One physics step: bodies take transforms moved in code, the world advances,
    // transforms follow the bodies, then contacts reach the components.
    void PhysicsStep(float seconds) override;

    // Queries see triggers too; the default mask is every layer but "IgnoreRaycast".
    LayerMask DefaultMask() const;
    bool OverlapCircle(Vec2 center, float radius, LayerMask mask);
    std::vector<SceneObject*> OverlapCircleAll(Vec2 center, float radius, LayerMask mask);
    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance);
    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);

    PhysicsWorld& World() { return *world_; }
    void DebugDraw(Renderer& renderer);

    // Used by the components.
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void MarkDirty(Collider2D& collider);
    void Detach(Collider2D& collider);
    void DeliverContacts();

private:
    void Sync();
    void Attach(Collider2D& collider);
    Affine2 BodyFrame(const Rigidbody2D& body) const;
    SceneObject* ObjectOf(std::uint64_t key) const;
    static void ForEachCollider(SceneObject& root, const std::function<void(Collider2D&)>& visit);

    Scene& scene_;
    Log& log_;
    PhysicsLayers layers_;
    std::unique_ptr<PhysicsWorld> world_;
    // Registered while switched on; they leave in OnDisable, before any destruction.
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;  // attached or waiting to be
    bool inStep_ = false;
    std::vector<OverlapHit> overlapHits_;  // reused by every query
};

}  // namespace platform
