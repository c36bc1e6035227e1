#include "app/GameMain.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "platform/core/LocalTime.h"
#include "platform/data/StateDump.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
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

    std::unique_ptr<platform::InputScript> script;
    if (!options.inputFile.empty()) {
        auto loaded = platform::InputScript::Load(options.inputFile);
        if (auto* error = std::get_if<std::string>(&loaded)) return Fail(*error);
        script = std::make_unique<platform::InputScript>(
            std::move(std::get<platform::InputScript>(loaded)));
    }

    platform::EngineOptions engineOptions;
    engineOptions.headless = options.headless;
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
    engineOptions.adFailures = options.adFailures;
    // Listing the notifications opens the store and nothing else.
    if (options.listNotifications) engineOptions.headless = true;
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
    if (script) engine.SetInputScript(std::move(script));
    for (const Capture& capture : options.captures) engine.AddCapture(capture.frame, capture.file);

    std::string error = engine.StartScene(options.scene);
    if (!error.empty()) return Fail(error);

    // What the frames need outlives this call: in the page they run after it has returned.
    struct Run {
        std::unique_ptr<platform::Engine> engine;
        Options options;
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    };
    auto run = std::make_shared<Run>(
        Run{std::move(std::get<std::unique_ptr<platform::Engine>>(created)), options});
    platform::FrameLoop loop;
    // Headless frames, and a window's with --dt, have the fixed length; other frames in a
    // window take the time they take.
    loop.frame = [run] {
        const Options& o = run->options;
        if (o.frames && run->engine->FramesRun() >= *o.frames) return false;
        float dt = o.dt;
        auto now = std::chrono::steady_clock::now();
        if (!o.headless && !o.fixedDt)
            dt = std::min(std::chrono::duration<float>(now - run->last).count(), 0.25f);
        run->last = now;
        return run->engine->Frame(dt);
    };
    // The frame rate the game aims at in a window (the display's, once a scene asks for it).
    loop.frameSeconds = [run] {
        if (run->options.headless) return 0.0;
        int rate = run->engine->GetServices().platform->TargetFrameRate();
        return 1.0 / (rate > 0 ? rate : 60);
    };
    loop.finish = [run] {
        platform::Engine& engine = *run->engine;
        // A capture that was not written has already said why on stderr; it still fails the run.
        engine.Rendering().ReportUntakenCaptures();
        int status = engine.Rendering().FailedCaptures() > 0 ? 1 : 0;
        std::string whyNot;
        const std::string& dumpFile = run->options.dumpFile;
        if (!dumpFile.empty() && !platform::WriteStateDump(engine.GetScene(), dumpFile, &whyNot))
            status = Fail("cannot write the dump " + dumpFile + ": " + whyNot);
        if (const std::string& fatal = engine.GetScene().FatalError(); !fatal.empty())
            status = Fail(fatal);
        run->engine.reset();
        return status;
    };
    return platform::RunFrames(std::move(loop));
}

}  // namespace app
