/*
 * Checks how an endless level grows ahead of the player and is cleared behind him. Scenes are
 * assembled as JSON from a fixed first part, a hero and a generator, while the part templates are
 * registered on the Harness before Load, because five parts are made during loading. Tests then
 * place or move the hero, run frames and read the root objects to see which parts exist and where.
 * Every part carries an EndPosition child, and the next part is placed at that child's position.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "support/Harness.h"

using namespace platform;
using testing_support::Harness;

namespace {

// A part whose next part begins `length` units to the right of its origin.
std::string Part(const std::string& name, float length) {
    // The outermost braces around the child make a list with one object in it; without them the
    // children would become an object instead of a list.
    nlohmann::json part = {{"name", name},
                           {"children", {{{"name", "EndPosition"}, {"position", {length, 0}}}}}};
    return part.dump();
}

// The hand-placed first part (50 long) at the origin, the player at playerX and a
// generator choosing among the templates.
std::string EndlessScene(float playerX, const std::vector<std::string>& templates) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Start", "children": [{"name": "EndPosition", "position": [50, 0]}]},
        {"name": "Hero", "tag": "Player"},
        {"name": "Generator", "components": {"PlatformGenerator": {"levelPart_Start": "/Start"}}}]})");
    // The hero and the generator are addressed by index, so the order of the objects in the JSON
    // above must stay as it is.
    scene["objects"][1]["position"] = {playerX, 0};
    scene["objects"][2]["components"]["PlatformGenerator"]["levelPartList"] = templates;
    return scene.dump();
}

// The x of every generated part, in the order they were made.
std::vector<float> PartXs(const Harness& h, const std::string& name) {
    // Only roots with this exact name count, so the first part, "Start", is left out. The result
    // can be empty, so callers that use front() or back() need at least one part to exist.
    std::vector<float> xs;
    for (SceneObject* root : h.scene->Roots())
        if (root->name == name) xs.push_back(root->GetTransform().Position().x);
    return xs;
}

}  // namespace

TEST(PlatformGenerator, FivePartsBeforePlayThenOneAFrameWhileThePlayerIsWithinReach) {
    struct Case {
        const char* what;
        float playerX;
        std::vector<int> partsAfterEachFrame;  // generated parts, five made on creation
    };
    // Five parts after the first end at 50 + 5 * 50 = 300. From 101 the gap is 199, so one part is
    // added and the gap becomes 249. From 300 it grows 0, 50, 100, 150, 200 and stops at 9 parts.
    // From 420 it shrinks to 20, then grows to 230 at 12. No player here is more than 400 past a
    // part's end, so nothing is removed and the counts never fall.
    const Case cases[] = {
        {"at the first part's origin: the open end is 300 away", 0, {5, 5, 5}},
        {"exactly 200 from the open end", 100, {5, 5, 5}},
        {"just within 200: one part takes the open end out of reach", 101, {6, 6, 6}},
        {"at the open end: one a frame until it is 200 away", 300, {6, 7, 8, 9, 9, 9}},
        {"past the open end: the distance counts either way", 420, {6, 7, 8, 9, 10, 11, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.AddTemplate("Part", Part("Part", 50));
        h.Load(EndlessScene(c.playerX, {"Part"}));
        EXPECT_EQ(PartXs(h, "Part"), (std::vector<float>{50, 100, 150, 200, 250}))
            << "chained from the first part's end";
        for (size_t frame = 0; frame < c.partsAfterEachFrame.size(); ++frame) {
            h.RunFrames(1);
            EXPECT_EQ(PartXs(h, "Part").size(), size_t(c.partsAfterEachFrame[frame]))
                << "after frame " << frame;
        }
        std::vector<float> xs = PartXs(h, "Part");
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], 50.0f * float(i + 1));
    }
}

TEST(PlatformGenerator, FollowsThePlayerAsHeRuns) {
    Harness h;
    h.AddTemplate("Part", Part("Part", 50));
    h.Load(EndlessScene(0, {"Part"}));
    SceneObject* hero = h.Find("Hero");
    for (int frame = 0; frame < 600; ++frame) {
        // He moves 10 a frame while one part adds 50, so a single part per frame is more than
        // enough to keep up.
        hero->GetTransform().SetPosition({float(frame) * 10, 0});
        h.RunFrames(1);
        std::vector<float> xs = PartXs(h, "Part");
        ASSERT_GT(xs.back() + 50 - hero->GetTransform().Position().x, 150)
            << "the open end stays ahead, frame " << frame;
    }
    // At 5990 the open end has to be at 6190 or beyond, and the first multiple of 50 that
    // satisfies this is 6200.
    EXPECT_FLOAT_EQ(PartXs(h, "Part").back() + 50, 6200)
        << "no more parts than reach asks for: the first end 200 past 5990";
    // The parts left more than 400 behind him are gone, the hand-placed first one too.
    const std::vector<float> held = PartXs(h, "Part");
    // Ends before 5590 are too far behind, so the first part kept ends at 5600 and begins at 5550.
    // From there to 6150 in steps of 50 makes 13 parts.
    EXPECT_FLOAT_EQ(held.front() + 50, 5600) << "the first end at most 400 behind 5990";
    EXPECT_EQ(held.size(), size_t(13)) << "from 5550 to 6150";
    EXPECT_EQ(h.Find("Start"), nullptr);
}

TEST(PlatformGenerator, ChoosesAmongTheTemplatesAndChainsThemEndToEnd) {
    Harness h;
    h.AddTemplate("Long", Part("Long", 50));
    h.AddTemplate("Short", Part("Short", 30));
    h.Load(EndlessScene(0, {"Long", "Short"}));
    SceneObject* hero = h.Find("Hero");
    // Collected every frame because parts left behind are removed before the run ends. A part seen
    // again just overwrites its own entry, and the map's order lets the check below walk from left
    // to right.
    std::map<float, float> parts;  // every part seen, by x: its length
    for (int frame = 0; frame < 200; ++frame) {
        hero->GetTransform().SetPosition({float(frame) * 20, 0});
        h.RunFrames(1);
        for (SceneObject* root : h.scene->Roots()) {
            if (root->name == "Long") parts[root->GetTransform().Position().x] = 50;
            if (root->name == "Short") parts[root->GetTransform().Position().x] = 30;
        }
    }
    ASSERT_GT(parts.size(), size_t(50));
    // The chain starts at the end of the hand-placed part, which is not in the map because its
    // name is "Start".
    float expected = 50;
    int shorts = 0;
    for (const auto& [x, length] : parts) {
        EXPECT_FLOAT_EQ(x, expected) << "each part begins where the one before ends";
        expected = x + length;
        shorts += length == 30 ? 1 : 0;
    }
    // The bounds are strict and use whole-number division: out of 100 parts, between 26 and 74
    // must be short.
    EXPECT_GT(shorts, int(parts.size()) / 4) << "both templates are chosen";
    EXPECT_LT(shorts, int(parts.size()) * 3 / 4);
}

TEST(PlatformGenerator, AuthoringErrorsStopWhereTheMissingPieceIsNeeded) {
    {
        SCOPED_TRACE("no templates: nothing is added, even with the player at the open end");
        Harness h;
        h.Load(EndlessScene(50, {}));
        h.RunFrames(10);
        int objects = 0;
        h.scene->ForEachObject([&](SceneObject&) { ++objects; });
        EXPECT_EQ(objects, 4) << "the first part, its end, the hero and the generator";
    }
    {
        SCOPED_TRACE("a template without an EndPosition: every clone lands on the same spot");
        Harness h;
        h.AddTemplate("Open", R"({"name": "Open"})");
        h.Load(EndlessScene(50, {"Open"}));
        // With no end to move on to, the chain stays at the first part's end, x 50. The player
        // stands there too, so the gap stays 0 and each of the three frames adds one more: 5 + 3 =
        // 8.
        EXPECT_EQ(PartXs(h, "Open"), std::vector<float>(5, 50));
        h.RunFrames(3);
        EXPECT_EQ(PartXs(h, "Open"), std::vector<float>(8, 50)) << "still one a frame, never more";
    }
}
