/*
 * Simulates square particles in a pool whose size is fixed at construction. Play either fills the
 * pool at once or arms a stream that Update then feeds by time, and both go through Emit. Draw
 * reads the living slots and blends size and colour by the share of life used up.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>

#include "platform/render/Renderer.h"

namespace platform {

ParticleEmitter::ParticleEmitter(const ParticleSettings& settings, std::uint32_t seed)
    : settings_(settings), random_(0x9e3779b97f4a7c15ULL ^ seed) {
    // Clamped before the resize, so a negative count gives an empty pool and Settings() reports
    // the count really used.
    settings_.count = std::clamp(settings_.count, 0, ParticleSettings::kMaxCount);
    pool_.resize(static_cast<size_t>(settings_.count));
}

// splitmix64, so a seed gives the same particles on every platform.
float ParticleEmitter::Random01() {
    std::uint64_t z = (random_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ULL << 24);
}

// Only a burst emits here. A stream restarts its time and credit and emits nothing until Update;
// particles still alive stay in the pool either way.
void ParticleEmitter::Play(Vec2 position, float directionDegrees) {
    position_ = position;
    direction_ = directionDegrees;
    if (settings_.rate > 0) {
        streamLeft_ = settings_.duration;
        emitCredit_ = 0;
        return;
    }
    for (int i = 0; i < settings_.count; ++i) Emit();
}

void ParticleEmitter::Stop() {
    streamLeft_ = 0;
    emitCredit_ = 0;
}

void ParticleEmitter::MoveTo(Vec2 position) {
    position_ = position;
}

// Takes a free slot; with none free the oldest emission slot is reused, so a burst
// played on a full pool still shows.
void ParticleEmitter::Emit() {
    // An empty pool would make the modulo below divide by zero.
    if (pool_.empty()) return;
    size_t slot = nextSlot_;
    for (size_t i = 0; i < pool_.size(); ++i) {
        // The search starts at nextSlot_ and wraps: in a pool of 4 with nextSlot_ 2 and slots 2
        // and 3 alive, it tries 2, 3, 0.
        size_t candidate = (nextSlot_ + i) % pool_.size();
        if (!pool_[candidate].alive) {
            slot = candidate;
            break;
        }
    }
    nextSlot_ = (slot + 1) % pool_.size();
    // Random01 is centred on zero, so direction 90 with a spread of 60 gives angles from 60 to 120
    // degrees.
    float angle = (direction_ + (Random01() - 0.5f) * settings_.spreadDegrees) * kDegToRad;
    float speed = settings_.speed * (1 - Clamp(settings_.speedVariation, 0, 1) * Random01());
    float lifetime =
        settings_.lifetime * (1 - Clamp(settings_.lifetimeVariation, 0, 1) * Random01());
    // A particle without a positive lifetime is stored dead, so Draw never divides by a zero
    // lifetime.
    pool_[slot] = Particle{position_, Vec2{std::cos(angle), std::sin(angle)} * speed, 0, lifetime,
                           lifetime > 0};
}

void ParticleEmitter::Update(float seconds) {
    if (seconds <= 0) return;
    for (Particle& p : pool_) {
        if (!p.alive) continue;
        p.age += seconds;
        if (p.age >= p.lifetime) {
            p.alive = false;
            continue;
        }
        p.velocity += settings_.gravity * seconds;
        p.position += p.velocity * seconds;
    }
    // Emission follows the movement loop, so new particles start at age 0 and first move in the
    // next update.
    if (streamLeft_ > 0) {
        float emitting = std::min(seconds, streamLeft_);
        streamLeft_ -= emitting;
        // The fraction carries over: at rate 10, a step of 0.25 s adds 2.5, which emits two
        // particles and keeps 0.5. Time past the end of the stream earns nothing.
        emitCredit_ += emitting * settings_.rate;
        while (emitCredit_ >= 1) {
            emitCredit_ -= 1;
            Emit();
        }
    }
}

int ParticleEmitter::AliveCount() const {
    int n = 0;
    for (const Particle& p : pool_) n += p.alive ? 1 : 0;
    return n;
}

void ParticleEmitter::Draw(Renderer& renderer) const {
    float endSize = settings_.endSize < 0 ? settings_.size : settings_.endSize;
    for (const Particle& p : pool_) {
        if (!p.alive) continue;
        float t = p.age / p.lifetime;
        Color c{Lerp(settings_.startColor.r, settings_.endColor.r, t),
                Lerp(settings_.startColor.g, settings_.endColor.g, t),
                Lerp(settings_.startColor.b, settings_.endColor.b, t),
                Lerp(settings_.startColor.a, settings_.endColor.a, t)};
        float side = Lerp(settings_.size, endSize, t);
        renderer.DrawWorldRect(p.position, {side, side}, c, settings_.sortLayer, settings_.order);
    }
}

}  // namespace platform
