/*
 * Tests how finishing a level opens the next ones and how the menus show and use that progress.
 * Progress lives in two stored integers: LevelAt, the build index up to which levels are open, and
 * LevelPassed, an unlock stage that the main menu also reads. The exit tests change them by
 * putting the player on the exit; the menu tests set them in the store before loading a scene and
 * then look at the buttons. Build lists from BuildWithLevels decide which levels exist, and end
 * with a shop that must not be opened as a level.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFileLoader.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "player/PlayerFixture.h"
#include "progress/MainMenuControlScript.h"
#include "progress/keys.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

// The menus, then levels "L2", "L3", ... up to build index last, then a shop.
std::vector<std::string> BuildWithLevels(int last) {
    // Two scenes come before the levels, so the number in a level's name is its build index: L2 is
    // at index 2. The shop lands at last + 1, right where a next level would be.
    std::vector<std::string> scenes = {"StartMenu", "Sample"};
    for (int i = 2; i <= last; ++i) scenes.push_back("L" + std::to_string(i));
    scenes.push_back("Shop");
    return scenes;
}
std::map<std::string, std::string> LastLevel(int last) {
    return {{"lastLevel", "L" + std::to_string(last)}};
}

// An exit and, switched off on it, the player: switching him on is reaching it.
const char* kLevel = R"({"objects": [
    {"name": "Controls", "components": {"UiRect": {}}},
    {"name": "PauseButton", "components": {"UiRect": {}}},
    {"name": "Win", "active": false, "components": {"UiRect": {}}},
    {"name": "Exit", "components": {
        "BoxCollider2D": {"isTrigger": true, "size": [1, 2]}, "AudioSource": {"clip": "sounds/win.wav"},
        "LevelComplete": {"UiController": "Controls", "winningLevel": "Win", "pauseButton": "PauseButton"},
        "MoveToNextLevel": {"nextSceneLoad": 99}}},
    {"name": "Hero", "tag": "Player", "active": false, "components": {
        "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [0.5, 1]}}}]})";

void ReachExit(Harness& h) {
    // Neither the hero nor the exit is given a position, so they share the default one, and a
    // gravityScale of 0 keeps him there. The frames give physics the steps to notice the contact.
    h.Find("Hero")->SetActive(true);
    h.RunFrames(2, 0.02f);
}

}  // namespace

TEST(LevelExit, WinsAndOpensTheNextLevelWithoutEverLoweringProgress) {
    struct Case {
        const char* level;
        int levelAtBefore;  // -1: absent
        int levelPassedBefore;
        int levelAt, levelPassed;
    };
    // LevelAt becomes the finished level's index plus one unless a higher value is stored: L2
    // gives 3, but 6 stays 6. LevelPassed becomes 1 after an ordinary level and 2 after the last
    // one, and a stored 2 is kept. The 99 authored as nextSceneLoad shows up in none of the
    // results.
    const Case cases[] = {
        {"L2", -1, 0, 3, 1},                      // the first level opens the second one
        {"L2", 6, 0, 6, 1},                       // finished again later: progress stays
        {"L3", 3, 1, 4, 1},  {"L4", 4, 1, 5, 2},  // the last level opens every level button
        {"L2", 3, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " with levelAt " << c.levelAtBefore);
        Harness h(BuildWithLevels(4), LastLevel(4));
        if (c.levelAtBefore >= 0) h.store.SetInt(varnok::keys::LevelAt, c.levelAtBefore);
        if (c.levelPassedBefore) h.store.SetInt(varnok::keys::LevelPassed, c.levelPassedBefore);
        h.LoadAs(c.level, kLevel);
        h.RunFrames(2, 0.02f);
        // Makes sure that the stop seen below comes from reaching the exit.
        ASSERT_EQ(h.scene->TimeScale(), 1);
        ReachExit(h);
        EXPECT_EQ(h.store.GetInt(varnok::keys::LevelAt), c.levelAt);
        EXPECT_EQ(h.store.GetInt(varnok::keys::LevelPassed), c.levelPassed);
        EXPECT_EQ(h.scene->TimeScale(), 0) << "the level freezes";
        EXPECT_TRUE(h.Find("Win")->ActiveSelf());
        EXPECT_FALSE(h.Find("Controls")->ActiveSelf());
        EXPECT_FALSE(h.Find("PauseButton")->ActiveSelf());
        EXPECT_EQ(playertest::Starts(h, "Exit"), 1);
        EXPECT_EQ(h.scene->ActiveSceneName(), c.level) << "no scene is loaded";
    }
}

TEST(LevelExit, OnlyThePlayerSetsItOff) {
    Harness h(BuildWithLevels(4), LastLevel(4));
    nlohmann::json level = nlohmann::json::parse(kLevel);
    // Hero is the fifth object of kLevel, so an object added before him would shift this index.
    // Only the tag changes; he still touches the exit.
    level["objects"][4]["tag"] = "Enemy";
    h.LoadAs("L2", level.dump());
    ReachExit(h);
    EXPECT_FALSE(h.store.HasKey(varnok::keys::LevelAt));
    EXPECT_EQ(h.scene->TimeScale(), 1);
    EXPECT_FALSE(h.Find("Win")->ActiveSelf());
}

namespace {

// A panel of ten level-select buttons, B0 to B9.
std::string LevelSelect() {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [{"name": "Select", "components": {
        "LevelSelector": {"lvlButtons": []}}}]})");
    for (int i = 0; i < 10; ++i) {
        std::string name = "B" + std::to_string(i);
        scene["objects"].push_back(
            {{"name", name},
             {"components",
              {{"UiRect", nlohmann::json::object()}, {"Button", nlohmann::json::object()}}}});
        // The order of this list ties a button to a level: B0 stands for build index 2, B1 for 3
        // and so on.
        scene["objects"][0]["components"]["LevelSelector"]["lvlButtons"].push_back(name);
    }
    return scene.dump();
}

}  // namespace

TEST(LevelSelector, OpensTheLevelsUpToLevelAtAndHidesTheOnesTheBuildLacks) {
    struct Case {
        int levelAt;  // -1: absent
        int lastLevel;
        int interactable;  // buttons 0 .. interactable-1 can be pressed
        int shown;         // buttons 0 .. shown-1 are shown
    };
    // Button i can be pressed if its build index, i + 2, is at most levelAt: 4 opens three
    // buttons, and an absent value opens one, the same as 2. It is shown if the build has that
    // level, so a last level of 5 leaves four. The last case shows that the two are independent,
    // with eight buttons open and two shown.
    const Case cases[] = {{-1, 11, 1, 10},  {4, 11, 3, 10}, {2, 11, 1, 10},
                          {11, 11, 10, 10}, {4, 5, 3, 4},   {9, 3, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "levelAt " << c.levelAt << ", last level " << c.lastLevel);
        Harness h(BuildWithLevels(c.lastLevel), LastLevel(c.lastLevel));
        if (c.levelAt >= 0) h.store.SetInt(varnok::keys::LevelAt, c.levelAt);
        h.LoadAs("StartMenu", LevelSelect());
        h.RunFrames(1);
        for (int i = 0; i < 10; ++i) {
            auto* button = h.Get<ui::Button>("B" + std::to_string(i));
            EXPECT_EQ(button->interactable, i < c.interactable) << "button " << i;
            EXPECT_EQ(button->Object().ActiveSelf(), i < c.shown) << "button " << i;
        }
    }
}

namespace {

const char* kButtonNames[] = {"level02Button", "level03Button", "level04Button",
                              "level05Button", "level06Button", "level07Button",
                              "level08Button", "level09Button", "level10Button"};

// The main menu's nine level buttons, M02 to M10, and the component that loads levels.
std::string MainMenu() {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [{"name": "Menu", "components": {
        "MainMenuControlScript": {}, "DeleteAllSavestore": {}}}]})");
    for (int i = 0; i < 9; ++i) {
        // The two characters from position 5 of the property name are its digits, so level02Button
        // belongs to the object M02. Interactable uses the same rule to find the buttons again.
        std::string name = "M" + std::string(kButtonNames[i]).substr(5, 2);
        scene["objects"].push_back(
            {{"name", name},
             {"components",
              {{"UiRect", nlohmann::json::object()}, {"Button", nlohmann::json::object()}}}});
        scene["objects"][0]["components"]["MainMenuControlScript"][kButtonNames[i]] = name;
    }
    return scene.dump();
}

std::string Interactable(Harness& h) {
    std::string out;
    for (const char* name : kButtonNames) {
        std::string path = "M" + std::string(name).substr(5, 2);
        auto* button = h.Get<ui::Button>(path);
        // Hidden is tested first, so a button that is off reads '-' whether or not it is locked.
        out += !button->Object().ActiveSelf() ? '-' : button->interactable ? 'o' : 'x';
    }
    return out;
}

}  // namespace

TEST(MainMenuControlScript, LevelButtonsFollowTheUnlockStageAndTheOpenLevels) {
    struct Case {
        int levelPassed;  // -1: absent
        int levelAt;      // -1: absent
        int lastLevel;
        const char* buttons;  // o: can be pressed, x: locked, -: hidden
    };
    // M02 is for build index 3, the second level. Stage 1 opens that button, stage 2 opens all
    // nine and stage 3 none; at stage 0, levelAt opens those up to its index, so 4 opens two.
    // Buttons beyond the last level are hidden: a last level of 4 leaves two.
    const Case cases[] = {
        {-1, -1, 11, "xxxxxxxxx"}, {0, -1, 11, "xxxxxxxxx"}, {1, -1, 11, "oxxxxxxxx"},
        {2, -1, 11, "ooooooooo"},  {3, -1, 11, "xxxxxxxxx"}, {0, 4, 11, "ooxxxxxxx"},
        {2, -1, 4, "oo-------"},   {1, 9, 3, "o--------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "LevelPassed " << c.levelPassed << ", levelAt " << c.levelAt);
        Harness h(BuildWithLevels(c.lastLevel), LastLevel(c.lastLevel));
        if (c.levelPassed >= 0) h.store.SetInt(varnok::keys::LevelPassed, c.levelPassed);
        if (c.levelAt >= 0) h.store.SetInt(varnok::keys::LevelAt, c.levelAt);
        h.LoadAs("StartMenu", MainMenu());
        h.RunFrames(1);
        EXPECT_EQ(Interactable(h), c.buttons);
    }
}

TEST(MainMenuControlScript, ResetLocksEveryButtonAndClearsTheStore) {
    Harness h(BuildWithLevels(11), LastLevel(11));
    h.store.SetInt(varnok::keys::LevelPassed, 2);
    h.store.SetInt(varnok::keys::NumberOfCoins, 40);
    h.LoadAs("StartMenu", MainMenu());
    h.RunFrames(1);
    ASSERT_EQ(Interactable(h), "ooooooooo");
    h.Get<varnok::MainMenuControlScript>("Menu")->resetSavestore();
    // No frame runs between the reset and this check, so the reset itself has to lock the buttons.
    EXPECT_EQ(Interactable(h), "xxxxxxxxx");
    EXPECT_FALSE(h.store.HasKey(varnok::keys::LevelPassed));
    EXPECT_FALSE(h.store.HasKey(varnok::keys::NumberOfCoins));
}

TEST(MainMenuControlScript, LevelToLoadLoadsOnlyALevelOfTheBuild) {
    struct Case {
        int index;
        const char* scene;  // where the game is after the frame
    };
    // 2 and 3 are levels of this build; 5 is the shop, 1 is Sample and -1 is outside the list, so
    // for those the game stays in the menu.
    for (Case c : {Case{3, "L3"}, Case{2, "L2"}, Case{5, "StartMenu"}, Case{1, "StartMenu"},
                   Case{-1, "StartMenu"}}) {
        SCOPED_TRACE(c.index);
        Harness h(BuildWithLevels(4), LastLevel(4));
        // The shop is registered too, so staying in the menu shows that levelToLoad turned it down
        // and not that the scene could not be found.
        for (const char* name : {"L2", "L3", "L4", "Shop"})
            h.engine->Loader().RegisterScene(name, nlohmann::json::parse(R"({"objects": []})"));
        h.LoadAs("StartMenu", MainMenu());
        // Time stands still before the call, so the 1 expected below shows that loading a level
        // starts it again.
        h.scene->SetTimeScale(0);
        h.Get<varnok::MainMenuControlScript>("Menu")->levelToLoad(c.index);
        h.RunFrames(1);
        EXPECT_EQ(h.scene->ActiveSceneName(), c.scene);
        if (std::string(c.scene) != "StartMenu") {
            EXPECT_EQ(h.scene->TimeScale(), 1);
        }
    }
}

// P asks first: it opens the question and clears nothing itself; with no question
// authored it does nothing at all.
TEST(DeleteAllSavestore, POpensTheQuestionAndClearsNothing) {
    for (bool withQuestion : {true, false}) {
        SCOPED_TRACE(withQuestion);
        Harness h;
        h.store.SetInt(varnok::keys::LevelAt, 5);
        h.store.SetFloat(varnok::keys::MusicVolume, 0.3f);
        h.Load(
            withQuestion
                ? R"({"objects": [{"name": "Keys", "components": {"DeleteAllSavestore": {"question": "Ask"}}},
                                              {"name": "Ask", "active": false}]})"
                : R"({"objects": [{"name": "Keys", "components": {"DeleteAllSavestore": {}}},
                                              {"name": "Ask", "active": false}]})");
        h.RunFrames(3);
        EXPECT_FALSE(h.Find("Ask")->ActiveSelf()) << "only the key asks";
        playertest::TapKey(h, "p");
        // Without a question the Ask object is still in the scene but not linked, so it has to
        // stay off.
        EXPECT_EQ(h.Find("Ask")->ActiveSelf(), withQuestion);
        EXPECT_TRUE(h.store.HasKey(varnok::keys::LevelAt));
        EXPECT_TRUE(h.store.HasKey(varnok::keys::MusicVolume));
    }
}

TEST(NextLevelButton, LoadsTheNextLevelAndHidesOnTheLast) {
    for (const char* level : {"L2", "L3"}) {
        SCOPED_TRACE(level);
        Harness h(BuildWithLevels(3), LastLevel(3));
        h.engine->Loader().RegisterScene("L3", nlohmann::json::parse(R"({"objects": []})"));
        h.engine->Loader().RegisterScene("Shop", nlohmann::json::parse(R"({"objects": []})"));
        h.LoadAs(level, R"({"objects": [{"name": "Next", "components": {
            "UiRect": {}, "Button": {"onClick": [{"target": "Next", "operation": "LoadNextLevel"}]},
            "NextLevelButton": {}}}]})");
        h.scene->SetTimeScale(0);
        h.RunFrames(1);
        bool last = std::string(level) == "L3";
        ASSERT_EQ(h.Find("Next")->ActiveSelf(), !last);
        // On L3 the button is hidden, yet it is pressed as well: nothing may load, and the time
        // scale stays at 0. On L2 the press loads L3 and sets the time scale back to 1.
        h.Get<ui::Button>("Next")->Press();
        h.RunFrames(1);
        EXPECT_EQ(h.scene->ActiveSceneName(), "L3") << "never the shop after the last level";
        EXPECT_EQ(h.scene->TimeScale(), last ? 0 : 1);
    }
}
