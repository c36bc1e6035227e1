#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

namespace {
// The turn about z of a world rotation, in (-180, 180] degrees.
float ZAngle(const Quat& q) {
    if (q.x == 0 && q.y == 0) {  // a turn about z alone, as a 2D object's: no Euler round trip
        float z = 2 * std::atan2(q.z, q.w) * kRadToDeg;
        return z > 180 ? z - 360 : (z <= -180 ? z + 360 : z);
    }
    float z = q.ToEuler().z;
    return z > 180 ? z - 360 : z;
}

// A moving own body goes by velocity when its move in one step is at most this;
// a longer jump is a teleport.
constexpr float kMaxDrivenDistance = 1.0f;
constexpr float kMaxDrivenDegrees = 45.0f;

// The turn and shift of a world placement, as a body's pose.
struct Pose {
    Vec2 position;
    float degrees = 0;
    Affine2 Frame() const { return Affine2::RotationTranslation(degrees, position); }
};

Pose RigidPart(const Affine2& world) {
    bool degenerate = world.a == 0 && world.b == 0;
    return {{world.tx, world.ty}, degenerate ? 0.0f : std::atan2(world.b, world.a) * kRadToDeg};
}

float WrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

template <class T>
void PhysicsSystem::Unlist(std::vector<T*>& list, std::size_t index) {
    // Swap-and-pop: the last entry takes the leaving one's place.
    T* last = list.back();
    list[index] = last;
    last->registryIndex_ = index;
    list.pop_back();
}

void TransformWatch::OnTransformMoved(Transform&) {
    system->Moved(*this);
}

template <class Visit>
void PhysicsSystem::ForEachCollider(SceneObject& root, const Visit& visit) {
    for (const auto& component : root.Components())
        if (auto* c = dynamic_cast<Collider2D*>(component.get()); c && c->registered_) visit(*c);
    for (Transform* child : root.GetTransform().Children()) ForEachCollider(child->Object(), visit);
}

PhysicsSystem::PhysicsSystem(Scene& scene, Log& log, const BuildSettings& build) : scene_(scene) {
    std::vector<std::pair<std::string, std::string>> ignored;
    for (auto [a, b] : build.ignoredLayerPairs)
        ignored.emplace_back(build.layers[a], build.layers[b]);
    layers_.Load(log, "build.json", build.layers, ignored);
    world_ = std::make_unique<PhysicsWorld>(log, build.gravity, layers_);
    overlapHits_.reserve(64);  // so a query that finds more than the ones before allocates nothing
}

PhysicsSystem::~PhysicsSystem() = default;

LayerMask PhysicsSystem::DefaultMask() const {
    return {layers_.DefaultQueryMask()};
}

LayerMask PhysicsSystem::CollisionMask(int layer) const {
    return {layers_.CollisionMask(layer)};
}

SceneObject* PhysicsSystem::ObjectOf(std::uint64_t key) const {
    return scene_.Resolve(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key));
}

Affine2 PhysicsSystem::BodyFrame(const Rigidbody2D& body) const {
    return Affine2::RotationTranslation(world_->Angle(body.body_), world_->Position(body.body_));
}

TransformWatch& PhysicsSystem::Watch(Transform& transform) {
    if (auto* watch = static_cast<TransformWatch*>(transform.Observer())) return *watch;
    std::unique_ptr<TransformWatch> watch;
    if (spareWatches_.empty()) {
        watch = std::make_unique<TransformWatch>();
    } else {  // a bullet made per shot reuses the watch of one that went
        watch = std::move(spareWatches_.back());
        spareWatches_.pop_back();
        watch->body = nullptr;
        watch->colliders.clear();  // keeps its room
        watch->moved = false;
    }
    watch->system = this;
    watch->transform = &transform;
    watch->index = watches_.size();
    transform.SetObserver(watch.get());
    watches_.push_back(std::move(watch));
    return *watches_.back();
}

void PhysicsSystem::Unwatch(TransformWatch& watch) {
    if (watch.body || !watch.colliders.empty()) return;
    if (watch.moved) moved_[watch.movedIndex] = nullptr;
    watch.transform->SetObserver(nullptr);
    std::size_t index = watch.index;
    std::swap(watches_[index], watches_.back());
    watches_[index]->index = index;
    spareWatches_.push_back(std::move(watches_.back()));  // its list of colliders keeps its room
    watches_.pop_back();
}

void PhysicsSystem::Moved(TransformWatch& watch) {
    // A body's own transform written after a step costs nothing.
    if (&watch == writing_ || watch.moved) return;
    watch.moved = true;
    watch.movedIndex = moved_.size();
    moved_.push_back(&watch);
}

void PhysicsSystem::AddBody(Rigidbody2D& body) {
    const Transform& t = body.GetTransform();
    BodyDef def;
    def.type = body.bodyType;
    def.position = t.Position();  // read: later moves are heard
    Quat rotation = t.Rotation();
    def.angle = ZAngle(rotation);
    def.gravityScale = body.gravityScale;
    def.mass = body.mass;
    def.fixedRotation = body.freezeRotation;
    def.linearDamping = body.linearDrag;
    def.angularDamping = body.angularDrag;
    def.bullet = body.continuous;
    def.owner = body.Object().Ref().Key();
    body.body_ = world_->CreateBody(def);
    body.syncedPosition_ = def.position;
    body.syncedRotation_ = rotation;
    body.awakeAtLastStep_ = true;
    body.registryIndex_ = bodies_.size();
    bodies_.push_back(&body);
    body.watch_ = &Watch(body.GetTransform());
    body.watch_->body = &body;
    // Colliders below it that sat on another body (or none) move to this one.
    ForEachCollider(body.Object(), [&](Collider2D& c) { MarkDirty(c); });
}

void PhysicsSystem::RemoveBody(Rigidbody2D& body) {
    Unlist(bodies_, body.registryIndex_);
    world_->DestroyBody(body.body_);  // its contacts end: queued for the next delivery
    body.body_ = {};
    body.watch_->body = nullptr;
    Unwatch(*body.watch_);
    body.watch_ = nullptr;
    ForEachCollider(body.Object(), [&](Collider2D& c) {
        if (c.bodyObject_ == body.Object().Ref()) {
            c.collider_ = {};
            c.bodyObject_.Reset();
            c.carrier_ = nullptr;
            MarkDirty(c);
        }
    });
}

void PhysicsSystem::MarkDirty(Collider2D& collider) {
    if (!collider.registered_) {
        collider.registered_ = true;
        collider.registryIndex_ = colliders_.size();
        colliders_.push_back(&collider);
        collider.watch_ = &Watch(collider.GetTransform());
        collider.watch_->colliders.push_back(&collider);
    }
    if (collider.dirty_) return;
    collider.dirty_ = true;
    collider.pendingIndex_ = pending_.size();
    pending_.push_back(&collider);
}

void PhysicsSystem::Detach(Collider2D& collider) {
    if (!collider.registered_) return;
    Unlist(colliders_, collider.registryIndex_);
    if (collider.dirty_) pending_[collider.pendingIndex_] = nullptr;
    std::erase(collider.watch_->colliders, &collider);
    Unwatch(*collider.watch_);
    collider.watch_ = nullptr;
    collider.registered_ = false;
    // Their touching contacts end: queued for the next delivery.
    world_->RemoveCollider(collider.collider_);
    world_->DestroyBody(collider.ownBody_);
    collider.collider_ = {};
    collider.ownBody_ = {};
    collider.ownBodyMoves_ = false;
    collider.bodyObject_.Reset();
    collider.carrier_ = nullptr;
    collider.dirty_ = false;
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
    Affine2 world = c.GetTransform().World2D();  // read: later moves are heard
    BodyId target;
    if (body) {
        world_->DestroyBody(c.ownBody_);
        c.ownBody_ = {};
        c.ownBodyMoves_ = false;
        c.bodyObject_ = body->Object().Ref();
        c.carrier_ = body;
        target = body->body_;
        def.shapeToBody = BodyFrame(*body).Inverse() * world;
    } else {
        c.bodyObject_.Reset();
        c.carrier_ = nullptr;
        if (!c.ownBody_.IsSet()) {
            BodyDef sd;
            sd.type = BodyType::Static;
            sd.owner = def.owner;
            c.ownBody_ = world_->CreateBody(sd);
        }
        target = c.ownBody_;
        if (c.ownBodyMoves_) {
            Pose pose = RigidPart(world);
            world_->SetPose(target, pose.position, pose.degrees);
            c.stepPosition_ = pose.position;
            c.stepAngle_ = pose.degrees;
            def.shapeToBody = pose.Frame().Inverse() * world;
        } else {
            world_->SetPosition(target, {0, 0});
            def.shapeToBody = world;
        }
        c.ownWorld_ = world;
    }
    c.placement_ = def.shapeToBody;
    c.collider_ = world_->AddCollider(target, def);
}

void PhysicsSystem::SyncBody(Rigidbody2D& b) {
    // The body goes where code put its transform.
    const Transform& t = b.GetTransform();
    Vec2 p = t.Position();
    if (!(p == b.syncedPosition_)) {
        world_->SetPosition(b.body_, p);
        b.syncedPosition_ = p;
    }
    Quat rotation = t.Rotation();
    if (!(rotation == b.syncedRotation_)) {
        world_->SetAngle(b.body_, ZAngle(rotation));
        b.syncedRotation_ = rotation;
    }
}

void PhysicsSystem::Place(Collider2D& c, float stepSeconds) {
    // The shape's object moved, turned or mirrored under its body.
    Affine2 world = c.GetTransform().World2D();
    if (c.bodyObject_) {
        Rigidbody2D* rb = c.carrier_;
        if (!rb || !rb->body_.IsSet()) {
            Attach(c);
            return;
        }
        Affine2 placement = BodyFrame(*rb).Inverse() * world;
        if (!placement.Near(c.placement_)) {
            world_->SetColliderPlacement(c.collider_, placement);
            c.placement_ = placement;
        }
    } else if (!world.Near(c.ownWorld_) || (c.ownBodyMoves_ && stepSeconds > 0)) {
        MoveOwnBody(c, world, stepSeconds);
    }
}

void PhysicsSystem::MoveOwnBody(Collider2D& c, const Affine2& world, float stepSeconds) {
    if (!c.ownBodyMoves_) {
        // First move: the static body at the origin turns kinematic and takes the
        // object's turn and shift, so that later moves only move the body (and a
        // moving body carries what stands on it).
        Pose was = RigidPart(c.ownWorld_);
        world_->SetBodyType(c.ownBody_, BodyType::Kinematic);
        world_->SetPose(c.ownBody_, was.position, was.degrees);
        c.placement_ = was.Frame().Inverse() * c.ownWorld_;
        world_->SetColliderPlacement(c.collider_, c.placement_);
        c.stepPosition_ = was.position;
        c.stepAngle_ = was.degrees;
        c.ownBodyMoves_ = true;
    }
    Pose pose = RigidPart(world);
    Affine2 placement = pose.Frame().Inverse() * world;
    if (!placement.Near(c.placement_)) {  // scaled or mirrored: the shape itself changes
        world_->SetColliderPlacement(c.collider_, placement);
        c.placement_ = placement;
    }
    c.ownWorld_ = world;
    Vec2 shift = pose.position - c.stepPosition_;
    float turn = WrapDegrees(pose.degrees - c.stepAngle_);
    bool drive = stepSeconds > 0 && shift.Length() <= kMaxDrivenDistance &&
                 std::fabs(turn) <= kMaxDrivenDegrees;
    if (!drive) {
        // A query sees it there at once; a step that follows still drives it from
        // where the last step left it.
        world_->SetPose(c.ownBody_, pose.position, pose.degrees);
        if (stepSeconds > 0) {
            c.stepPosition_ = pose.position;
            c.stepAngle_ = pose.degrees;
        }
        return;
    }
    if (!(world_->Position(c.ownBody_) == c.stepPosition_) ||
        world_->Angle(c.ownBody_) != c.stepAngle_)
        world_->SetPose(c.ownBody_, c.stepPosition_, c.stepAngle_);
    world_->SetVelocity(c.ownBody_, shift * (1 / stepSeconds));
    world_->SetAngularVelocity(c.ownBody_, turn / stepSeconds);
    driven_.push_back(&c);
}

void PhysicsSystem::Sync(float stepSeconds) {
    // Only what moved since the last sync: bodies first (shapes are placed
    // relative to them), then colliders waiting for a body, then shapes.
    for (TransformWatch* w : moved_)
        if (w && w->body) SyncBody(*w->body);
    for (Collider2D* c : pending_)
        if (c) Attach(*c);
    pending_.clear();
    size_t kept = 0;
    for (TransformWatch* w : moved_) {
        if (!w) continue;
        bool keep = false;
        for (Collider2D* c : w->colliders) {
            if (c->collider_.IsSet()) Place(*c, stepSeconds);
            // A moving own body placed by a query is driven by the step that follows.
            keep |= stepSeconds == 0 && c->ownBodyMoves_ && !c->bodyObject_;
        }
        if (keep) {
            w->movedIndex = kept;
            moved_[kept++] = w;
        } else {
            w->moved = false;
        }
    }
    moved_.resize(kept);
}

void PhysicsSystem::FollowBodies() {
    // Transforms follow the bodies that are awake, and once more those that fell
    // asleep in this step; sleeping and static ones cost nothing.
    for (Rigidbody2D* b : bodies_) {
        if (b->bodyType == BodyType::Static) continue;
        BodyState state = world_->State(b->body_);
        if (!state.awake && !b->awakeAtLastStep_) continue;
        b->awakeAtLastStep_ = state.awake;
        Transform& t = b->GetTransform();
        writing_ = b->watch_;
        Quat local = t.LocalRotation();
        if (!t.Parent() && local.x == 0 && local.y == 0) {
            // A root turned about z alone, as nearly every body is: the pose goes
            // straight in as position and half-angle turn (one sine and cosine).
            Vec3 at = t.LocalPosition();
            t.SetLocalPosition({state.position.x, state.position.y, at.z});
            b->syncedPosition_ = state.position;
            if (!b->freezeRotation) {
                float half = state.radians * 0.5f;
                Quat turn{std::cos(half), 0, 0, std::sin(half)};
                t.SetLocalRotation(turn);
                b->syncedRotation_ = turn;
            }
            // Read back once, so the transform tells of the next move made in code.
            t.WorldMatrix();
        } else {
            // Under a parent, or tilted out of the plane: keep the rest of the rotation.
            t.SetPosition(state.position);
            b->syncedPosition_ = t.Position();
            if (!b->freezeRotation) {
                Vec3 e = t.Rotation().ToEuler();
                t.SetRotation(Quat::FromEuler({e.x, e.y, state.radians * kRadToDeg}));
                b->syncedRotation_ = t.Rotation();
            }
        }
        writing_ = nullptr;
    }
    // Own moving bodies stop where this step took them until their object moves again.
    for (Collider2D* c : driven_) {
        world_->SetVelocity(c->ownBody_, {0, 0});
        world_->SetAngularVelocity(c->ownBody_, 0);
        c->stepPosition_ = world_->Position(c->ownBody_);
        c->stepAngle_ = world_->Angle(c->ownBody_);
    }
    driven_.clear();
}

void PhysicsSystem::PhysicsStep(float seconds) {
    Sync(seconds);
    inStep_ = true;
    world_->Step(seconds);
    inStep_ = false;
    FollowBodies();
    DeliverContacts();
}

// Contacts are delivered at three fixed points only: after each step, at the end
// of the frame (what switching off during the frame ended), and in the sweep once
// the marked objects are switched off, so the objects that stay hear of the ends
// while the others still exist.
void PhysicsSystem::EndOfFrame() {
    DeliverContacts();
}
void PhysicsSystem::BeforeSweep() {
    DeliverContacts();
}

void PhysicsSystem::BetweenScenes() {
    if (!bodies_.empty() || !colliders_.empty() || !world_->StartAfresh()) return;
    touching_.Clear();
}

void PhysicsSystem::DeliverContacts() {
    if (inStep_ || delivering_) return;
    world_->TakeContactEvents(events_);
    if (events_.empty()) return;
    delivering_ = true;
    // Which sides were already leaving when the delivery began: their ends still
    // reach the side that stays. One destroyed by a handler during this delivery
    // takes no further part in it.
    enum : std::uint8_t { kLeftA = 1, kLeftB = 2 };
    leaving_.assign(events_.size(), 0);
    for (size_t i = 0; i < events_.size(); ++i) {
        SceneObject* a = ObjectOf(events_[i].ownerA);
        SceneObject* b = ObjectOf(events_[i].ownerB);
        leaving_[i] = static_cast<std::uint8_t>((a && a->IsDestroyed() ? kLeftA : 0) |
                                                (b && b->IsDestroyed() ? kLeftB : 0));
    }
    auto deliver = [&](const ContactEvent& e, SceneObject& self, SceneObject& other, Vec2 normal) {
        if (self.IsDestroyed()) return;
        // The collider's object, and the object of the body that carries it.
        SceneObject* holders[2] = {&self, nullptr};
        if (auto* rb = self.GetComponentInParent<Rigidbody2D>(); rb && &rb->Object() != &self)
            holders[1] = &rb->Object();
        for (SceneObject* r : holders) {
            if (!r) continue;
            receivers_.clear();
            for (auto& c : r->Components()) receivers_.push_back(c.get());
            for (Component* c : receivers_) {
                if (!c->IsActiveAndEnabled() || !c->HasStarted()) continue;
                if (e.trigger) {
                    if (e.begin)
                        c->OnTriggerBegin(other);
                    else
                        c->OnTriggerEnd(other);
                } else if (e.begin) {
                    c->OnCollisionBegin(Collision{other, e.point, normal});
                } else {
                    c->OnCollisionEnd(other);
                }
            }
        }
    };
    for (size_t i = 0; i < events_.size(); ++i) {
        const ContactEvent& e = events_[i];
        // An end reaches only a pair whose begin was delivered.
        std::uint64_t pair = PairTable::Key(e.colliderA.index, e.colliderB.index);
        bool begun = e.begin || touching_.Erase(pair);
        SceneObject* a = ObjectOf(e.ownerA);
        SceneObject* b = ObjectOf(e.ownerB);
        if (!a || !b || !begun) continue;
        bool leftA = leaving_[i] & kLeftA, leftB = leaving_[i] & kLeftB;
        if ((a->IsDestroyed() && !leftA) || (b->IsDestroyed() && !leftB)) continue;
        // A contact that begins with an object already marked for destruction reaches nobody.
        if (e.begin && (leftA || leftB)) continue;
        if (e.begin) touching_[pair] = 1;
        deliver(e, *a, *b, e.normal);
        deliver(e, *b, *a, -e.normal);
    }
    delivering_ = false;
}

bool PhysicsSystem::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
    Sync();
    world_->OverlapCircle(center, radius, mask.bits, overlapHits_);
    return !overlapHits_.empty();
}

std::vector<SceneObject*> PhysicsSystem::OverlapCircleAll(Vec2 center, float radius,
                                                          LayerMask mask) {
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

std::optional<RaycastHit> PhysicsSystem::Raycast(Vec2 origin, Vec2 direction, float distance,
                                                 LayerMask mask) {
    Sync();
    std::optional<RayHit> hit = world_->RayCast(origin, direction, distance, mask.bits);
    if (!hit) return std::nullopt;
    SceneObject* o = ObjectOf(hit->owner);
    if (!o) return std::nullopt;
    return RaycastHit{o, hit->point, hit->normal, hit->distance};
}

void PhysicsSystem::DebugDraw(const DrawLine& drawLine) const {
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
                outline = {def.offset + Vec2{-h.x, -h.y}, def.offset + Vec2{h.x, -h.y},
                           def.offset + Vec2{h.x, h.y}, def.offset + Vec2{-h.x, h.y}};
                break;
            }
            case ColliderShape::Circle:
                circle(def.offset, def.radius);
                break;
            case ColliderShape::Polygon:
                for (Vec2 p : def.points) outline.push_back(p + def.offset);
                break;
        }
        for (size_t i = 0; i < outline.size(); ++i)
            drawLine(world.Apply(outline[i]), world.Apply(outline[(i + 1) % outline.size()]),
                     color);
    }
}

}  // namespace platform
