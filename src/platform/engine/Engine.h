#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/data/BuildSettingsFile.h"

namespace platform {

class InputScript;
class InputRecorder;
class SceneFileLoader;
class DataFolder;
class SqliteStore;
class SqliteNotificationStore;
class Clock;
class ManualClock;
class PlatformInfo;
class AddressOpener;
class SdlInputDevices;
class Renderer;
class UiSystem;
class RenderSystem;
class AnimationLibrary;
class AdService;
class ScriptedAdService;
class LocalAdService;
class AdvertOverlay;
class NotificationStore;
class NotificationService;

struct EngineOptions {
    bool headless = true;
    std::string assetsRoot;    // empty: FindAssetsRoot()
    std::string dataDir;       // empty: the per-user data folder
    bool memoryStore = false;  // tests: an in-memory settings store, no data folder
    std::uint64_t seed = 1;
    std::string
        platform;  // android, iphone or desktop; empty: android headless, desktop in a window
    std::string logFile;
    bool echoLog = false;            // also print log lines (on stdout; error lines on stderr)
    int width = 1280, height = 720;  // window or offscreen picture, pixels
    bool rememberWindow =
        true;  // a window opens as it was left (else fitted to the display), not at width x height
    bool debugColliders = false;  // draw collider outlines over the world
    // Fullscreen or windowed from the command line; none: as the settings store says.
    // Either way the store then holds it, as the settings page shows it.
    std::optional<bool> fullscreen;
    // A window session records what its devices fed the game (see InputRecorder)
    // and WriteRecording writes it; empty, or headless: nothing is recorded.
    bool record = false;
    std::optional<BuildSettings> build;  // tests: this build instead of assets/build.json
    std::string adFailures = "none";  // the local advert service's failures (see ParseAdFailures)
    bool scriptedAds = false;         // tests: the advert double, answering only when told
    // The process ends with the engine: its sound device, window, renderer and SDL's
    // systems are left to the process's end rather than closed one by one.
    bool endsWithProcess = false;
};

// The game's engine: every service, the scene, and the frame in its tick order
// (input, then the scene's ticks, then audio). The executable and the test
// harness both run frames through it.
class Engine {
public:
    // The engine, or one line naming what stopped it (bad option, broken build file).
    static std::variant<std::unique_ptr<Engine>, std::string> Create(const EngineOptions& options);
    ~Engine();

    Scene& GetScene() { return *scene_; }
    SceneFileLoader& Loader() { return *loader_; }
    Services& GetServices() { return services_; }
    Log& GetLog() { return log_; }
    const BuildSettings& Build() const { return build_; }

    void SetInputScript(std::unique_ptr<InputScript> script);
    // Where a scripted wait's object stands (see InputScript's "when").
    bool ScriptedPosition(const std::string& path, Vec2& at) const;
    // Tests: feeds the frame's input after the devices and the script, before the ticks.
    void SetInputHook(std::function<void(Input&)> hook) { inputHook_ = std::move(hook); }
    // Loads the first scene: a name, or a build index as digits; "" for index 0.
    std::string StartScene(const std::string& nameOrIndex);
    // One frame of realSeconds. False once the game asked to quit or the window closed.
    bool Frame(float realSeconds);
    long long FramesRun() const { return framesRun_; }
    bool Headless() const { return options_.headless; }

    RenderSystem& Rendering() { return *rendering_; }
    AdService& Ads() { return *ads_; }
    ScriptedAdService* ScriptedAds() { return scriptedAds_; }  // null unless options.scriptedAds
    NotificationService& Notifications() { return *notifications_; }
    // Writes the picture of that frame (from 0) to path as PNG at its end.
    void AddCapture(long long frame, const std::string& path);
    // The recorded session as an input script, with what a replay needs to
    // come out the same ("session": the platform, the picture's size, the seed
    // and every frame's length); false with the reason when it cannot be written.
    bool WriteRecording(const std::string& path, std::string* whyNot) const;

private:
    explicit Engine(const EngineOptions& options);
    std::string Init();
    // The window, its renderer and SDL's systems are left to the process's end (not in
    // the page, which outlives the game).
    bool LeavesVideoToProcessEnd() const;
    bool PumpEvents();
    void UpdateWindowSize();  // the input devices follow the drawable size
    void ApplyWindowSettings();
    void ApplyStoredSettings();  // the volumes of music and effects, the on-screen controls
    void StoreWindowSettings();  // the store follows the window when it changed

    struct WindowState {
        bool fullscreen = false;
        int width = 0, height = 0;
        friend bool operator==(const WindowState&, const WindowState&) = default;
    };
    WindowState storedWindow_;

    EngineOptions options_;
    Log log_;
    Random random_;
    BuildSettings build_;
    Services services_;
    std::unique_ptr<DataFolder> dataFolder_;
    std::unique_ptr<SettingsStore> store_;
    SqliteStore* fileStore_ = nullptr;  // store_, when it is the settings database
    SqliteNotificationStore* fileNotifications_ = nullptr;
    std::unique_ptr<Input> input_;
    std::unique_ptr<SdlInputDevices> devices_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<platform::Renderer> renderer_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    std::unique_ptr<PlatformInfo> platformInfo_;
    std::unique_ptr<AddressOpener> addresses_;
    std::unique_ptr<AdService> ads_;
    ScriptedAdService* scriptedAds_ = nullptr;
    LocalAdService* localAds_ = nullptr;
    std::unique_ptr<AdvertOverlay> adverts_;  // the advert's hold on the game and its pictures
    std::unique_ptr<NotificationStore> notificationStore_;
    std::unique_ptr<NotificationService> notifications_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::vector<float> frameSeconds_;  // of a recorded session
    std::function<void(Input&)> inputHook_;
    std::unique_ptr<SceneFileLoader> loader_;  // outlives the scene, which it fills
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<AnimationLibrary> animations_;
    std::unique_ptr<RenderSystem> rendering_;
    long long framesRun_ = 0;
    bool sdlStarted_ = false;
};

}  // namespace platform
