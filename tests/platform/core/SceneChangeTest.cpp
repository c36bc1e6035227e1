#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/FieldCodecs.h"
#include "platform/render/SceneAssets.h"
#include "support/Harness.h"

using namespace platform;

namespace {

platform::BuildSettings MenuAndLevels() {
    platform::BuildSettings build;
    build.assetsRoot = FindAssetsRoot();
    build.scenes = {"Menu", "Broken", "Garbled", "Level"};
    return build;
}

const char* kMenu = R"({"objects": [{"name": "Menu"}, {"name": "Loading", "active": false}]})";
const char* kBroken = R"({"objects": [{"name": "Enemy", "components": {"NoSuchComponent": {}}}]})";

}  // namespace

// A level that cannot be loaded never leaves the player on a screen with no way
// out (such as a loading picture): they return to a fresh copy of the scene they
// came from, and the game ends with the error only when there is none.
TEST(SceneChange, ASceneThatFailsToLoadReturnsToTheSceneThePlayerCameFrom) {
    rendertest::AssetsFolder assets;
    assets.WriteText("scenes/Garbled.json", "{\"objects\": [");
    struct Case {
        const char* name;
        std::function<void(Scene&)> leave;
    };
    const Case cases[] = {
        {"at once, a file that names an unknown component",
         [](Scene& s) { s.LoadScene("Broken"); }},
        {"in the background, the same", [](Scene& s) { s.LoadSceneAsync("Broken"); }},
        {"in the background, a file that is not JSON",
         [](Scene& s) { s.LoadSceneAsync("Garbled"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::Harness h(MenuAndLevels());
        h.engine->Loader().RegisterScene("Menu", nlohmann::json::parse(kMenu));
        h.engine->Loader().RegisterScene("Broken", nlohmann::json::parse(kBroken));
        ASSERT_EQ(h.scene->LoadSceneNow("Menu"), "");
        h.Find("Loading")->SetActive(true);  // what a menu shows while a level loads
        c.leave(*h.scene);
        h.RunFrames(5);
        EXPECT_EQ(h.scene->ActiveSceneName(), "Menu");
        ASSERT_NE(h.Find("Loading"), nullptr);
        EXPECT_FALSE(h.Find("Loading")->ActiveSelf()) << "a fresh menu, not the loading picture";
        EXPECT_FALSE(h.scene->QuitRequested());
        EXPECT_TRUE(h.log.Contains("Broken.json") || h.log.Contains("Garbled.json"));
    }

    // Nothing to return to: the game stops and says why.
    testing_support::Harness h(MenuAndLevels());
    h.engine->Loader().RegisterScene("Menu", nlohmann::json::parse(kMenu));
    h.engine->Loader().RegisterScene("Broken", nlohmann::json::parse(kBroken));
    ASSERT_EQ(h.scene->LoadSceneNow("Menu"), "");
    h.engine->Loader().RegisterScene("Menu",
                                     nlohmann::json::parse(kBroken));  // the menu broke meanwhile
    h.scene->LoadScene("Broken");
    h.RunFrames(1);
    EXPECT_TRUE(h.scene->QuitRequested());
    EXPECT_NE(h.scene->FatalError().find("NoSuchComponent"), std::string::npos)
        << h.scene->FatalError();
}
