#include "app/GameMain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/CommandLine.h"
#include "app/DataCheck.h"
#include "app/DescribeComponents.h"
#include "app/LiveReload.h"
#include "app/PlayFromHere.h"
#include "platform/core/LocalTime.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/StateDump.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/files/DataFolder.h"
#include "platform/input/InputScript.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/NotificationService.h"
#include "platform/services/PlatformInfo.h"
#include "platform/store/SqliteNotificationStore.h"

namespace app {

namespace {
int Fail(const std::string& reason) {
    std::fprintf(stderr, "varnok: %s\n", reason.c_str());
    return 1;
}

int ListNotifications(const std::string& dataDir) {
    platform::DataFolder folder(dataDir);
    if (!folder.Ok()) return Fail(folder.Error());
    std::vector<platform::ScheduledNotification> pending;
    std::string error =
        platform::SqliteNotificationStore::ReadPending(folder.PathOf("settings.db"), pending);
    if (!error.empty()) return Fail(error);
    if (pending.empty()) std::puts("No pending notifications.");
    for (const platform::ScheduledNotification& n : pending)
        std::printf("%s  [%s] %s - %s\n", platform::FormatLocal(n.fireTime).c_str(),
                    n.channel.c_str(), n.title.c_str(), n.text.c_str());
    return 0;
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

    // A recorded session replays headless as it ran: its platform, picture size,
    // seed and frame lengths, unless the command line says otherwise.
    const platform::InputScript::Session* session =
        script && options.headless && script->GetSession() ? &*script->GetSession() : nullptr;
    std::optional<long long> frames = options.frames;
    if (session && !frames) frames = static_cast<long long>(session->frameSeconds.size());

    platform::EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.record = !options.recordFile.empty();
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
    if (session && !options.size && session->width > 0) {
        engineOptions.width = session->width;
        engineOptions.height = session->height;
    }
    if (session && options.platform.empty()) engineOptions.platform = session->platform;
    engineOptions.adFailures = options.adFailures;
    // Listing the notifications reads the store and nothing else, and writes nothing to it.
    if (options.listNotifications) return ListNotifications(options.dataDir);
    // A check opens no window, and reads game data only: without a data folder it gets a
    // fresh one, so the player's store is never opened.
    if (options.check) engineOptions.headless = true;
    std::string checkFolder;
    if (options.check && options.dataDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnok-check-XXXXXX").string();
        if (mkdtemp(pattern.data())) checkFolder = engineOptions.dataDir = pattern;
    }
    engineOptions.seed =
        options.seed ? *options.seed
        : session    ? session->seed
        : options.headless
            ? 1
            : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    auto created = platform::Engine::Create(engineOptions);
    if (auto* error = std::get_if<std::string>(&created)) return Fail(*error);
    platform::Engine& engine = *std::get<std::unique_ptr<platform::Engine>>(created);
    if (options.check) {
        int status = CheckData(engine, *options.check);
        if (!checkFolder.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(checkFolder, ec);
        }
        return status;
    }
    for (const Capture& capture : options.captures) engine.AddCapture(capture.frame, capture.file);

    std::string error = engine.StartScene(options.scene);
    if (!error.empty()) return Fail(error);
    if (options.at && !PlaceHero(engine.GetScene(), {options.at->first, options.at->second}))
        return Fail("--at: the scene \"" + engine.GetScene().ActiveSceneName() +
                    "\" has no hero (an object tagged \"Player\") to place");

    std::unique_ptr<LiveReload> reload;
    if (!options.headless || options.liveReload) reload = std::make_unique<LiveReload>(engine);

    if (script) engine.SetInputScript(std::move(script));

    // What the frames need outlives this call: in the page they run after it has returned.
    struct Run {
        std::unique_ptr<platform::Engine> engine;
        std::unique_ptr<LiveReload> reload;
        Options options;
        std::optional<long long> frames;  // the options', else a recorded session's
        std::vector<float> frameSeconds;  // a recorded session's frame lengths, from frame 0
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        bool first = true;
    };
    auto run = std::make_shared<Run>(
        Run{std::move(std::get<std::unique_ptr<platform::Engine>>(created)), std::move(reload),
            options, frames, session ? session->frameSeconds : std::vector<float>{}});
    platform::FrameLoop loop;
    // The frame rate the game aims at in a window (the display's, once a scene asks for it).
    loop.frameSeconds = [run] {
        if (run->options.headless) return 0.0;
        int rate = run->engine->GetServices().platform->TargetFrameRate();
        return 1.0 / (rate > 0 ? rate : 60);
    };
    // Headless frames (a recorded session's as it ran), and a window's with --dt, have the
    // fixed length; other frames in a window take the time they take. The first goes as a
    // frame of the aimed length: nothing has been shown yet to pace it against.
    loop.frame = [run, frameSeconds = loop.frameSeconds] {
        const Options& o = run->options;
        const long long ran = run->engine->FramesRun();
        if (run->frames && ran >= *run->frames) return false;
        float dt = o.dt;
        if (static_cast<size_t>(ran) < run->frameSeconds.size())
            dt = run->frameSeconds[static_cast<size_t>(ran)];
        auto now = std::chrono::steady_clock::now();
        if (!o.headless && !o.fixedDt)
            dt = run->first
                     ? static_cast<float>(frameSeconds())
                     : std::min(std::chrono::duration<float>(now - run->last).count(), 0.25f);
        run->last = now;
        run->first = false;
        if (!run->engine->Frame(dt)) return false;
        if (run->reload) run->reload->Poll(dt);
        return true;
    };
    loop.finish = [run] {
        platform::Engine& engine = *run->engine;
        const Options& o = run->options;
        // A capture that was not written has already said why on stderr; it still fails the run.
        engine.Rendering().ReportUntakenCaptures();
        int status = engine.Rendering().FailedCaptures() > 0 ? 1 : 0;
        std::string notRecorded;
        if (!o.recordFile.empty() && !engine.WriteRecording(o.recordFile, &notRecorded))
            status = Fail("cannot write the recording " + o.recordFile + ": " + notRecorded);
        std::string whyNot;
        if (!o.dumpFile.empty() &&
            !platform::WriteStateDump(engine.GetScene(), o.dumpFile, &whyNot))
            status = Fail("cannot write the dump " + o.dumpFile + ": " + whyNot);
        if (const std::string& fatal = engine.GetScene().FatalError(); !fatal.empty())
            status = Fail(fatal);
        run->reload.reset();
        run->engine.reset();
        return status;
    };
    return platform::RunFrames(std::move(loop));
}

}  // namespace app
