#include "support/Harness.h"

#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/data/SceneLoader.h"

namespace testing_support {

Harness::Harness() {
    build.assetsRoot = platform::FindAssetsRoot();
    build.scenes = {"Test"};
    build.layers = {"Default", "IgnoreRaycast", "Ground", "Player", "Enemy"};
    services.log = &log;
    services.random = &random;
    scene = std::make_unique<platform::Scene>(services, build);
}

Harness::~Harness() { scene.reset(); }

std::string Harness::TryLoad(const std::string& sceneJson) {
    nlohmann::json spec;
    std::string error = platform::ParseJson(sceneJson, "Test.json", spec);
    if (!error.empty()) return error;
    std::string name = "Test" + std::to_string(++scenesLoaded_);
    scene->Loader().RegisterScene(name, std::move(spec));
    return scene->LoadSceneNow(name);
}

platform::Scene& Harness::Load(const std::string& sceneJson) {
    std::string error = TryLoad(sceneJson);
    EXPECT_EQ(error, "");
    return *scene;
}

void Harness::AddTemplate(const std::string& name, const std::string& json) {
    nlohmann::json spec;
    std::string error = platform::ParseJson(json, name + ".json", spec);
    ASSERT_EQ(error, "");
    scene->Loader().RegisterTemplate(name, std::move(spec));
}

void Harness::RunFrames(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) scene->RunFrame(seconds);
}

void Harness::RunSeconds(float seconds, float frame) {
    RunFrames(static_cast<int>(seconds / frame + 0.5f), frame);
}

}  // namespace testing_support
