/*
 * Tests the particle emitter alone at 1/60 s steps, then through a headless renderer. Play starts
 * a burst or, when a rate is set, a stream; Update emits, moves and ages the particles; the tests
 * read the pool directly to check each one.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

// With both variations at 0.5, the shortest life is 0.25 s and the slowest start is 2 units a
// second, which are the lower bounds the cone test uses.
ParticleSettings Burst() {
    ParticleSettings s;
    s.count = 30;
    s.lifetime = 0.5f;
    s.lifetimeVariation = 0.5f;
    s.speed = 4;
    s.speedVariation = 0.5f;
    s.spreadDegrees = 90;
    s.gravity = {0, -10};
    return s;
}

void RunFrames(ParticleEmitter& e, int frames) {
    for (int i = 0; i < frames; ++i) e.Update(1.0f / 60);
}

}  // namespace

TEST(ParticleEmitter, SameSeedSameParticlesOtherSeedOthers) {
    ParticleEmitter a(Burst(), 5), b(Burst(), 5), c(Burst(), 6);
    for (ParticleEmitter* e : {&a, &b, &c}) {
        e->Play({1, 2}, 90);
        RunFrames(*e, 10);
    }
    bool differs = false;
    for (size_t i = 0; i < a.Pool().size(); ++i) {
        EXPECT_EQ(a.Pool()[i].position, b.Pool()[i].position);
        EXPECT_EQ(a.Pool()[i].lifetime, b.Pool()[i].lifetime);
        differs |= !(a.Pool()[i].position == c.Pool()[i].position);
    }
    EXPECT_TRUE(differs);
}

TEST(ParticleEmitter, BurstFliesInsideItsConeFallsAndDiesAfterItsLifetime) {
    ParticleEmitter e(Burst(), 1);
    const ParticleEmitter::Particle* pool = e.Pool().data();
    e.Play({0, 0}, 90);
    EXPECT_EQ(e.AliveCount(), 30);
    for (const auto& p : e.Pool()) {
        // A spread of 90 degrees around the direction 90 leaves 45 degrees to either side, hence
        // 45 to 135.
        float angle = std::atan2(p.velocity.y, p.velocity.x) * kRadToDeg;
        EXPECT_GE(angle, 45 - 1e-3f);
        EXPECT_LE(angle, 135 + 1e-3f);
        EXPECT_GE(p.velocity.Length(), 2 - 1e-3f);
        EXPECT_GE(p.lifetime, 0.25f - 1e-5f);
    }
    float vy = e.Pool()[0].velocity.y;
    // Six frames are 0.1 s, less than the shortest life, so particle 0 is still flying when
    // gravity is checked.
    RunFrames(e, 6);
    EXPECT_LT(e.Pool()[0].velocity.y, vy);
    RunFrames(e, 25);  // past the longest lifetime
    EXPECT_EQ(e.AliveCount(), 0);
    EXPECT_FALSE(e.Alive());
    e.Play({0, 0}, 0);  // replays on the same pool
    EXPECT_EQ(e.AliveCount(), 30);
    // The same address shows that replaying did not reallocate the pool.
    EXPECT_EQ(e.Pool().data(), pool);
}

TEST(ParticleEmitter, StreamEmitsAtItsRateForItsDurationWithinThePool) {
    ParticleSettings s;
    s.count = 8;
    s.lifetime = 10;
    s.rate = 20;
    s.duration = 0.26f;  // 5.2 particles' worth
    ParticleEmitter e(s, 1);
    e.Play({0, 0}, 0);
    // A stream starts empty; its particles come from Update.
    EXPECT_EQ(e.AliveCount(), 0);
    RunFrames(e, 7);  // 0.117 s: 2.3 particles' worth
    EXPECT_EQ(e.AliveCount(), 2);
    EXPECT_TRUE(e.Emitting());
    RunFrames(e, 60);
    EXPECT_FALSE(e.Emitting());
    // 0.26 s at 20 a second is 5.2, so five whole particles. The life of 10 s keeps them all alive
    // to be counted.
    EXPECT_EQ(e.AliveCount(), 5);
    ParticleSettings full = s;
    full.count = 3;
    ParticleEmitter capped(full, 1);
    capped.Play({0, 0}, 0);
    RunFrames(capped, 60);
    EXPECT_EQ(capped.AliveCount(), 3);
}

TEST(ParticleEmitter, DrawsFadingSquaresThroughTheRenderer) {
    Log log;
    RenderOptions options;
    options.headless = true;
    options.width = 180;
    options.height = 180;
    Renderer renderer(log, options);
    renderer.SetCamera({0, 0}, 5, Color{0, 0, 0, 1});
    ParticleSettings s;
    s.count = 4;
    s.speed = 0;
    s.size = 1;
    s.startColor = {0, 1, 0, 1};
    s.endColor = {0, 1, 0, 0};
    ParticleEmitter e(s, 1);
    e.Play({0, 0}, 0);
    auto greenAtCentre = [&] {
        renderer.BeginFrame();
        e.Draw(renderer);
        renderer.EndWorld();
        Image image = renderer.Capture();
        // Four bytes a pixel, with green second, at column 90 of row 90.
        return image.rgba[(90 * 180 + 90) * 4 + 1];
    };
    EXPECT_EQ(greenAtCentre(), 255);
    e.Update(0.75f);
    std::uint8_t faded = greenAtCentre();
    // Four faded squares lie on one another, so the pixel is brighter than a single one would
    // leave it.
    EXPECT_GT(faded, 0);
    EXPECT_LT(faded, 200);
    e.Update(0.5f);
    EXPECT_EQ(greenAtCentre(), 0);
}
