#include "support/Harness.h"

#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/data/SceneLoader.h"

namespace testing_support {

namespace {
platform::BuildSettings TestBuild(std::vector<std::string> scenes, std::map<std::string, std::string> settings) {
    platform::BuildSettings build;
    build.assetsRoot = platform::FindAssetsRoot();
    build.scenes = std::move(scenes);
    build.settings = std::move(settings);
    build.layers = {"Default", "IgnoreRaycast", "Ground", "Player", "Enemy"};
    return build;
}

std::unique_ptr<platform::Engine> MakeEngine(platform::BuildSettings build) {
    platform::EngineOptions options;
    options.headless = true;
    options.memoryStore = true;
    options.build = std::move(build);
    auto made = platform::Engine::Create(options);
    if (auto* error = std::get_if<std::string>(&made)) {
        ADD_FAILURE() << *error;
        std::abort();
    }
    return std::move(std::get<std::unique_ptr<platform::Engine>>(made));
}
}  // namespace

Harness::Harness() : Harness(std::vector<std::string>{"Test"}) {}

Harness::Harness(std::vector<std::string> scenes, std::map<std::string, std::string> settings)
    : Harness(TestBuild(std::move(scenes), std::move(settings))) {}

Harness::Harness(platform::BuildSettings build)
    : engine(MakeEngine(std::move(build))),
      scene(&engine->GetScene()),
      log(engine->GetLog()),
      store(*engine->GetServices().store),
      input(*engine->GetServices().input),
      audio(static_cast<platform::SimulatedMixer&>(*engine->GetServices().audio)) {
    engine->SetInputHook([this](platform::Input& in) {
        std::vector<std::function<void(platform::Input&)>> actions;
        actions.swap(pending_);
        for (auto& a : actions) a(in);
    });
}

Harness::~Harness() = default;

std::string Harness::TryLoad(const std::string& sceneJson) {
    nlohmann::json desc;
    std::string error = platform::ParseJson(sceneJson, "Test.json", desc);
    if (!error.empty()) return error;
    std::string name = "Test" + std::to_string(++scenesLoaded_);
    scene->Loader().RegisterScene(name, std::move(desc));
    return scene->LoadSceneNow(name);
}

platform::Scene& Harness::LoadAs(const std::string& name, const std::string& sceneJson) {
    nlohmann::json desc;
    EXPECT_EQ(platform::ParseJson(sceneJson, name + ".json", desc), "");
    scene->Loader().RegisterScene(name, std::move(desc));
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
    ASSERT_EQ(error, "");
    scene->Loader().RegisterTemplate(name, std::move(desc));
}

void Harness::RunFrames(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) engine->Frame(seconds);
}

void Harness::RunSeconds(float seconds, float frame) {
    RunFrames(static_cast<int>(seconds / frame + 0.5f), frame);
}

}  // namespace testing_support
