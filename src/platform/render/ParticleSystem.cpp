/*
 * Puts a particle emitter on a scene object. The component's fields are only the authored values;
 * Play copies them into settings and builds an emitter if none exists or the look has changed, so
 * edits take effect at the next Play. OnFrame advances the emitter, and Draw passes it the
 * renderer while particles live. The component is listed with the render system from OnCreate
 * until it is destroyed.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"

namespace platform {

namespace {
// Decides whether Play may keep its emitter. A setting left out of this comparison could change
// without the emitter being rebuilt, so a new one belongs here as well as in Settings(). Direction
// is absent because it is handed over on each Play.
bool SameSettings(const ParticleSettings& a, const ParticleSettings& b) {
    return a.count == b.count && a.lifetime == b.lifetime &&
           a.lifetimeVariation == b.lifetimeVariation && a.speed == b.speed &&
           a.speedVariation == b.speedVariation && a.spreadDegrees == b.spreadDegrees &&
           a.startColor == b.startColor && a.endColor == b.endColor && a.size == b.size &&
           a.endSize == b.endSize && a.gravity.x == b.gravity.x && a.gravity.y == b.gravity.y &&
           a.rate == b.rate && a.duration == b.duration && a.sortLayer == b.sortLayer &&
           a.order == b.order;
}
}  // namespace

ParticleSettings ParticleSystem::Settings() const {
    ParticleSettings s;
    s.count = count;
    s.lifetime = lifetime;
    s.lifetimeVariation = lifetimeVariation;
    s.speed = speed;
    s.speedVariation = speedVariation;
    s.spreadDegrees = spread;
    s.startColor = startColor;
    s.endColor = endColor;
    s.size = size;
    s.endSize = endSize;
    s.gravity = gravity;
    s.rate = rate;
    s.duration = duration;
    s.sortLayer = sortingLayer;
    s.order = sortingOrder;
    return s;
}

Vec2 ParticleSystem::Position() const {
    return GetTransform().Position();
}

// Replacing the emitter drops the particles still alive in the old one, while reusing it lets them
// run on beside the new ones. A random seed is drawn only when an emitter is made, so replays with
// an unchanged look continue the same random sequence.
void ParticleSystem::Play() {
    ParticleSettings settings = Settings();
    // The pool is made once per look: playing again with the same settings reuses it.
    if (!emitter_ || !SameSettings(emitter_->Settings(), settings))
        emitter_ = std::make_unique<ParticleEmitter>(settings, Random().NextU32());
    emitter_->Play(Position(), direction);
}

// The emitter is kept, so living particles finish their lives and a later Play can reuse the pool.
void ParticleSystem::Stop() {
    if (emitter_) emitter_->Stop();
}

void ParticleSystem::Draw(platform::Renderer& renderer) const {
    // AliveCount is asked rather than Alive(), which is also true for a stream that has no
    // particles yet.
    if (emitter_ && emitter_->AliveCount() > 0) emitter_->Draw(renderer);
}

void ParticleSystem::OnCreate() {
    system_ = Scene().GetServices().rendering;
    if (system_) system_->Add(*this);
}

void ParticleSystem::OnStart() {
    if (playOnStart) Play();
}

void ParticleSystem::OnFrame() {
    if (!emitter_) return;
    // Moving comes before Update, so particles emitted this frame start at the object's current
    // position. Those already in flight keep their own world positions and do not follow the
    // object.
    if (emitter_->Emitting()) emitter_->MoveTo(Position());
    emitter_->Update(Time().deltaTime);
}

void ParticleSystem::OnDestroy() {
    if (system_) system_->Remove(*this);
    // Forgetting the system keeps the destructor from removing the component again; the
    // destructor's own check covers the case where OnDestroy did not run.
    system_ = nullptr;
}

ParticleSystem::~ParticleSystem() {
    if (system_) system_->Remove(*this);
}

// The upper limit on count is the same constant the emitter clamps to, so a value within the range
// is used unchanged. Play and Stop are also declared as operations, next to the fields.
void ParticleSystem::Declare(Declaration<ParticleSystem>& d) {
    d.EnabledFlag()
        .Field("count", &ParticleSystem::count)
        .Within(0, ParticleSettings::kMaxCount)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
        .Field("speed", &ParticleSystem::speed)
        .Field("speedVariation", &ParticleSystem::speedVariation)
        .Field("direction", &ParticleSystem::direction)
        .Field("spread", &ParticleSystem::spread)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("size", &ParticleSystem::size)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("rate", &ParticleSystem::rate)
        .Field("duration", &ParticleSystem::duration)
        .Field("sortingLayer", &ParticleSystem::sortingLayer)
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Field("playOnStart", &ParticleSystem::playOnStart)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop);
}

VARNOK_COMPONENT(ParticleSystem);

}  // namespace platform
