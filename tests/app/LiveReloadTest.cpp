#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/LiveReload.h"
#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The shipped assets with a scenes folder of the test's own, holding one small level.
struct Workshop {
    testing_support::TempDir root;
    BuildSettings build;
    int saves = 0;

    Workshop() {
        const std::string shipped = FindAssetsRoot();
        EXPECT_EQ(LoadBuildSettings(shipped, build), "");
        for (const char* folder :
             {"animations", "data", "fonts", "music", "sounds", "sprites", "templates"})
            fs::create_directory_symlink(fs::path(shipped) / folder, root.path / folder);
        build.assetsRoot = root.path.string();
        build.scenes = {"Meadow"};
    }
    // Saves the level with its sign at x, a little later than the save before.
    void Save(const std::string& signComponents, float signX = 1) {
        const std::string file = root.WriteFile("scenes/Meadow.json",
                                                R"({"objects": [
              {"name": "Ground", "tag": "Ground", "layer": "Ground", "position": [0, -1],
               "components": {"BoxCollider2D": {"size": [100, 2]}}},
              {"name": "Main Camera", "tag": "MainCamera", "position": [2, 2],
               "components": {"OrthographicCamera": {"orthographicSize": 5}}},
              {"name": "GameManager", "components": {"PlayerStats": {"speed": 5.5}}},
              {"name": "Sign", "position": [)" + std::to_string(signX) +
                                                    R"(, 0], "components": {)" + signComponents +
                                                    R"(}},
              {"template": "Varnok", "name": "Varnok", "position": [2, 0.05]}]})");
        fs::last_write_time(file,
                            fs::file_time_type::clock::now() + std::chrono::seconds(2 * ++saves));
    }
};

}  // namespace

// A saved change remakes the running scene with the hero where he stood; a save that
// does not load keeps the scene as it was and shows why, until the next good save.
TEST(LiveReload, ASavedChangeRemakesTheSceneAndABrokenOneKeepsTheLastGood) {
    Workshop w;
    w.Save("");
    testing_support::Harness h(w.build);
    ASSERT_EQ(h.scene->LoadSceneNow("Meadow"), "");
    app::LiveReload reload(*h.engine);
    EXPECT_FALSE(reload.Poll(1)) << "the first look only notes the files";
    h.RunFrames(5);
    EXPECT_FALSE(reload.Poll(1)) << "nothing saved, nothing done";
    h.Find("Varnok")->GetTransform().SetPosition({7, 0.05f});
    h.RunFrames(5);

    w.Save("", 9);
    ASSERT_TRUE(reload.Poll(1));
    EXPECT_TRUE(reload.Errors().empty());
    EXPECT_FLOAT_EQ(h.Find("Sign")->GetTransform().Position().x, 9);
    EXPECT_NEAR(h.Find("Varnok")->GetTransform().Position().x, 7, 0.05f) << "the hero stays";
    EXPECT_NEAR(h.Find("Main Camera")->GetTransform().Position().x, 7, 0.05f)
        << "and the camera with him";
    EXPECT_TRUE(h.log.Contains("Reloaded Meadow"));

    w.Save(R"("SpriteRender": {})", 12);
    ASSERT_TRUE(reload.Poll(1));
    ASSERT_FALSE(reload.Errors().empty());
    EXPECT_NE(reload.Errors().front().find("unknown component \"SpriteRender\""), std::string::npos)
        << reload.Errors().front();
    EXPECT_FLOAT_EQ(h.Find("Sign")->GetTransform().Position().x, 9) << "the last good scene";
    h.RunFrames(30);  // it plays on, the errors drawn over it
    ASSERT_NE(h.Find("Varnok"), nullptr);

    w.Save("", 12);
    ASSERT_TRUE(reload.Poll(1));
    EXPECT_TRUE(reload.Errors().empty());
    EXPECT_FLOAT_EQ(h.Find("Sign")->GetTransform().Position().x, 12);
}
