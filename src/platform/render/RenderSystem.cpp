#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/files/Pictures.h"
#include "platform/render/OrthographicCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace platform {

namespace {
constexpr float kDefaultCameraSize = 5.5f;
constexpr Color kDefaultBackground{0, 0, 0, 1};
}  // namespace

RenderSystem::RenderSystem(Scene& scene, Renderer& renderer, Log& log)
    : scene_(scene), renderer_(renderer), log_(log) {}

RenderSystem::~RenderSystem() = default;

long long RenderSystem::CurrentFrame() const { return scene_.GetTime().frameCount - 1; }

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
    if (!renderer_.Headless() || CaptureDue(CurrentFrame())) DrawFrame();
}

void RenderSystem::DrawFrame() {
    drawn_ = true;  // before the drawers run: a capture asked for by one must not draw again
    ++framesDrawn_;
    DrawScene();
}

void RenderSystem::DrawScene() {
    renderer_.BeginFrame();
    for (SpriteRenderer* s : sprites_.Items())
        if (s && s->IsActiveAndEnabled()) s->Draw(renderer_);
    for (ParticleSystem* p : particles_.Items())
        if (p && p->IsActiveAndEnabled()) p->Draw(renderer_);
    if (debugDraw_) debugDraw_(renderer_);
    for (const DebugLineDraw& line : debugLines_) renderer_.DrawWorldLine(line.a, line.b, line.color);
    renderer_.EndWorld();
    for (const auto& overlay : overlays_) overlay(renderer_);
}

void RenderSystem::DrawDebugBox(Vec2 center, Vec2 size, Color color) {
    Vec2 h = size * 0.5f, c = center;
    Vec2 corners[] = {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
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

bool RenderSystem::Save(const Image& image, const std::string& path, const std::function<void(bool)>& done) {
    bool saved = false;
    if (image.Empty()) log_.Error("Capture failed (no picture of the frame): " + path);
    else if ((saved = SavePng(image, path, log_))) log_.Write("Captured " + path);
    if (done) done(saved);
    return saved;
}

void RenderSystem::EndOfFrame() {
    const long long frame = CurrentFrame();
    if (rendered_ && CaptureDue(frame)) {
        if (!drawn_) DrawFrame();
        Image image = renderer_.Capture();
        taking_.swap(requests_);  // a handler may ask for the next frame's picture
        for (Request& r : taking_) {
            if (r.imageDone) r.imageDone(image);
            else Save(image, r.path, r.fileDone);
        }
        taking_.clear();
        for (const ScheduledCapture& c : scheduled_)
            if (c.frame == frame && !Save(image, c.path, {})) ++failedCaptures_;
        std::erase_if(scheduled_, [frame](const ScheduledCapture& c) { return c.frame == frame; });
    }
    if (drawn_) renderer_.Present();
    rendered_ = false;
    debugLines_.clear();
    drawn_ = false;
}

void RenderSystem::ReportUntakenCaptures() {
    const long long framesRun = CurrentFrame() + 1;
    failedCaptures_ += static_cast<int>(scheduled_.size());
    for (const ScheduledCapture& c : scheduled_)
        log_.Error("Capture of frame " + std::to_string(c.frame) + " not taken: the run ended after " +
                   std::to_string(framesRun) + " frames (" + c.path + ")");
    scheduled_.clear();
}

}  // namespace platform
