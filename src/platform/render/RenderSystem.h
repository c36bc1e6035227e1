#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/Scene.h"

namespace platform {

class OrthographicCamera;
class Log;
class ParticleSystem;
class Renderer;
class SpriteRenderer;

// Draws the scene each frame (step 6): the main camera's view of every active sprite
// renderer and particle system, the debug drawing, then the overlays (the UI) in
// screen space; at the end of the frame (step 7) it takes the captures due and
// presents the picture.
//
// A window is drawn every frame. A headless run draws a frame only when a capture
// wants it, so tests and tools that take no pictures pay nothing for drawing; the
// camera and its shake still advance every frame, so a captured frame is the same
// whichever frames before it were drawn.
class RenderSystem : public FrameSystem {
public:
    RenderSystem(Scene& scene, Renderer& renderer, Log& log);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void Render() override;
    void EndOfFrame() override;

    // Drawn in world space after the sprites and particles (collider outlines).
    void SetDebugDraw(std::function<void(Renderer&)> draw) { debugDraw_ = std::move(draw); }
    // Whether debug drawing is on (--debug-colliders). While it is, components may
    // add outlines for the current frame, drawn with the debug drawing.
    bool DebugDrawing() const { return static_cast<bool>(debugDraw_); }
    void DrawDebugBox(Vec2 center, Vec2 size, Color color);
    // Drawn in screen space after the world, in the order added (the UI); add them
    // outside drawing, not from inside a drawer.
    void AddOverlay(std::function<void(Renderer&)> draw) { overlays_.push_back(std::move(draw)); }

    // Writes the picture of frame (counted from 0, the first frame run) to path as
    // PNG at the end of that frame; logs "Captured <path>" or why it was not saved.
    void AddCapture(long long frame, std::string path);
    // The picture of the current frame (the next one when called between frames),
    // taken at its end; done, when given, learns whether the file was saved.
    void CaptureToFile(std::string path, std::function<void(bool saved)> done = {});
    // The same picture handed over in memory.
    void CaptureImage(std::function<void(const Image&)> done);
    // Logs every capture whose frame was never run; call when the run ends.
    void ReportUntakenCaptures();

    // The first active and enabled camera tagged "MainCamera", else the first one
    // active and enabled; null when there is none.
    OrthographicCamera* MainCamera() const;
    long long FramesDrawn() const { return framesDrawn_; }

    // Components enter when created and leave when destroyed; only active and
    // enabled ones are drawn, in creation order within the same sort layer and order.
    void Add(OrthographicCamera& camera) { cameras_.push_back(&camera); }
    void Add(SpriteRenderer& sprite) { sprites_.push_back(&sprite); }
    void Add(ParticleSystem& particles) { particles_.push_back(&particles); }
    void Remove(OrthographicCamera& camera);
    void Remove(SpriteRenderer& sprite);
    void Remove(ParticleSystem& particles);

private:
    struct ScheduledCapture {
        long long frame;
        std::string path;
    };
    struct Request {
        std::string path;                        // empty: an in-memory capture
        std::function<void(bool)> fileDone;
        std::function<void(const Image&)> imageDone;
    };

    long long CurrentFrame() const;
    bool CaptureDue(long long frame) const;
    void FollowCamera();
    void DrawFrame();
    void Save(const Image& image, const std::string& path, const std::function<void(bool)>& done);

    Scene& scene_;
    Renderer& renderer_;
    Log& log_;
    std::function<void(Renderer&)> debugDraw_;
    std::vector<std::function<void(Renderer&)>> overlays_;
    std::vector<OrthographicCamera*> cameras_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particles_;
    struct DebugBox {
        Vec2 center, size;
        Color color;
    };
    std::vector<DebugBox> debugBoxes_;  // this frame's
    std::vector<ScheduledCapture> scheduled_;
    std::vector<Request> requests_;
    std::vector<Request> taking_;  // the requests of the frame being captured
    long long framesDrawn_ = 0;
    bool rendered_ = false;        // Render ran in the current frame
    bool drawn_ = false;           // the current frame has been drawn
};

}  // namespace platform
