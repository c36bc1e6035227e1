#include "app/GameMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/CommandLine.h"
#include "app/DataCheck.h"
#include "app/DescribeComponents.h"
#include "app/LiveReload.h"
#include "app/PlayFromHere.h"
#include "platform/core/LocalTime.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/StateDump.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/NotificationService.h"
#include "platform/services/PlatformInfo.h"

namespace app {

namespace {
int Fail(const std::string& reason) {
    std::fprintf(stderr, "varnok: %s\n", reason.c_str());
    return 1;
}
}  // namespace

int GameMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ParseCommandLine(args);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "varnok: %s\n", error->c_str());
        return 2;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("varnok %s\n", kVersion);
        return 0;
    }

    if (options.describeComponents) {
        std::fputs(DescribeComponents(platform::FindAssetsRoot()).c_str(), stdout);
        return 0;
    }

    std::unique_ptr<platform::InputScript> script;
    if (!options.inputFile.empty()) {
        auto loaded = platform::InputScript::Load(options.inputFile);
        if (auto* error = std::get_if<std::string>(&loaded)) return Fail(*error);
        script = std::make_unique<platform::InputScript>(
            std::move(std::get<platform::InputScript>(loaded)));
    }

    platform::EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.endsWithProcess = true;
    engineOptions.dataDir = options.dataDir;
    engineOptions.logFile = options.logFile;
    engineOptions.platform = options.platform;
    engineOptions.echoLog = true;
    engineOptions.debugColliders = options.debugColliders;
    if (options.size) {
        engineOptions.width = options.size->first;
        engineOptions.height = options.size->second;
        engineOptions.rememberWindow = false;
    }
    engineOptions.fullscreen = options.fullscreen;
    engineOptions.adFailures = options.adFailures;
    // Listing the notifications opens the store and nothing else; a check opens no window.
    if (options.listNotifications || options.check) engineOptions.headless = true;
    // A check reads game data only: without a data folder it gets a fresh one, so the
    // player's store is never opened.
    std::string checkFolder;
    if (options.check && options.dataDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnok-check-XXXXXX").string();
        if (mkdtemp(pattern.data())) checkFolder = engineOptions.dataDir = pattern;
    }
    engineOptions.seed =
        options.seed ? *options.seed
        : options.headless
            ? 1
            : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    auto created = platform::Engine::Create(engineOptions);
    if (auto* error = std::get_if<std::string>(&created)) return Fail(*error);
    platform::Engine& engine = *std::get<std::unique_ptr<platform::Engine>>(created);
    if (options.listNotifications) {
        std::vector<platform::ScheduledNotification> pending = engine.Notifications().Pending();
        if (pending.empty()) std::puts("No pending notifications.");
        for (const platform::ScheduledNotification& n : pending)
            std::printf("%s  [%s] %s - %s\n", platform::FormatLocal(n.fireTime).c_str(),
                        n.channel.c_str(), n.title.c_str(), n.text.c_str());
        return 0;
    }
    if (options.check) {
        int status = CheckData(engine, *options.check);
        if (!checkFolder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(checkFolder, ec);
        }
        return status;
    }
    if (script) engine.SetInputScript(std::move(script));
    for (const Capture& capture : options.captures) engine.AddCapture(capture.frame, capture.file);

    std::string error = engine.StartScene(options.scene);
    if (!error.empty()) return Fail(error);
    if (options.at && !PlaceHero(engine.GetScene(), {options.at->first, options.at->second}))
        return Fail("--at: the scene \"" + engine.GetScene().ActiveSceneName() +
                    "\" has no hero (an object tagged \"Player\") to place");

    std::unique_ptr<LiveReload> reload;
    if (!options.headless || options.liveReload) reload = std::make_unique<LiveReload>(engine);

    // Headless frames have the fixed length; a window's frames take the time they take.
    using Clock = std::chrono::steady_clock;
    // The first frame goes at once, as a frame of the aimed length: nothing has been
    // shown yet to pace it against.
    auto last = Clock::now();
    bool first = true;
    const platform::PlatformInfo& platformInfo = *engine.GetServices().platform;
    while (!options.frames || engine.FramesRun() < *options.frames) {
        float dt = options.dt;
        if (!options.headless) {
            // The frame rate the game aims at (the display's, once a scene asks for it).
            int rate = platformInfo.TargetFrameRate();
            const auto target = std::chrono::duration<double>(1.0 / (rate > 0 ? rate : 60));
            auto now = Clock::now();
            if (!first && now - last < target) std::this_thread::sleep_for(target - (now - last));
            now = Clock::now();
            dt = first ? static_cast<float>(target.count())
                       : std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
            last = now;
            first = false;
        }
        if (!engine.Frame(dt)) break;
        if (reload) reload->Poll(dt);
    }
    // A capture that was not written has already said why on stderr; it still fails the run.
    engine.Rendering().ReportUntakenCaptures();
    int status = engine.Rendering().FailedCaptures() > 0 ? 1 : 0;

    std::string whyNot;
    if (!options.dumpFile.empty() &&
        !platform::WriteStateDump(engine.GetScene(), options.dumpFile, &whyNot))
        status = Fail("cannot write the dump " + options.dumpFile + ": " + whyNot);
    if (const std::string& fatal = engine.GetScene().FatalError(); !fatal.empty())
        status = Fail(fatal);
    return status;
}

}  // namespace app
