/*
 * Polls the modification times and sizes of the active scene's JSON file and the template JSON
 * files, and loads the scene again when they differ from the last look. Poll decides when to look
 * and compares the stamps; Reload carries the hero's position across the load, or collects the
 * lines the load logged as errors. Neither touches the renderer: they set redraw_, and Draw,
 * registered as an overlay, rebuilds the error textures from errors_ when it next runs.
 */
#include "app/LiveReload.h"

#include <algorithm>

#include "app/PlayFromHere.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace app {

using namespace platform;

namespace {
constexpr float kLookEvery = 0.25f;  // real seconds
constexpr size_t kLinesShown = 8;
}  // namespace

LiveReload::LiveReload(Engine& engine) : engine_(engine) {
    // The callback keeps this, so the object has to outlive the last frame that runs it.
    engine_.Rendering().AddOverlay([this](Renderer& r) { Draw(r); });
}

LiveReload::~LiveReload() = default;

// A file whose time cannot be read is left out of the map, so a file that appears or vanishes
// counts as a change just as an edit does.
std::map<std::string, LiveReload::Stamp> LiveReload::Stamps() const {
    std::map<std::string, Stamp> stamps;
    const BuildSettings& build = engine_.Build();
    std::vector<std::string> files = {build.AssetPath("scenes/" + scene_ + ".json")};
    std::error_code ec;
    // With the error code, a missing templates folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(build.AssetPath("templates"), ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    for (const std::string& file : files) {
        Stamp stamp;
        stamp.time = std::filesystem::last_write_time(file, ec);
        if (ec) continue;
        stamp.size = std::filesystem::file_size(file, ec);
        stamps[file] = stamp;
    }
    return stamps;
}

// Time adds up until it reaches kLookEvery and then restarts from zero: with calls 0.1 s apart,
// the third one looks at the files.
bool LiveReload::Poll(float realSeconds) {
    sinceLook_ += realSeconds;
    const std::string& active = engine_.GetScene().ActiveSceneName();
    // Checked on each call, before the timer. The first call usually lands here as well, since
    // scene_ starts empty. Without fresh stamps the new scene's file would look like a change and
    // cause a needless reload.
    if (active != scene_) {  // a new scene: its files as they are now
        scene_ = active;
        stamps_ = Stamps();
        errors_.clear();
        redraw_ = true;
        return false;
    }
    if (sinceLook_ < kLookEvery) return false;
    sinceLook_ = 0;
    std::map<std::string, Stamp> now = Stamps();
    if (now == stamps_) return false;
    // Stored before the load, so a save that does not load is tried once and not again until a
    // file changes.
    stamps_ = std::move(now);
    Reload(scene_);
    return true;
}

void LiveReload::Reload(const std::string& scene) {
    Scene& running = engine_.GetScene();
    Log& log = engine_.GetLog();
    Vec2 hero;
    // Read before the load, which replaces the objects it is read from.
    const bool hadHero = HeroPosition(running, hero);
    engine_.Loader().ForgetTemplateFiles();
    // Marks where the load's own log lines will begin.
    const size_t before = log.Lines().size();
    std::string error = running.LoadSceneNow(scene);
    if (error.empty()) {
        if (hadHero) PlaceHero(running, hero);
        errors_.clear();
        log.Write("Reloaded " + scene);
    } else {
        // The lines the load wrote (several errors), or its one reason.
        errors_.assign(log.Lines().begin() + static_cast<std::ptrdiff_t>(before),
                       log.Lines().end());
        if (errors_.empty()) errors_.push_back(error);
        // Written after errors_ was filled, so these two lines reach the log but not the screen.
        log.Error(error);
        log.Error("Not reloaded: " + scene + " keeps running as it was");
    }
    redraw_ = true;
}

void LiveReload::Draw(Renderer& renderer) {
    if (redraw_) {
        for (TextureId texture : lines_) renderer.ReleaseTexture(texture);
        lines_.clear();
        if (!errors_.empty()) {
            FontId font = renderer.LoadFont("fonts/DejaVuSans-Bold.ttf", 16);
            // With 11 errors this keeps 8 and adds "... and 3 more"; the heading goes in front
            // after the cut, so it takes none of the 8 places.
            std::vector<std::string> shown(errors_.begin(),
                                           errors_.begin() + std::min(errors_.size(), kLinesShown));
            if (errors_.size() > kLinesShown)
                shown.push_back("... and " + std::to_string(errors_.size() - kLinesShown) +
                                " more (see the log)");
            shown.insert(shown.begin(),
                         "The saved scene did not load; still playing the last "
                         "good one:");
            for (const std::string& line : shown) lines_.push_back(renderer.RenderText(font, line));
        }
        redraw_ = false;
    }
    if (lines_.empty()) return;
    const SizePixels screen = renderer.OutputSize();
    const float lineHeight = 22;
    // The bar leaves 6 pixels above and below the lines: 10 lines give 12 + 220 = 232.
    renderer.DrawScreenRect({0, 0, float(screen.width), 12 + lineHeight * float(lines_.size())},
                            {0.35f, 0.02f, 0.02f, 0.88f});
    float y = 6;
    for (TextureId texture : lines_) {
        SizePixels size = renderer.TextureSize(texture);
        // Long lines shrink to the screen's width rather than run off it.
        float scale =
            size.width > screen.width - 16 ? float(screen.width - 16) / float(size.width) : 1.0f;
        renderer.DrawScreenTexture(texture,
                                   {8, y, float(size.width) * scale, float(size.height) * scale});
        y += lineHeight;
    }
}

}  // namespace app
