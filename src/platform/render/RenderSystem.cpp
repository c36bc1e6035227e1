/*
 * Splits a frame's drawing into two steps. Render points the renderer at the main camera, switches
 * objects near or far from the view on or off, and draws if there is a window or a capture wants
 * the picture; EndOfFrame then takes the captures, presents and clears the frame's state. The
 * flags rendered_ and drawn_ link the two, so a capture asked for in between still gets the
 * current frame, drawn late if need be. Drawers stay in serial order and sleepers in buckets along
 * x, so little work is redone while nothing changes.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/files/Pictures.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

namespace {
// The view around the origin when no camera is active and enabled.
constexpr float kDefaultCameraSize = 5.5f;
constexpr Color kDefaultBackground{0, 0, 0, 1};
constexpr float kCullSlack = 2;    // world units around the view, for the camera shake
constexpr float kSleepBucket = 8;  // world units

// Rounds down, not toward zero, so buckets stay equally wide across x = 0: -1 gives bucket -1 and
// 1 gives bucket 0, where a plain cast would give 0 for both.
int SleepBucket(float x) {
    return static_cast<int>(std::floor(x / kSleepBucket));
}
}  // namespace

RenderSystem::RenderSystem(Scene& scene, Renderer& renderer, Log& log)
    : scene_(scene), renderer_(renderer), log_(log) {}

RenderSystem::~RenderSystem() = default;

// frameCount already includes the running frame, so the first frame is number 0, as AddCapture
// counts.
long long RenderSystem::CurrentFrame() const {
    return scene_.GetTime().frameCount - 1;
}

// A request is due in whichever frame comes first; a scheduled capture only when its number
// matches exactly, so one added for a past frame is never taken.
bool RenderSystem::CaptureDue(long long frame) const {
    if (!requests_.empty()) return true;
    for (const ScheduledCapture& c : scheduled_)
        if (c.frame == frame) return true;
    return false;
}

OrthographicCamera* RenderSystem::MainCamera() const {
    OrthographicCamera* first = nullptr;
    for (OrthographicCamera* c : cameras_.Items()) {
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (c->Object().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void RenderSystem::FollowCamera() {
    if (OrthographicCamera* camera = MainCamera())
        renderer_.SetCamera(camera->Center(), camera->orthographicSize, camera->backgroundColor);
    else
        renderer_.SetCamera({0, 0}, kDefaultCameraSize, kDefaultBackground);
    renderer_.UpdateShake(scene_.GetTime().deltaTime);
}

void RenderSystem::Render() {
    rendered_ = true;
    drawn_ = false;
    FollowCamera();
    // Needs the camera set by FollowCamera, and comes before the drawing so that objects it wakes
    // can appear in this same frame.
    UpdateSleep();
    if (!renderer_.Headless() || drawEveryFrame_ || CaptureDue(CurrentFrame())) DrawFrame();
}

void RenderSystem::Add(WorldDrawer& drawer) {
    if (drawer.renderSlot_ >= 0) return;
    // Serials 1, 2 and 3 are listed; if 2 leaves and rejoins it lands last, and as 2 < 3 the list
    // is marked for sorting in the next DrawScene.
    if (drawer.drawSerial_ < lastDrawerSerial_)
        drawersInOrder_ = false;
    else
        lastDrawerSerial_ = drawer.drawSerial_;
    drawers_.Add(&drawer);
}

void RenderSystem::Place(SleepWhenFar& sleeper) {
    float x = sleeper.GetTransform().Position().x;
    // With x 20, width 0 and margin 4 the span is 16 to 24, so buckets 2 to 3. Remove uses these
    // stored numbers to find the entries again.
    sleeper.firstBucket_ = SleepBucket(x - sleeper.margin);
    sleeper.lastBucket_ = SleepBucket(x + std::max(sleeper.width, 0.0f) + sleeper.margin);
    sleeper.bucketsInView_ = 0;
    for (int b = sleeper.firstBucket_; b <= sleeper.lastBucket_; ++b) {
        sleepBuckets_[b].push_back(&sleeper);
        if (b >= viewFirstBucket_ && b <= viewLastBucket_) ++sleeper.bucketsInView_;
    }
    sleeper.placed_ = true;
    // Queued even when no bucket is in view, so that a new object out of range gets switched off.
    sleepChanges_.push_back({&sleeper, sleeper.bucketsInView_ > 0});
}

void RenderSystem::Remove(SleepWhenFar& sleeper) {
    // An unplaced sleeper is in no bucket yet, only among the arrivals.
    if (!sleeper.placed_) {
        std::erase(sleepArrivals_, &sleeper);
        return;
    }
    for (int b = sleeper.firstBucket_; b <= sleeper.lastBucket_; ++b) {
        auto it = sleepBuckets_.find(b);
        if (it == sleepBuckets_.end()) continue;
        std::erase(it->second, &sleeper);
        if (it->second.empty()) sleepBuckets_.erase(it);
    }
    // The queue holds bare pointers, so no entry may outlast its sleeper.
    std::erase_if(sleepChanges_, [&](const auto& change) { return change.first == &sleeper; });
    sleeper.placed_ = false;
}

void RenderSystem::UpdateSleep() {
    const float center = renderer_.CameraCenter().x, half = renderer_.VisibleWorldSize().x * 0.5f;
    const int first = SleepBucket(center - half), last = SleepBucket(center + half);
    sleepChanges_.clear();
    // bucketsInView_ counts a sleeper's buckets inside the view, and only reaching or leaving 0
    // queues a switch. When the view goes from 0..3 to 1..4, bucket 0 counts down, bucket 4 counts
    // up, and the counts from buckets 1 to 3 stay.
    if (first != viewFirstBucket_ || last != viewLastBucket_) {
        // The stretches the view leaves, then those it enters.
        for (auto it = sleepBuckets_.lower_bound(viewFirstBucket_);
             it != sleepBuckets_.end() && it->first <= viewLastBucket_; ++it)
            if (it->first < first || it->first > last)
                for (SleepWhenFar* s : it->second)
                    if (--s->bucketsInView_ == 0) sleepChanges_.push_back({s, false});
        for (auto it = sleepBuckets_.lower_bound(first);
             it != sleepBuckets_.end() && it->first <= last; ++it)
            if (it->first < viewFirstBucket_ || it->first > viewLastBucket_)
                for (SleepWhenFar* s : it->second)
                    if (s->bucketsInView_++ == 0) sleepChanges_.push_back({s, true});
        // Stored before the arrivals are placed, since Place counts buckets against this range.
        viewFirstBucket_ = first;
        viewLastBucket_ = last;
    }
    if (!sleepArrivals_.empty()) {
        std::vector<SleepWhenFar*> arrivals;
        arrivals.swap(sleepArrivals_);
        for (SleepWhenFar* s : arrivals) Place(*s);
    }
    // Switching runs hooks (which may make new sleepers: they are placed next frame).
    for (size_t i = 0; i < sleepChanges_.size(); ++i) {
        auto [sleeper, awake] = sleepChanges_[i];
        // Skips outdated entries. A sleeper in buckets 2 to 5, with the view jumping from 0..2 to
        // 5..7, is queued first as off, then as on; its count ends at 1, so the off entry is
        // ignored and the object never flickers.
        if ((sleeper->bucketsInView_ > 0) == awake && sleeper->Object().ActiveSelf() != awake)
            sleeper->Object().SetActive(awake);
    }
    sleepChanges_.clear();
}

void RenderSystem::DrawFrame() {
    drawn_ = true;  // before the drawers run: a capture asked for by one must not draw again
    ++framesDrawn_;
    DrawScene();
}

void RenderSystem::DrawScene() {
    renderer_.BeginFrame();
    if (!drawersInOrder_) {
        drawers_.Sort([](const WorldDrawer* a, const WorldDrawer* b) {
            return a->drawSerial_ < b->drawSerial_;
        });
        // The highest serial listed becomes the mark Add compares with; 0 suits an empty list
        // because Number starts at 1.
        lastDrawerSerial_ = drawers_.Items().empty() ? 0 : drawers_.Items().back()->drawSerial_;
        drawersInOrder_ = true;
    }
    // A visible area of 20 by 11 around the origin gives a view from (-12, -7.5) to (12, 7.5).
    const Vec2 slack{kCullSlack, kCullSlack}, half = renderer_.VisibleWorldSize() * 0.5f;
    const WorldBounds view{renderer_.CameraCenter() - half - slack,
                           renderer_.CameraCenter() + half + slack};
    spritesDrawn_ = 0;
    for (const WorldDrawer* d : drawers_.Items())
        if (d && d->Drawing()) spritesDrawn_ += d->DrawInView(renderer_, view);
    for (ParticleSystem* p : particles_.Items())
        if (p && p->IsActiveAndEnabled()) p->Draw(renderer_);
    if (debugDraw_) debugDraw_(renderer_);
    for (const DebugLineDraw& line : debugLines_)
        renderer_.DrawWorldLine(line.a, line.b, line.color);
    // World-space drawing has to be finished before this call; the overlays are in screen space
    // and follow it.
    renderer_.EndWorld();
    for (const auto& overlay : overlays_) overlay(renderer_);
}

void RenderSystem::DrawDebugBox(Vec2 center, Vec2 size, Color color) {
    Vec2 h = size * 0.5f, c = center;
    Vec2 corners[] = {{c.x - h.x, c.y - h.y},
                      {c.x + h.x, c.y - h.y},
                      {c.x + h.x, c.y + h.y},
                      {c.x - h.x, c.y + h.y}};
    for (int i = 0; i < 4; ++i) DebugLine(corners[i], corners[(i + 1) % 4], color);
}

void RenderSystem::AddCapture(long long frame, std::string path) {
    scheduled_.push_back({frame, std::move(path)});
}

void RenderSystem::CaptureToFile(std::string path, std::function<void(bool)> done) {
    requests_.push_back({std::move(path), std::move(done), {}});
    // Asked for after this frame's drawing was skipped: draw it now, so the picture
    // is the frame's own.
    if (rendered_ && !drawn_) DrawFrame();
}

void RenderSystem::CaptureImage(std::function<void(const Image&)> done) {
    requests_.push_back({"", {}, std::move(done)});
    if (rendered_ && !drawn_) DrawFrame();
}

bool RenderSystem::Save(const Image& image, const std::string& path,
                        const std::function<void(bool)>& done) {
    bool saved = false;
    // An empty image fails without writing a file; done hears the result either way.
    if (image.Empty())
        log_.Error("Capture failed (no picture of the frame): " + path);
    else if ((saved = SavePng(image, path, log_)))
        log_.Write("Captured " + path);
    if (done) done(saved);
    return saved;
}

void RenderSystem::EndOfFrame() {
    const long long frame = CurrentFrame();
    // If Render did not run, the requests stay queued for a later frame.
    if (rendered_ && CaptureDue(frame)) {
        if (!drawn_) DrawFrame();
        // One picture serves all requests and scheduled captures of the frame.
        Image image = renderer_.Capture();
        taking_.swap(requests_);  // a handler may ask for the next frame's picture
        for (Request& r : taking_) {
            if (r.imageDone)
                r.imageDone(image);
            else
                Save(image, r.path, r.fileDone);
        }
        taking_.clear();
        for (const ScheduledCapture& c : scheduled_)
            if (c.frame == frame && !Save(image, c.path, {})) ++failedCaptures_;
        // Failed ones go too: they are already counted, and ReportUntakenCaptures would count them
        // again.
        std::erase_if(scheduled_, [frame](const ScheduledCapture& c) { return c.frame == frame; });
    }
    if (drawn_) renderer_.Present();
    // The flags are reset after the handlers ran: one that asks for another capture finds drawn_
    // set, so it starts no second drawing and waits for the next frame.
    rendered_ = false;
    debugLines_.clear();
    drawn_ = false;
}

void RenderSystem::ReportUntakenCaptures() {
    // A run of 60 frames ends with frame 59, so a capture set for frame 60 is reported here.
    const long long framesRun = CurrentFrame() + 1;
    failedCaptures_ += static_cast<int>(scheduled_.size());
    for (const ScheduledCapture& c : scheduled_)
        log_.Error("Capture of frame " + std::to_string(c.frame) +
                   " not taken: the run ended after " + std::to_string(framesRun) + " frames (" +
                   c.path + ")");
    scheduled_.clear();
}

}  // namespace platform
