/*
 * Runs a headless engine for UI tests and gives them scene loading, input, frame stepping and
 * pixel checks. A test builds a UiGame, loads a scene from JSON, may install a script or a quick
 * press, steps frames, and then reads components, rects or a drawn picture. All of this goes
 * through the one engine the game owns, so the accessors need a construction that succeeded.
 * PixelAt and Near judge the picture, and TempAssets makes a folder whose path can serve as the
 * assets root.
 */
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/data/Json.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/SdlInputDevices.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

// A headless game of a chosen window size for UI tests: the engine's frames, its
// UI system, and pictures drawn by that UI alone on a black background.
class UiGame {
public:
    explicit UiGame(int width = 1280, int height = 720,
                    std::string assetsRoot = platform::FindAssetsRoot()) {
        platform::EngineOptions options;
        options.headless = true;
        options.memoryStore = true;
        options.width = width;
        options.height = height;
        platform::BuildSettings build;
        build.assetsRoot = std::move(assetsRoot);
        build.scenes = {"Test"};
        build.layers = {"Default", "IgnoreRaycast"};
        options.build = build;
        auto made = platform::Engine::Create(options);
        // Create gives either an error text or an engine. ADD_FAILURE marks the test failed
        // without stopping it, and engine then stays null, so nothing that dereferences it may be
        // called.
        if (auto* error = std::get_if<std::string>(&made)) {
            ADD_FAILURE() << *error;
            return;
        }
        engine = std::move(std::get<std::unique_ptr<platform::Engine>>(made));
    }

    platform::UiSystem& Ui() const { return *engine->GetServices().ui; }
    platform::Input& GetInput() const { return *engine->GetServices().input; }
    platform::Renderer& GetRenderer() const { return *engine->GetServices().renderer; }
    platform::Log& GetLog() const { return engine->GetLog(); }
    platform::Scene& GetScene() const { return engine->GetScene(); }

    // The first data error, or "".
    std::string TryLoad(const std::string& sceneJson) {
        nlohmann::json desc;
        std::string error = platform::ParseJson(sceneJson, "Ui.json", desc);
        if (!error.empty()) return error;
        // Each load gets a name of its own (Ui1, Ui2 and so on), so one game can load several
        // scenes without registering a name twice. Text that does not parse returns earlier and
        // uses up no number.
        std::string name = "Ui" + std::to_string(++loaded_);
        engine->Loader().RegisterScene(name, std::move(desc));
        return engine->GetScene().LoadSceneNow(name);
    }
    void Load(const std::string& sceneJson) { EXPECT_EQ(TryLoad(sceneJson), ""); }

    void Script(const std::string& json) {
        auto script = platform::InputScript::FromString(json, "script.json");
        if (auto* error = std::get_if<std::string>(&script)) {
            ADD_FAILURE() << *error;
            return;
        }
        engine->SetInputScript(std::make_unique<platform::InputScript>(
            std::get<platform::InputScript>(std::move(script))));
    }

    void Frames(int n) {
        // Every frame is handed 1/60 s whatever the wall clock says, so Frames(30) stands for half
        // a second.
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60);
    }

    // From the next frame on, the window's mouse ("mouse") or touch screen
    // ("finger") reports, through the device layer, a press at these window pixels
    // that lands and lifts within frame (counted from 0 like the script's frames).
    void QuickPress(const std::string& device, long long frame, platform::Vec2 at) {
        // The hook runs after this method has returned, so the lambda shares ownership of the
        // devices. It also keeps this, so the UiGame must stay at the same address while the hook
        // is installed.
        auto devices = std::make_shared<platform::SdlInputDevices>(GetLog());
        const platform::SizePixels size = GetRenderer().OutputSize();
        devices->SetWindowSize(size.width, size.height);
        engine->SetInputHook([this, devices, device, frame, at, size](platform::Input& input) {
            // The hook does nothing except on the chosen frame, where the loop sends down and up
            // in one call, so both reach the input within that frame.
            if (engine->FramesRun() != frame) return;
            for (Uint32 type : {device == "mouse" ? SDL_MOUSEBUTTONDOWN : SDL_FINGERDOWN,
                                device == "mouse" ? SDL_MOUSEBUTTONUP : SDL_FINGERUP}) {
                SDL_Event event{};
                event.type = type;
                if (device == "mouse") {
                    event.button.button = SDL_BUTTON_LEFT;
                    event.button.x = static_cast<Sint32>(at.x);
                    event.button.y = static_cast<Sint32>(at.y);
                } else {
                    // Down and up carry the same ids, so they belong to one finger. SDL gives
                    // finger positions as fractions of the window, not pixels: in a 1280x720
                    // window a press at (640, 180) becomes (0.5, 0.25).
                    event.tfinger.touchId = 1;
                    event.tfinger.fingerId = 5;
                    event.tfinger.x = at.x / static_cast<float>(size.width);
                    event.tfinger.y = at.y / static_cast<float>(size.height);
                }
                devices->HandleSdlEvent(event, input);
            }
        });
    }

    platform::SceneObject* Find(const std::string& path) const {
        return engine->GetScene().FindPath(path);
    }
    template <class T>
    T* Get(const std::string& path) const {
        platform::SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    platform::RectPixels RectOf(const std::string& path) const {
        // A missing object or rect fails the test but still gives an empty rect, so the caller can
        // go on without a null pointer.
        platform::SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        auto rect = o ? Ui().RectOf(*o) : std::nullopt;
        EXPECT_TRUE(rect.has_value()) << path;
        return rect.value_or(platform::RectPixels{});
    }

    // The UI drawn over black.
    platform::Image Draw() {
        // No engine frame is stepped here, so what components do in OnFrame shows in the picture
        // only after Frames.
        platform::Renderer& r = GetRenderer();
        r.SetCamera({0, 0}, 5, platform::Color{0, 0, 0, 1});
        r.BeginFrame();
        Ui().Draw(r);
        return r.Capture();
    }

    std::unique_ptr<platform::Engine> engine;

private:
    int loaded_ = 0;
};

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba PixelAt(const platform::Image& image, float x, float y) {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    // Outside the picture every channel is -1, which no byte can hold.
    if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) return {-1, -1, -1, -1};
    // Rows follow each other with four bytes a pixel: at width 1280, pixel (2, 1) starts at byte
    // (1280 + 2) * 4 = 5128.
    const std::uint8_t* p = image.rgba.data() + (static_cast<size_t>(iy) * image.width + ix) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Alpha is not compared. With the default tolerance a channel expected at 255 passes from 243 up.
inline bool Near(Rgba c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

// A scratch assets folder with the bundled font and pictures written into it.
struct TempAssets {
    std::filesystem::path path;
    TempAssets() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // folders within one process.
        path = std::filesystem::temp_directory_path() /
               ("varnok-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path / "fonts");
        std::filesystem::create_directories(path / "sprites");
        std::filesystem::copy_file(
            std::filesystem::path(platform::FindAssetsRoot()) / "fonts/DejaVuSans-Bold.ttf",
            path / "fonts/DejaVuSans-Bold.ttf");
    }
    // The folder goes with the object, so keep it alive for as long as anything reads from path.
    ~TempAssets() { std::filesystem::remove_all(path); }
};

}  // namespace uitest
