#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace platform {
class Engine;
class Renderer;
}  // namespace platform

namespace app {

// Remakes the running scene when its file, or a template file, is saved: the hero comes
// back where he stood (with the camera). A save that does not load keeps the scene that
// was running and shows its errors at the top of the screen until a good save.
class LiveReload {
public:
    explicit LiveReload(platform::Engine& engine);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // Looks at the files (at most every quarter of a second of real time) and reloads the
    // scene when one has changed; true when it did (or tried to).
    bool Poll(float realSeconds);
    // The errors of the last save that did not load, shown on screen; empty after a good one.
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> Stamps() const;
    void Reload(const std::string& scene);
    void Draw(platform::Renderer& renderer);

    platform::Engine& engine_;
    std::string scene_;  // the scene whose files the stamps are of
    std::map<std::string, Stamp> stamps_;
    float sinceLook_ = 0;
    std::vector<std::string> errors_;
    std::vector<platform::TextureId> lines_;  // the errors drawn, one texture a line
    bool redraw_ = false;
};

}  // namespace app
