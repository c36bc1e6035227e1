#pragma once

namespace platform {

// The clocks components read. During physics-step work deltaTime is the step length.
struct Time {
    float deltaTime = 0;           // game seconds of this frame (or of the physics step)
    float unscaledDeltaTime = 0;   // real seconds of this frame
    float fixedDeltaTime = 0.02f;  // length of a physics step, game seconds
    float timeScale = 1;           // global; 0 stops game time and physics steps
    double time = 0;               // game seconds since the run started
    double unscaledTime = 0;       // real seconds since the run started
    double fixedTime = 0;  // game seconds the physics steps have reached (steps run x step length)
    long long frameCount = 0;  // frames begun since the run started
    bool inPhysicsStep = false;
};

// A wait or a step this close to its time counts as due, so sums of frame times
// that round a hair short still reach it.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace platform
