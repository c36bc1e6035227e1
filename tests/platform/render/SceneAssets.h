#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "RenderTestSupport.h"
#include "platform/core/Image.h"
#include "platform/render/RenderSystem.h"
#include "support/Harness.h"

namespace rendertest {

// A scratch assets folder (sprites/, animations/, scenes/) that engines made while
// it lives read, through $VARNOK_ASSETS.
class AssetsFolder : public TempDir {
public:
    AssetsFolder() {
        if (const char* old = std::getenv("VARNOK_ASSETS")) saved_ = old;
        ::setenv("VARNOK_ASSETS", path.c_str(), 1);
        for (const char* folder : {"sprites", "animations", "scenes"})
            std::filesystem::create_directories(path / folder);
    }
    ~AssetsFolder() {
        if (saved_)
            ::setenv("VARNOK_ASSETS", saved_->c_str(), 1);
        else
            ::unsetenv("VARNOK_ASSETS");
    }

    // sprites/NAME.png of w x h pixels, with sprites/NAME.json when json is given.
    void Sheet(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& colour,
               const std::string& json = "") const {
        WritePng("sprites/" + name + ".png", w, h, colour);
        if (!json.empty()) WriteText("sprites/" + name + ".json", json);
    }
    // A 10 x 10 pixel sprite of one colour, one world unit square.
    void Solid(const std::string& name, Rgba colour) const {
        Sheet(
            name, 10, 10, [colour](int, int) { return colour; }, R"({"pixelsPerUnit": 10})");
    }
    void Graph(const std::string& name, const std::string& json) const {
        WriteText("animations/" + name + ".json", json);
    }

private:
    std::optional<std::string> saved_;
};

// The picture of the next frame the harness runs.
inline platform::Image CaptureNextFrame(testing_support::Harness& h, float seconds = 1.0f / 60) {
    platform::Image image;
    h.engine->Rendering().CaptureImage([&](const platform::Image& i) { image = i; });
    h.RunFrames(1, seconds);
    return image;
}

}  // namespace rendertest
