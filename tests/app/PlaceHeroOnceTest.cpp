#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/StateDump.h"
#include "support/Harness.h"
#include "support/TempDir.h"

namespace {

const std::string kData = VARNOK_SOURCE_DIR "/tests/data/";

int RunScript(const std::string& args, testing_support::TempDir& dir) {
    const std::string command = "python3 " VARNOK_SOURCE_DIR "/tools/place_hero_once.py " + args +
                                " >" + dir.File("stdout") + " 2>" + dir.File("stderr");
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ReadText(const std::string& file) {
    testing_support::TempDir scratch;
    return scratch.ReadFile(file);
}

// Plays the level for a few seconds (runs right, shoots, jumps); returns the state
// of its objects but the clouds, and the log.
nlohmann::ordered_json Play(const std::string& sceneJson) {
    testing_support::Harness h;
    h.Load(sceneJson);
    h.SetAxis(1);
    for (int second = 0; second < 4; ++second) {
        h.Tap(platform::Button::Shoot);
        h.RunFrames(30);
        h.Tap(platform::Button::Jump);
        h.RunFrames(29);
    }
    nlohmann::ordered_json dump = platform::StateDump(*h.scene);
    nlohmann::ordered_json kept = nlohmann::ordered_json::array();
    for (auto& o : dump["objects"]) {
        const std::string path = o["path"];
        if (path.starts_with("Clouds")) continue;  // the rows of clouds are made differently
        if (path == "Main Camera") {
            o["components"]["CameraFollow"].erase("startAtTarget");
            o["components"]["CameraFollow"].erase("startOffset");
        }
        kept.push_back(o);
    }
    kept.push_back({{"path", "(the log)"}, {"lines", dump["log"]}});
    return kept;
}

}  // namespace

// The script turns the four hero objects into one placing of the hero, starts the
// camera from him and lets the cloud rows cover the view, editing only those
// values: the rest of the file, hand-written styles included, stays byte for byte.
// A second run changes nothing, and --check tells the two apart.
TEST(PlaceHeroOnce, RewritesOnlyTheHeroTheCameraAndTheCloudsAndOnlyOnce) {
    testing_support::TempDir dir;
    const std::string level = dir.WriteFile("level.json", ReadText(kData + "four_heroes.json"));
    EXPECT_EQ(RunScript("--check " + level, dir), 1) << "a file to convert";
    ASSERT_EQ(RunScript(level, dir), 0) << dir.ReadFile("stderr");
    const std::string once = dir.ReadFile("level.json");
    EXPECT_EQ(once, ReadText(kData + "four_heroes_placed.json"));
    EXPECT_NE(once.find(R"({"template": "Coin",   "position": [10, 0.6]},)"), std::string::npos)
        << "a hand-written line stays as it is";
    ASSERT_EQ(RunScript(level, dir), 0) << dir.ReadFile("stderr");
    EXPECT_EQ(dir.ReadFile("level.json"), once) << "a second run changes nothing";
    EXPECT_EQ(RunScript("--check " + level, dir), 0) << dir.ReadFile("stderr");
}

// Heroes the template would not make (one with its own heart count) are left as
// they are, with the reason; the camera and clouds are still converted.
TEST(PlaceHeroOnce, LeavesHeroesTheTemplateWouldNotMake) {
    testing_support::TempDir dir;
    std::string text = ReadText(kData + "four_heroes.json");
    const std::string wiring = R"("healthText": "/HUD/Hearts/Count")";
    const size_t at = text.find(wiring);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + wiring.size(), R"(, "maxHealth": 5)");
    const std::string level = dir.WriteFile("level.json", text);
    ASSERT_EQ(RunScript(level, dir), 0) << dir.ReadFile("stderr");
    const std::string out = dir.ReadFile("level.json");
    EXPECT_EQ(out.find(R"("template": "Hero")"), std::string::npos);
    EXPECT_NE(out.find(R"("maxHealth": 5)"), std::string::npos);
    EXPECT_NE(dir.ReadFile("stderr").find("differ from what the Hero template makes"),
              std::string::npos)
        << dir.ReadFile("stderr");
    EXPECT_NE(out.find(R"("cover": true)"), std::string::npos);
}

// The level with the hero placed once plays exactly as the one with the four
// objects written out: the same objects at the same paths, wired the same, the
// camera starting and following the same, the same log.
TEST(PlaceHeroOnce, TheHeroPlacedOncePlaysAsTheFourObjects) {
    nlohmann::ordered_json four = Play(ReadText(kData + "four_heroes.json"));
    nlohmann::ordered_json once = Play(ReadText(kData + "four_heroes_placed.json"));
    ASSERT_EQ(four.size(), once.size());
    for (size_t i = 0; i < four.size(); ++i) {
        SCOPED_TRACE(four[i]["path"].get<std::string>());
        EXPECT_EQ(four[i], once[i]);
    }
    int heroes = 0;
    for (const auto& o : once) {
        if (!o.contains("name") || o["name"] != "Varnok") continue;
        ++heroes;
        if (o["active"]) {
            EXPECT_GT(o["position"][0].get<float>(), 10) << "the hero ran";
        }
    }
    EXPECT_EQ(heroes, 4);
}
