#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Image.h"
#include "platform/core/RegisteredList.h"
#include "platform/core/Scene.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SleepWhenFar.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawer.h"

namespace platform {

class OrthographicCamera;
class Log;
class ParticleSystem;
class Renderer;
class SpriteRenderer;

// Draws the scene each frame (step 6): the main camera's view of every active sprite
// renderer that lies in it and of every particle system, the debug drawing, then
// the overlays (the UI) in screen space; at the end of the frame (step 7) it takes
// the captures due and presents the picture. Before drawing, it switches off the
// objects with SleepWhenFar that the view has left far behind (or not yet reached)
// and on those it comes near.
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
    // add lines and outlines for the current frame, drawn with the debug drawing;
    // they are ignored when it is off.
    bool DebugDrawing() const { return static_cast<bool>(debugDraw_); }
    void DebugLine(Vec2 a, Vec2 b, Color color) {
        if (debugDraw_) debugLines_.push_back({a, b, color});
    }
    void DrawDebugBox(Vec2 center, Vec2 size, Color color);
    // Drawn in screen space after the world, in the order added (the UI); add them
    // outside drawing, not from inside a drawer.
    void AddOverlay(std::function<void(Renderer&)> draw) { overlays_.push_back(std::move(draw)); }

    // Writes the picture of frame (counted from 0, the first frame run) to path as
    // PNG at the end of that frame; logs "Captured <path>" or why it was not saved.
    void AddCapture(long long frame, std::string path);
    // How many of the captures added with AddCapture were not written: the file
    // could not be saved, or (once ReportUntakenCaptures ran) the frame never came.
    int FailedCaptures() const { return failedCaptures_; }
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
    // Draws the scene as it stands into the renderer, outside the frame's order
    // (benchmarks); nothing is presented or counted as a frame drawn.
    void DrawScene();
    // Headless frames are drawn only when a capture asks for one; on, every frame is
    // drawn and presented as in a window (to measure what a window's frame costs).
    void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }

    // Cameras and particle systems enter when created and leave when destroyed;
    // sprites and other world drawers are in the list while they are switched on.
    // Only active and enabled ones are drawn, in the order Number gave them within
    // the same sort layer and order.
    void Add(OrthographicCamera& camera) { cameras_.Add(&camera); }
    void Add(WorldDrawer& drawer);
    void Add(ParticleSystem& particles) { particles_.Add(&particles); }
    void Add(SleepWhenFar& sleeper) { sleepArrivals_.push_back(&sleeper); }
    void Remove(OrthographicCamera& camera) { cameras_.Remove(&camera); }
    void Remove(WorldDrawer& drawer) { drawers_.Remove(&drawer); }
    void Remove(ParticleSystem& particles) { particles_.Remove(&particles); }
    void Remove(SleepWhenFar& sleeper);
    // Gives a drawer its place in the drawing order, after every one numbered before.
    void Number(WorldDrawer& drawer) { drawer.drawSerial_ = ++drawSerials_; }
    // Pictures handed to the renderer in the last frame drawn: those in the view.
    int SpritesDrawn() const { return spritesDrawn_; }

private:
    struct ScheduledCapture {
        long long frame;
        std::string path;
    };
    struct Request {
        std::string path;  // empty: an in-memory capture
        std::function<void(bool)> fileDone;
        std::function<void(const Image&)> imageDone;
    };

    long long CurrentFrame() const;
    bool CaptureDue(long long frame) const;
    void FollowCamera();
    void UpdateSleep();
    void Place(SleepWhenFar& sleeper);
    void DrawFrame();
    bool Save(const Image& image, const std::string& path, const std::function<void(bool)>& done);

    Scene& scene_;
    Renderer& renderer_;
    Log& log_;
    std::function<void(Renderer&)> debugDraw_;
    struct DebugLineDraw {
        Vec2 a, b;
        Color color;
    };
    std::vector<DebugLineDraw> debugLines_;
    std::vector<std::function<void(Renderer&)>> overlays_;
    RegisteredList<OrthographicCamera, &OrthographicCamera::renderSlot_> cameras_;
    RegisteredList<WorldDrawer, &WorldDrawer::renderSlot_> drawers_;
    RegisteredList<ParticleSystem, &ParticleSystem::renderSlot_> particles_;
    std::uint64_t drawSerials_ = 0;
    std::uint64_t lastDrawerSerial_ = 0;  // of the drawer that joined last while in order
    bool drawersInOrder_ = true;          // false once a drawer made earlier rejoins
    int spritesDrawn_ = 0;
    // SleepWhenFar: each object is listed in the stretches of the world (buckets,
    // kSleepBucket wide) where the view wakes it; a frame looks only at the
    // stretches the view enters or leaves, so it costs nothing in proportion to
    // the objects asleep.
    std::map<int, std::vector<SleepWhenFar*>> sleepBuckets_;
    std::vector<SleepWhenFar*> sleepArrivals_;  // made since the last frame, not yet placed
    std::vector<std::pair<SleepWhenFar*, bool>> sleepChanges_;  // reused
    int viewFirstBucket_ = 0, viewLastBucket_ = -1;             // none before the first frame
    std::vector<ScheduledCapture> scheduled_;
    std::vector<Request> requests_;
    std::vector<Request> taking_;  // the requests of the frame being captured
    long long framesDrawn_ = 0;
    int failedCaptures_ = 0;
    bool rendered_ = false;  // Render ran in the current frame
    bool drawn_ = false;     // the current frame has been drawn
    bool drawEveryFrame_ = false;
};

}  // namespace platform
