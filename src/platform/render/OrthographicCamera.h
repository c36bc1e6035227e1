#pragma once

#include "platform/core/Declaration.h"
#include "platform/render/Sprite.h"

namespace platform {

class RenderSystem;
class Scene;

// An orthographic view from its object's world position. The main camera (see
// RenderSystem::MainCamera) is the one the world is drawn through.
class OrthographicCamera : public Component {
public:
    float orthographicSize = 5.5f;  // half the visible height, world units
    Color backgroundColor{0, 0, 0, 1};

    // The scene's main camera (RenderSystem::MainCamera); null without one.
    static OrthographicCamera* Main(const platform::Scene& scene);

    Vec2 Center() const;
    // Through the drawn frame's aspect: the part of the world this camera shows.
    WorldBounds VisibleBounds() const;
    // Output pixels (origin top-left, y down) to world units and back, through this
    // camera and the output's size (without the shake).
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;

    void OnCreate() override;
    void OnDestroy() override;
    ~OrthographicCamera() override;

    static void Declare(Declaration<OrthographicCamera>& d);

private:
    friend class RenderSystem;
    int renderSlot_ = -1;  // place in the render system's list
    RenderSystem* system_ = nullptr;
};

}  // namespace platform
