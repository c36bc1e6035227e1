#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/BuildSettings.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
float ZAngle(const Transform& t) {
    float z = t.Rotation().ToEuler().z;
    return z > 180 ? z - 360 : z;
}
}  // namespace

PhysicsSystem::PhysicsSystem(Scene& scene, Log& log, const BuildSettings& build) : scene_(scene), log_(log) {
    std::vector<std::pair<std::string, std::string>> ignored;
    for (auto [a, b] : build.ignoredLayerPairs) ignored.emplace_back(build.layers[a], build.layers[b]);
    layers_.Load(log, "build.json", build.layers, ignored);
    world_ = std::make_unique<PhysicsWorld>(log, build.gravity, layers_);
}

PhysicsSystem::~PhysicsSystem() = default;

LayerMask PhysicsSystem::DefaultMask() const { return {layers_.DefaultQueryMask()}; }

SceneObject* PhysicsSystem::ObjectOf(std::uint64_t key) const {
    return scene_.Resolve(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key));
}

Affine2 PhysicsSystem::BodyFrame(const Rigidbody2D& body) const {
    return Affine2::RotationTranslation(world_->Angle(body.body_), world_->Position(body.body_));
}

void PhysicsSystem::AddBody(Rigidbody2D& body) {
    const Transform& t = body.GetTransform();
    BodyDef def;
    def.type = body.bodyType;
    def.position = t.Position();
    def.angle = ZAngle(t);
    def.gravityScale = body.gravityScale;
    def.mass = body.mass;
    def.fixedRotation = body.freezeRotation;
    def.linearDamping = body.linearDrag;
    def.angularDamping = body.angularDrag;
    def.bullet = body.continuous;
    def.owner = body.Object().Ref().Key();
    body.body_ = world_->CreateBody(def);
    body.syncedPosition_ = def.position;
    body.syncedAngle_ = def.angle;
    bodies_.push_back(&body);
    // Colliders below it that sat on another body (or none) move to this one.
    ForEachCollider(body.Object(), [&](Collider2D& c) { MarkDirty(c); });
}

void PhysicsSystem::ForEachCollider(SceneObject& root, const std::function<void(Collider2D&)>& visit) {
    for (Collider2D* c : root.GetComponents<Collider2D>())
        if (c->registered_) visit(*c);
    for (SceneObject* child : root.Children()) ForEachCollider(*child, visit);
}

void PhysicsSystem::RemoveBody(Rigidbody2D& body) {
    std::erase(bodies_, &body);
    world_->DestroyBody(body.body_);
    body.body_ = {};
    ForEachCollider(body.Object(), [&](Collider2D& c) {
        if (c.bodyObject_ == body.Object().Ref()) {
            c.collider_ = {};
            c.bodyObject_.Reset();
            c.dirty_ = true;
        }
    });
    DeliverContacts();
}

void PhysicsSystem::MarkDirty(Collider2D& collider) {
    collider.dirty_ = true;
    if (!collider.registered_) colliders_.push_back(&collider);
    collider.registered_ = true;
}

void PhysicsSystem::Detach(Collider2D& collider) {
    std::erase(colliders_, &collider);
    collider.registered_ = false;
    world_->RemoveCollider(collider.collider_);
    world_->DestroyBody(collider.staticBody_);
    collider.collider_ = {};
    collider.staticBody_ = {};
    collider.bodyObject_.Reset();
    collider.dirty_ = false;
    DeliverContacts();
}

void PhysicsSystem::Attach(Collider2D& c) {
    world_->RemoveCollider(c.collider_);
    c.collider_ = {};
    c.dirty_ = false;
    Rigidbody2D* body = nullptr;
    for (SceneObject* o = &c.Object(); o && !body; o = o->Parent())
        if (auto* rb = o->GetComponent<Rigidbody2D>(); rb && rb->body_.IsSet()) body = rb;
    ColliderDef def = c.Shape();
    def.trigger = c.isTrigger;
    def.friction = c.friction;
    def.bounciness = c.bounciness;
    def.density = c.density;
    def.layer = c.Object().layer;
    def.owner = c.Object().Ref().Key();
    Affine2 world = c.GetTransform().World2D();
    BodyId target;
    if (body) {
        world_->DestroyBody(c.staticBody_);
        c.staticBody_ = {};
        c.bodyObject_ = body->Object().Ref();
        target = body->body_;
        def.shapeToBody = BodyFrame(*body).Inverse() * world;
    } else {
        c.bodyObject_.Reset();
        if (!c.staticBody_.IsSet()) {
            BodyDef sd;
            sd.type = BodyType::Static;
            sd.owner = def.owner;
            c.staticBody_ = world_->CreateBody(sd);
        }
        target = c.staticBody_;
        world_->SetPosition(target, {0, 0});
        def.shapeToBody = world;
        c.staticWorld_ = world;
    }
    c.placement_ = def.shapeToBody;
    c.collider_ = world_->AddCollider(target, def);
}

void PhysicsSystem::Sync() {
    // Bodies go where code put their transforms.
    for (Rigidbody2D* b : bodies_) {
        const Transform& t = b->GetTransform();
        Vec2 p = t.Position();
        if (!(p == b->syncedPosition_)) {
            world_->SetPosition(b->body_, p);
            b->syncedPosition_ = p;
        }
        float angle = ZAngle(t);
        if (angle != b->syncedAngle_) {
            world_->SetAngle(b->body_, angle);
            b->syncedAngle_ = angle;
        }
    }
    // Colliders waiting for a body, and shapes whose object moved, turned or
    // mirrored under their body.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D& c = *colliders_[i];
        if (c.dirty_ || (!c.collider_.IsSet())) {
            Attach(c);
            continue;
        }
        Affine2 world = c.GetTransform().World2D();
        if (SceneObject* bo = c.bodyObject_.Get()) {
            auto* rb = bo->GetComponent<Rigidbody2D>();
            if (!rb || !rb->body_.IsSet()) {
                Attach(c);
                continue;
            }
            Affine2 placement = BodyFrame(*rb).Inverse() * world;
            if (!placement.Near(c.placement_)) {
                world_->SetColliderPlacement(c.collider_, placement);
                c.placement_ = placement;
            }
        } else if (!world.Near(c.staticWorld_)) {
            world_->SetColliderPlacement(c.collider_, world);
            c.placement_ = c.staticWorld_ = world;
        }
    }
}

void PhysicsSystem::PhysicsStep(float seconds) {
    Sync();
    inStep_ = true;
    world_->Step(seconds);
    inStep_ = false;
    for (Rigidbody2D* b : bodies_) {
        if (b->bodyType == BodyType::Static) continue;
        Transform& t = b->GetTransform();
        Vec2 p = world_->Position(b->body_);
        t.SetPosition(p);
        b->syncedPosition_ = t.Position();
        if (!b->freezeRotation) {
            float angle = world_->Angle(b->body_);
            Vec3 e = t.Rotation().ToEuler();
            t.SetRotation(Quat::FromEuler({e.x, e.y, angle}));
            b->syncedAngle_ = ZAngle(t);
        }
    }
    DeliverContacts();
}

void PhysicsSystem::DeliverContacts() {
    if (inStep_) return;
    std::vector<ContactEvent> events = world_->TakeContactEvents();
    for (const ContactEvent& e : events) {
        SceneObject* a = ObjectOf(e.ownerA);
        SceneObject* b = ObjectOf(e.ownerB);
        if (!a || !b) continue;
        // A contact that begins with an object already marked for destruction
        // reaches nobody; ends still reach the side that stays.
        if (e.begin && (a->IsDestroyed() || b->IsDestroyed())) continue;
        auto deliver = [&](SceneObject& self, SceneObject& other, Vec2 normal) {
            if (self.IsDestroyed()) return;
            // The collider's object, and the object of the body that carries it.
            SceneObject* receivers[2] = {&self, nullptr};
            if (auto* rb = self.GetComponentInParent<Rigidbody2D>(); rb && &rb->Object() != &self)
                receivers[1] = &rb->Object();
            for (SceneObject* r : receivers) {
                if (!r) continue;
                std::vector<Component*> list;
                for (auto& c : r->Components()) list.push_back(c.get());
                for (Component* c : list) {
                    if (!c->IsActiveAndEnabled() || !c->HasStarted()) continue;
                    if (e.trigger) {
                        if (e.begin) c->OnTriggerBegin(other);
                        else c->OnTriggerEnd(other);
                    } else if (e.begin) {
                        c->OnCollisionBegin(Collision{other, e.point, normal});
                    } else {
                        c->OnCollisionEnd(other);
                    }
                }
            }
        };
        deliver(*a, *b, e.normal);
        deliver(*b, *a, -e.normal);
    }
}

bool PhysicsSystem::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
    Sync();
    world_->OverlapCircle(center, radius, mask.bits, overlapHits_);
    return !overlapHits_.empty();
}

std::vector<SceneObject*> PhysicsSystem::OverlapCircleAll(Vec2 center, float radius, LayerMask mask) {
    Sync();
    std::vector<SceneObject*> out;
    world_->OverlapCircle(center, radius, mask.bits, overlapHits_);
    for (const OverlapHit& hit : overlapHits_)
        if (SceneObject* o = ObjectOf(hit.owner)) out.push_back(o);
    return out;
}

std::optional<RaycastHit> PhysicsSystem::Raycast(Vec2 origin, Vec2 direction, float distance) {
    return Raycast(origin, direction, distance, DefaultMask());
}

std::optional<RaycastHit> PhysicsSystem::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    Sync();
    std::optional<RayHit> hit = world_->RayCast(origin, direction, distance, mask.bits);
    if (!hit) return std::nullopt;
    SceneObject* o = ObjectOf(hit->owner);
    if (!o) return std::nullopt;
    return RaycastHit{o, hit->point, hit->normal, hit->distance};
}

void PhysicsSystem::DebugDraw(Renderer& renderer) {
    const Color triggerColor{1, 0.85f, 0.2f, 1}, solidColor{0.3f, 1, 0.4f, 1};
    for (Collider2D* c : colliders_) {
        if (!c->collider_.IsSet()) continue;
        Affine2 world = c->GetTransform().World2D();
        ColliderDef def = c->Shape();
        Color color = c->isTrigger ? triggerColor : solidColor;
        std::vector<Vec2> outline;
        auto circle = [&](Vec2 center, float r) {
            for (int i = 0; i < 16; ++i) {
                float a = i * 2 * kPi / 16;
                outline.push_back({center.x + r * std::cos(a), center.y + r * std::sin(a)});
            }
        };
        switch (def.shape) {
            case ColliderShape::Box:
            case ColliderShape::Capsule: {  // a capsule is outlined by its box
                Vec2 h = def.size * 0.5f;
                outline = {def.offset + Vec2{-h.x, -h.y}, def.offset + Vec2{h.x, -h.y}, def.offset + Vec2{h.x, h.y},
                           def.offset + Vec2{-h.x, h.y}};
                break;
            }
            case ColliderShape::Circle: circle(def.offset, def.radius); break;
            case ColliderShape::Polygon:
                for (Vec2 p : def.points) outline.push_back(p + def.offset);
                break;
        }
        for (size_t i = 0; i < outline.size(); ++i)
            renderer.DrawWorldLine(world.Apply(outline[i]), world.Apply(outline[(i + 1) % outline.size()]), color);
    }
}

}  // namespace platform
