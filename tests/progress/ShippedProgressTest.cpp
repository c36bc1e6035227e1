#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/data/BuildSettingsFile.h"
#include "progress/BuildLevels.h"
#include "progress/DeleteAllSavestore.h"
#include "progress/LevelComplete.h"
#include "progress/MoveToNextLevel.h"
#include "support/Harness.h"
#include "world/PlatformGenerator.h"

using namespace platform;
using namespace varnok;

// The levels of the build end in an exit with both exit components (an endless
// level, built ahead of the player, has none); the scenes
// after the last level are no levels; progress can be cleared in the menus only,
// so a stray P in a level never wipes it.
TEST(ShippedProgress, LevelsEndInAnExitAndOnlyTheMenusClearProgress) {
    BuildSettings build;
    ASSERT_EQ(LoadBuildSettings(FindAssetsRoot(), build), "");
    ASSERT_GE(build.SceneIndex(build.Setting("lastLevel")), kFirstLevelIndex)
        << "the build setting lastLevel names a level of the build";
    for (int index = 0; index < int(build.scenes.size()); ++index) {
        const std::string& name = build.scenes[index];
        SCOPED_TRACE(name);
        testing_support::Harness h(build);
        ASSERT_EQ(h.scene->LoadSceneNow(name), "");
        bool exit = false, clears = false, endless = false;
        h.scene->ForEachObject([&](SceneObject& o) {
            exit = exit || (o.GetComponent<LevelComplete>() && o.GetComponent<MoveToNextLevel>());
            clears = clears || o.GetComponent<DeleteAllSavestore>();
            endless = endless || o.GetComponent<PlatformGenerator>();
        });
        EXPECT_EQ(exit, IsLevel(build, index) && !endless)
            << "an exit in every level but an endless one, and in nothing else";
        if (IsLevel(build, index)) {
            EXPECT_FALSE(clears) << "no level clears progress";
        }
    }
    testing_support::Harness menu(build);
    ASSERT_EQ(menu.scene->LoadSceneNow("StartMenu"), "");
    EXPECT_NE(menu.scene->FindComponent<DeleteAllSavestore>(), nullptr)
        << "P clears progress in the start menu";
}
