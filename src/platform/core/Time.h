#pragma once

namespace platform {

// The clocks components read. During physics-step work deltaTime is the step length.
struct Time {
    float deltaTime = 0;          // game seconds of this frame (or of the physics step)
    float unscaledDeltaTime = 0;  // real seconds of this frame
    float fixedDeltaTime = 0.02f; // length of a physics step, game seconds
    float timeScale = 1;          // global; 0 stops game time and physics steps
    double time = 0;              // game seconds since the run started
    double unscaledTime = 0;      // real seconds since the run started
    double fixedTime = 0;         // game seconds the physics steps have reached (steps run x step length)
    long long frameCount = 0;     // frames begun since the run started
    bool inPhysicsStep = false;
};

}  // namespace platform
