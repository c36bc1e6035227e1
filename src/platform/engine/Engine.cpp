#include "platform/engine/Engine.h"

#include <SDL.h>

#include "platform/animation/AnimationLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/files/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/input/SdlInputDevices.h"
#include "platform/input/StoredBindings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/services/AdvertOverlay.h"
#include "platform/services/DesktopAddressOpener.h"
#include "platform/services/DesktopPlatformInfo.h"
#include "platform/services/FixedPlatformInfo.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/ManualClock.h"
#include "platform/services/NotificationService.h"
#include "platform/services/PageAddressOpener.h"
#include "platform/services/RecordingAddressOpener.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/SystemClock.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SettingsKeys.h"
#include "platform/store/SqliteNotificationStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {
// The page outlives a game that ends in it, so there the window and SDL's systems
// are closed as the game ends.
#ifdef __EMSCRIPTEN__
constexpr bool kPageOutlivesTheGame = true;
#else
constexpr bool kPageOutlivesTheGame = false;
#endif
}  // namespace

bool Engine::LeavesVideoToProcessEnd() const {
    return options_.endsWithProcess && !kPageOutlivesTheGame;
}

Engine::Engine(const EngineOptions& options) : options_(options), random_(options.seed) {}

Engine::~Engine() {
    scene_.reset();  // components may still use the services while they go
    physics_.reset();
    ui_.reset();
    rendering_.reset();
    animations_.reset();
    adverts_.reset();
    ads_.reset();  // its pictures are the renderer's
    mixer_.reset();
    renderer_.reset();
    // A process that ends with the engine leaves SDL's systems to its end (as the sound device).
    if (sdlStarted_ && !LeavesVideoToProcessEnd())
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// On an error the half-built engine is destroyed on return, so the destructor undoes whatever Init
// had reached.
std::variant<std::unique_ptr<Engine>, std::string> Engine::Create(const EngineOptions& options) {
    std::unique_ptr<Engine> engine(new Engine(options));
    std::string error = engine->Init();
    if (!error.empty()) return error;
    return engine;
}

std::string Engine::Init() {
    log_.SetEcho(options_.echoLog);
    std::string whyNot;
    if (!options_.logFile.empty() && !log_.SetFile(options_.logFile, &whyNot))
        return "cannot write the log file " + options_.logFile + ": " + whyNot;
    std::string platformError;
    std::string platform = options_.platform;
    if (platform.empty()) platform = options_.headless ? "android" : "desktop";
    std::optional<PlatformKind> kind = ParsePlatformKind(platform, &platformError);
    if (!kind) return platformError;
    std::string adError;
    std::optional<AdFailures> adFailures = ParseAdFailures(options_.adFailures, &adError);
    if (!adFailures) return adError;

    if (options_.build) {
        build_ = *options_.build;
    } else {
        std::string root = options_.assetsRoot.empty() ? FindAssetsRoot() : options_.assetsRoot;
        std::string error = LoadBuildSettings(root, build_);
        if (!error.empty()) return error;
    }

    if (!options_.headless) {
        PrepareVideoDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
            return std::string("cannot start the video system: ") + SDL_GetError();
        sdlStarted_ = true;
    }

    if (options_.memoryStore) {
        store_ = std::make_unique<MemoryStore>();
        notificationStore_ = std::make_unique<MemoryNotificationStore>();
    } else {
        dataFolder_ = std::make_unique<DataFolder>(options_.dataDir);
        if (!dataFolder_->Ok()) return dataFolder_->Error();
        // Two games writing one store would each overwrite the other's progress.
        if (std::string busy; !dataFolder_->Lock(busy)) return busy;
        // Until the first picture is shown, the writes do not wait for the disk (see Frame).
        auto sqlite = std::make_unique<SqliteStore>(dataFolder_->Path(), log_,
                                                    SqliteStore::Syncing::AfterStart);
        fileStore_ = sqlite.get();
        // The notifications live in the settings database, after it has been checked.
        if (sqlite->Persistent()) {
            auto notifications =
                std::make_unique<SqliteNotificationStore>(sqlite->Path(), log_, false);
            fileNotifications_ = notifications.get();
            notificationStore_ = std::move(notifications);
        } else {
            notificationStore_ = std::make_unique<MemoryNotificationStore>();
        }
        store_ = std::move(sqlite);
    }
    input_ = std::make_unique<Input>(log_);
    // The player's bindings, as the controls page stored them.
    std::vector<std::string> bindingProblems;
    input_->SetBindings(StoredBindings::Decode(
        [this](const std::string& key) -> std::optional<int> {
            if (!store_->HasKey(key)) return std::nullopt;
            return store_->GetInt(key, -1);
        },
        &bindingProblems));
    for (const std::string& problem : bindingProblems) log_.Write("Settings: " + problem);
    if (!options_.headless) {
        devices_ = std::make_unique<SdlInputDevices>(log_);
        if (options_.record) {
            recorder_ = std::make_unique<InputRecorder>(*input_);
            input_->SetObserver(recorder_.get());
        }
        devices_->EnableGamepads();
        input_->SetPointerInUse(
            SdlInputDevices::HasTouchScreen());  // a touch screen starts with its controls shown
    }
    // The sound device opens once the first picture is shown (see Frame).
    mixer_ = MakeMixer(options_.headless, log_, {true, options_.endsWithProcess});
    RenderOptions render;
    render.headless = options_.headless;
    render.width = options_.width;
    render.height = options_.height;
    render.title = "Varnok";
    render.fullscreen = options_.fullscreen;
    render.assetRoot = build_.assetsRoot;
    render.endsWithProcess = LeavesVideoToProcessEnd();
    if (!options_.headless && options_.rememberWindow && dataFolder_)
        render.windowStateFile = dataFolder_->Path() + "/window.json";
    renderer_ = std::make_unique<platform::Renderer>(log_, render);
    ApplyWindowSettings();
    // Labels, the HUD, the adverts and the notices all draw in the UI font: one
    // that is there but cannot be used (damaged, empty, a FIFO, a folder, a link
    // loop) stops the game here. An assets folder without it (a test's) draws no
    // text and says so when it first tries.
    const std::string uiFont = ui::FontFile{}.path;
    if (std::string problem =
            DataFolder::Exists(build_.AssetPath(uiFont)) ? renderer_->FontProblem(uiFont) : "";
        !problem.empty())
        return "cannot use the font " + problem;
    if (options_.headless) {
        // A headless run reads no wall clock, so the same inputs give the same run.
        auto manual = std::make_unique<ManualClock>();
        manualClock_ = manual.get();
        clock_ = std::move(manual);
        platformInfo_ = std::make_unique<FixedPlatformInfo>(log_, *kind, 60);
        addresses_ = std::make_unique<RecordingAddressOpener>(log_);
    } else {
        clock_ = std::make_unique<SystemClock>();
        platformInfo_ = std::make_unique<DesktopPlatformInfo>(log_, *kind);
#ifdef __EMSCRIPTEN__
        addresses_ = std::make_unique<PageAddressOpener>(log_);  // a new tab of the browser
#else
        addresses_ = std::make_unique<DesktopAddressOpener>(log_);
#endif
    }

    services_.log = &log_;
    services_.random = &random_;
    services_.store = store_.get();
    services_.input = input_.get();
    services_.audio = mixer_.get();
    services_.dataFolder = dataFolder_.get();
    services_.clock = clock_.get();
    services_.platform = platformInfo_.get();
    services_.addresses = addresses_.get();
    services_.renderer = renderer_.get();
    if (options_.scriptedAds) {
        auto scripted = std::make_unique<ScriptedAdService>();
        scriptedAds_ = scripted.get();
        ads_ = std::move(scripted);
    } else {
        auto local = std::make_unique<LocalAdService>(*input_, *renderer_, *adFailures);
        localAds_ = local.get();
        ads_ = std::move(local);
    }
    services_.ads = ads_.get();
    notifications_ = std::make_unique<NotificationService>(*notificationStore_, *clock_, log_);
    services_.notifications = notifications_.get();
    ui_ = std::make_unique<UiSystem>(log_, *input_, *renderer_);
    ApplyStoredSettings();
    services_.ui = ui_.get();
    animations_ = std::make_unique<AnimationLibrary>(*renderer_, build_.assetsRoot);
    services_.animations = animations_.get();
    scene_ = std::make_unique<Scene>(services_, build_);
    loader_ = std::make_unique<SceneFileLoader>(*scene_);
    SceneInternals::Switcher(*scene_).SetSource(loader_.get());
    adverts_ = std::make_unique<AdvertOverlay>(*ads_, localAds_, *scene_, *input_);
    physics_ = std::make_unique<PhysicsSystem>(*scene_, log_, build_);
    services_.physics = physics_.get();
    scene_->AddSystem(physics_.get());
    ui_->SetScene(scene_.get());
    rendering_ = std::make_unique<RenderSystem>(*scene_, *renderer_, log_);
    services_.rendering = rendering_.get();
    scene_->AddSystem(rendering_.get());
    if (devices_) UpdateWindowSize();
    rendering_->AddOverlay([this](platform::Renderer& r) { ui_->Draw(r); });
    if (localAds_) rendering_->AddOverlay([this](platform::Renderer& r) { adverts_->Draw(r); });
    rendering_->AddOverlay([this](platform::Renderer& r) { notifications_->Draw(r); });
    if (options_.debugColliders)
        rendering_->SetDebugDraw([this](platform::Renderer& r) {
            physics_->DebugDraw(
                [&r](Vec2 from, Vec2 to, Color color) { r.DrawWorldLine(from, to, color); });
        });
    return "";
}

void Engine::ApplyStoredSettings() {
    SettingsStore& store = *store_;
    mixer_->SetGroupVolume(SoundGroup::Music, store.GetFloat(settingskeys::MusicVolume, 1));
    mixer_->SetGroupVolume(SoundGroup::Effects, store.GetFloat(settingskeys::EffectsVolume, 1));
    int mode = store.GetInt(settingskeys::OnScreenControls, 0);
    ui_->SetOnScreenControls(mode == 1   ? UiSystem::OnScreenControls::Always
                             : mode == 2 ? UiSystem::OnScreenControls::Never
                                         : UiSystem::OnScreenControls::Automatic);
}

void Engine::ApplyWindowSettings() {
    SettingsStore& store = *store_;
    storedWindow_.fullscreen = store.GetInt(settingskeys::Fullscreen, 0) != 0;
    storedWindow_.width = store.GetInt(settingskeys::WindowWidth, 0);
    storedWindow_.height = store.GetInt(settingskeys::WindowHeight, 0);
    // A size given on the command line (or a headless picture) keeps its size.
    if (!options_.headless && options_.rememberWindow && storedWindow_.width > 0 &&
        storedWindow_.height > 0)
        renderer_->SetWindowedSize({storedWindow_.width, storedWindow_.height});
    bool fullscreen = options_.fullscreen.value_or(storedWindow_.fullscreen);
    if (fullscreen != renderer_->Fullscreen()) renderer_->SetFullscreen(fullscreen);
    if (!store.HasKey(settingskeys::Fullscreen) && !options_.fullscreen)
        storedWindow_.fullscreen = renderer_->Fullscreen();  // nothing to write yet
    if (storedWindow_.width <= 0 || storedWindow_.height <= 0) {
        SizePixels size = renderer_->WindowedSize();
        storedWindow_.width = size.width, storedWindow_.height = size.height;
    }
    StoreWindowSettings();
}

void Engine::StoreWindowSettings() {
    SizePixels size = renderer_->WindowedSize();
    WindowState now{renderer_->Fullscreen(), size.width, size.height};
    if (now == storedWindow_) return;
    if (now.fullscreen != storedWindow_.fullscreen)
        store_->SetInt(settingskeys::Fullscreen, now.fullscreen ? 1 : 0);
    if (now.width != storedWindow_.width || now.height != storedWindow_.height) {
        store_->SetInt(settingskeys::WindowWidth, now.width);
        store_->SetInt(settingskeys::WindowHeight, now.height);
    }
    storedWindow_ = now;
}

void Engine::SetInputScript(std::unique_ptr<InputScript> script) {
    script_ = std::move(script);
}

std::string Engine::StartScene(const std::string& nameOrIndex) {
    std::string name = nameOrIndex;
    if (name.empty()) name = "0";
    if (name.find_first_not_of("0123456789") == std::string::npos) {
        size_t index = name.size() < 6 ? std::stoul(name) : build_.scenes.size();
        if (index >= build_.scenes.size())
            return "no scene at build index " + name + " (the build has " +
                   std::to_string(build_.scenes.size()) + ")";
        name = build_.scenes[index];
    } else if (build_.SceneIndex(name) < 0) {
        return "scene \"" + name + "\" is not in the build (assets/build.json)";
    }
    StoreBatch startUp(*store_);  // the first scene's writes as it starts are one change
    return scene_->LoadSceneNow(name);
}

// Empties the whole event queue even after a quit event, so the last frame still sees its input.
// It uses devices_, which exists only when not headless.
bool Engine::PumpEvents() {
    bool keepRunning = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) keepRunning = false;
        renderer_->HandleWindowEvent(event);
        // The renderer has handled the event by now, so its output size is read afterwards, and
        // the devices get the new size before they handle the same event.
        if (event.type == SDL_WINDOWEVENT) UpdateWindowSize();
        devices_->HandleSdlEvent(event, *input_);
    }
    return keepRunning;
}

void Engine::UpdateWindowSize() {
    SizePixels size = renderer_->OutputSize();
    devices_->SetWindowSize(size.width, size.height, renderer_->WindowToOutput({1, 1}).x);
}

void Engine::AddCapture(long long frame, const std::string& path) {
    rendering_->AddCapture(frame, path);
}

bool Engine::ScriptedPosition(const std::string& path, Vec2& at) const {
    SceneObject* object = scene_->FindPath(path);
    if ((!object || !object->ActiveInHierarchy()) && path.size() > 1 && path.front() == '/' &&
        path.find_first_of("/[", 1) == std::string::npos)
        if (SceneObject* active = scene_->Find(path.substr(1))) object = active;
    if (!object) return false;
    at = object->GetTransform().Position();
    return true;
}

bool Engine::WriteRecording(const std::string& path, std::string* whyNot) const {
    if (!recorder_) {
        if (whyNot) *whyNot = "only a session in a window is recorded";
        return false;
    }
    SizePixels size = renderer_->OutputSize();
    std::string platform = options_.platform.empty() ? "desktop" : options_.platform;
    return recorder_->WriteFile(
        path,
        InputScript::SessionJson(platform, size.width, size.height, options_.seed, frameSeconds_),
        whyNot);
}

bool Engine::Frame(float realSeconds) {
    // Whatever the frame writes (a purchase, a level's exit) reaches the file as one change.
    StoreBatch frame(*store_);
    input_->BeginFrame();
    // A request to close (the window's close button, the system's) ends the game before
    // the frame runs: nothing more is simulated or drawn once it is asked to close.
    if (!options_.headless && !PumpEvents()) return false;
    if (recorder_) frameSeconds_.push_back(realSeconds);
    // Opening the sound device takes tens of milliseconds, which the first picture
    // does not wait for: the sounds started so far begin a frame late.
    // The store's writes wait for the disk from here on too; those of the start are
    // synced now, after the first picture.
    if (framesRun_ == 1) {
        mixer_->OpenDevice();
        if (fileNotifications_) fileNotifications_->StartSyncing();
        if (fileStore_) fileStore_->StartSyncing();
    }
    std::vector<const InputScript::Event*> waited;
    if (script_) {
        const int frame = static_cast<int>(framesRun_);
        script_->Apply(frame, *input_);
        waited = script_->Fire(frame, [this](const std::string& path, Vec2& at) {
            return ScriptedPosition(path, at);
        });
        for (const InputScript::Event* event : waited) InputScript::ApplyEvent(*event, *input_);
    }
    if (inputHook_) inputHook_(*input_);
    input_->Update(realSeconds);
    if (adverts_->Update(realSeconds)) {  // the game has the input: no advert takes it
        ui_->Update();  // on-screen controls and menu navigation, before the ticks read the input
        if (script_) {
            for (const std::string& path : script_->ClicksAt(static_cast<int>(framesRun_)))
                ui_->Click(path);
            for (const InputScript::Event* event : waited)
                if (event->click) ui_->Click(*event->click);
        }
    }
    adverts_->HoldGame();
    if (manualClock_) manualClock_->Advance(realSeconds);
    notifications_->Update(realSeconds);
    SceneInternals::RunFrame(*scene_, realSeconds);
    mixer_->Advance(realSeconds);
    addresses_->ReapFinished();
    StoreWindowSettings();
    ++framesRun_;
    return !scene_->QuitRequested();
}

}  // namespace platform
