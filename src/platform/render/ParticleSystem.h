#pragma once

#include <memory>

#include "platform/core/Declaration.h"
#include "platform/render/ParticleEmitter.h"

namespace platform {

class RenderSystem;

// A particle effect at its object's world position: a burst of count particles, or
// a stream of rate particles a second for duration seconds that follows the object.
// Simulated in game time (it stands still while the time scale is 0); each
// effect's randomness is drawn from the engine's seeded Random, so runs replay.
// Units: world units, seconds, degrees.
class ParticleSystem : public Component {
public:
    int count = 20;               // a burst's particles; for a stream, the most alive at once
    float lifetime = 1;           // seconds
    float lifetimeVariation = 0;  // 0..1: lifetimes down to lifetime * (1 - variation)
    float speed = 3;              // world units per second at birth
    float speedVariation = 0;     // 0..1
    float direction = 90;         // degrees from +x, counter-clockwise: the cone's axis
    float spread = 360;           // degrees: the full angle of the cone
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float size = 0.1f;   // world units
    float endSize = -1;  // < 0: the same as size
    Vec2 gravity{0, 0};  // world units per second squared
    float rate = 0;      // particles per second; 0 makes a burst
    float duration = 0;  // seconds a stream emits
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool playOnStart = false;

    void Play();
    void Stop();  // no more emission; living particles run out
    bool IsEmitting() const { return emitter_ && emitter_->Emitting(); }
    bool IsAlive() const { return emitter_ && emitter_->Alive(); }  // anything left to show
    int AliveCount() const { return emitter_ ? emitter_->AliveCount() : 0; }
    ParticleSettings Settings() const;
    const ParticleEmitter* Emitter() const { return emitter_.get(); }  // null before the first Play

    void Draw(platform::Renderer& renderer) const;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    ~ParticleSystem() override;

    static void Declare(Declaration<ParticleSystem>& d);

private:
    friend class RenderSystem;
    int renderSlot_ = -1;  // place in the render system's list
    Vec2 Position() const;

    std::unique_ptr<ParticleEmitter> emitter_;
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
