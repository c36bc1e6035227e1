#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Renderer;

// The authored look of a particle effect. Units: world units, seconds, degrees.
struct ParticleSettings {
    static constexpr int kMaxCount = 10000;  // particles alive at once in one emitter
    int count = 20;               // a burst's particles; for a stream, the most alive at once
    float lifetime = 1;           // seconds each particle lives
    float lifetimeVariation = 0;  // 0..1: lifetimes spread down to lifetime * (1 - variation)
    float speed = 3;              // world units per second at birth
    float speedVariation = 0;     // 0..1: speeds spread down to speed * (1 - variation)
    float spreadDegrees = 360;    // the full angle of the cone around the play direction
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};  // colour at the end of a life; alpha 0 fades out
    float size = 0.1f;           // side of the square particle, world units
    float endSize = -1;          // side at the end of a life; < 0: the same as size
    Vec2 gravity{0, 0};          // world units per second squared
    float rate = 0;              // stream: particles per second; 0 makes a burst
    float duration = 0;          // stream: seconds of emission after Play
    int sortLayer = 0, order = 0;
};

// A particle effect simulated on a fixed pool: Play starts a burst or a stream, Update
// moves and ages particles, Draw queues them as world rectangles. Nothing is allocated
// after construction, and the same seed and calls give the same particles.
class ParticleEmitter {
public:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 0;
        bool alive = false;
    };

    explicit ParticleEmitter(const ParticleSettings& settings, std::uint32_t seed = 1);

    // A burst emits count particles now; a stream emits at its rate for its duration.
    void Play(Vec2 position, float directionDegrees);
    void Stop();                 // no more emission; living particles run out
    void MoveTo(Vec2 position);  // where a running stream emits from
    void Update(float seconds);
    void Draw(Renderer& renderer) const;

    bool Emitting() const { return streamLeft_ > 0; }
    bool Alive() const { return Emitting() || AliveCount() > 0; }  // anything left to show
    int AliveCount() const;
    const std::vector<Particle>& Pool() const { return pool_; }
    const ParticleSettings& Settings() const { return settings_; }

private:
    void Emit();
    float Random01();

    ParticleSettings settings_;
    std::vector<Particle> pool_;
    std::uint64_t random_;
    Vec2 position_;
    float direction_ = 0;
    float streamLeft_ = 0;  // seconds of emission left
    float emitCredit_ = 0;  // fractional particles owed by the stream
    size_t nextSlot_ = 0;
};

}  // namespace platform
