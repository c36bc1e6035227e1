/*
 * Builds a headless engine for a test and drives it. The public constructors all end in the
 * private one, which takes an engine from MakeEngine, binds the members to its services and hooks
 * up queued input. Scenes and templates given as JSON are parsed, then registered with the
 * engine's loader by name; a scene is then loaded by that name. Input waits in pending_ until the
 * engine calls the hook.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include "platform/core/Declaration.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/data/Json.h"
#include "platform/data/SceneFileLoader.h"
#include "support/JsonOnce.h"

template class nlohmann::basic_json<>;  // the one copy every test uses (support/JsonOnce.h)

namespace testing_support {

namespace {
// The shipped build; its files are looked up where FindAssetsRoot says, so a test
// may lay out pictures of its own.
platform::BuildSettings ShippedBuild() {
    platform::BuildSettings build;
    std::string error =
        platform::LoadBuildSettings(std::string(VARNOK_SOURCE_DIR) + "/assets", build);
    if (!error.empty()) {
        ADD_FAILURE() << error;
        // ADD_FAILURE only records the failure and execution would go on, so the process stops
        // here rather than hand back a build that did not load.
        std::abort();
    }
    build.assetsRoot = platform::FindAssetsRoot();
    return build;
}

std::unique_ptr<platform::Engine> MakeEngine(platform::BuildSettings build,
                                             const Harness::Options& choice = {}) {
    // Class-wide values of the game's components start afresh in every harness.
    platform::ComponentRegistry::Instance().ResetShared();
    platform::EngineOptions options;
    options.headless = true;
    options.memoryStore = true;
    options.build = std::move(build);
    options.scriptedAds = !choice.localAdverts;
    options.adFailures = choice.adFailures;
    options.platform = choice.platform;
    options.width = choice.width;
    options.height = choice.height;
    auto made = platform::Engine::Create(options);
    // Create gives either an error text or the engine; with the text ruled out here, the std::get
    // below cannot throw.
    if (auto* error = std::get_if<std::string>(&made)) {
        ADD_FAILURE() << *error;
        std::abort();
    }
    return std::move(std::get<std::unique_ptr<platform::Engine>>(made));
}
}  // namespace

Harness::Harness() : Harness(ShippedBuild()) {}

Harness::Harness(std::vector<std::string> scenes, std::map<std::string, std::string> settings)
    : Harness([&] {
          platform::BuildSettings build = ShippedBuild();
          build.scenes = std::move(scenes);
          // A setting the build already has is overwritten; the others stay as loaded. The scene
          // list, by contrast, is replaced whole.
          for (auto& [name, value] : settings) build.settings[name] = std::move(value);
          return build;
      }()) {}

Harness::Harness(platform::BuildSettings build) : Harness(MakeEngine(std::move(build))) {}

Harness::Harness(const Options& options) : Harness(MakeEngine(ShippedBuild(), options)) {}

Harness::Harness(std::unique_ptr<platform::Engine> made)
    : engine(std::move(made)),
      scene(&engine->GetScene()),
      log(engine->GetLog()),
      store(*engine->GetServices().store),
      input(*engine->GetServices().input),
      audio(static_cast<platform::SimulatedMixer&>(*engine->GetServices().audio)),
      ads(engine->ScriptedAds()) {
    engine->SetInputHook([this](platform::Input& in) {
        std::vector<std::function<void(platform::Input&)>> actions;
        // Swapping empties pending_ before any action runs: an action that queues another leaves
        // it for the next call, and the loop's own list never changes under it.
        actions.swap(pending_);
        for (auto& a : actions) a(in);
    });
}

Harness::~Harness() = default;

std::string Harness::TryLoad(const std::string& sceneJson) {
    nlohmann::json desc;
    std::string error = platform::ParseJson(sceneJson, "Test.json", desc);
    if (!error.empty()) return error;
    // Numbered names (Test1, Test2) keep each scene's registration apart; text that fails to parse
    // uses up no number.
    std::string name = "Test" + std::to_string(++scenesLoaded_);
    engine->Loader().RegisterScene(name, std::move(desc));
    return scene->LoadSceneNow(name);
}

platform::Scene& Harness::LoadAs(const std::string& name, const std::string& sceneJson) {
    nlohmann::json desc;
    EXPECT_EQ(platform::ParseJson(sceneJson, name + ".json", desc), "");
    engine->Loader().RegisterScene(name, std::move(desc));
    EXPECT_EQ(scene->LoadSceneNow(name), "");
    return *scene;
}

platform::Scene& Harness::Load(const std::string& sceneJson) {
    std::string error = TryLoad(sceneJson);
    EXPECT_EQ(error, "");
    return *scene;
}

void Harness::AddTemplate(const std::string& name, const std::string& json) {
    nlohmann::json desc;
    std::string error = platform::ParseJson(json, name + ".json", desc);
    // A failed ASSERT leaves only this method: the template stays unregistered and the calling
    // test runs on.
    ASSERT_EQ(error, "");
    engine->Loader().RegisterTemplate(name, std::move(desc));
}

void Harness::RunFrames(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) engine->Frame(seconds);
}

bool Harness::RunUntil(const std::function<bool()>& done, int maxFrames, float seconds) {
    for (int i = 0; i < maxFrames; ++i) {
        // The frame comes before the check, so one runs even if done() already holds; with
        // maxFrames 0, done() is never asked.
        engine->Frame(seconds);
        if (done()) return true;
    }
    return false;
}

platform::Scene& Harness::LoadShipped(const std::string& sceneName) {
    std::string error = scene->LoadSceneNow(sceneName);
    EXPECT_EQ(error, "") << sceneName;
    return *scene;
}

void Harness::RunSeconds(float seconds, float frame) {
    // Adding 0.5 rounds to the nearest frame, so a quotient just under 6 still gives 6. At 1/60,
    // 0.02 s is 1.2 frames and runs one; 0.005 s is 0.3 and runs none.
    RunFrames(static_cast<int>(seconds / frame + 0.5f), frame);
}

}  // namespace testing_support
