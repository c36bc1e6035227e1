#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/BuildSettingsFile.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/OrthographicCamera.h"
#include "progress/BuildLevels.h"
#include "support/Harness.h"
#include "support/LevelGround.h"

using namespace platform;

namespace {

struct Feature {
    std::string what;
    float x;  // where the hero, running right, reaches it
};

// The gaps of the level's ground (runs of columns with no solid cell in any
// grid) and its enemies, from the hero's start to `reach` units ahead of it.
std::vector<Feature> GapsAndEnemies(Scene& scene, float from, float reach,
                                    std::vector<SceneObject*>& enemies) {
    std::vector<Feature> found;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.tag == "Enemy" && o.GetComponent<Rigidbody2D>()) {
            enemies.push_back(&o);
            float x = o.GetTransform().Position().x;
            if (x > from && x < from + reach) found.push_back({o.name, x});
        }
        for (SceneObject* child : o.Children()) walk(*child);
    };
    for (SceneObject* root : scene.Roots()) walk(*root);
    std::set<int> solid;
    int low = 1 << 30, high = -(1 << 30);
    testing_support::ForEachSolidCell(scene, [&](Vec2 corner, float size) {
        int cell = int(std::lround(corner.x / size));
        solid.insert(cell);
        low = std::min(low, cell);
        high = std::max(high, cell);
    });
    for (int cell = low; cell <= high; ++cell) {
        if (solid.count(cell) || !solid.count(cell - 1)) continue;
        int end = cell;
        while (!solid.count(end)) ++end;
        if (cell > from && cell < from + reach)
            found.push_back({"gap of " + std::to_string(end - cell), float(cell)});
    }
    return found;
}

}  // namespace

// Running right at full speed (the hero moves at his level's run speed and
// nothing stops him), every gap and every enemy of each shipped level comes into
// the 1280x720 view at least 1.5 seconds of game time before the hero reaches it.
TEST(CameraLookAhead, EveryGapAndEnemyShowsAtLeastOneAndAHalfSecondsAhead) {
    platform::BuildSettings build;
    ASSERT_EQ(platform::LoadBuildSettings(platform::FindAssetsRoot(), build), "");
    std::vector<std::string> levels;
    for (int index = varnok::kFirstLevelIndex; index <= varnok::LastLevelIndex(build); ++index)
        levels.push_back(build.scenes[index]);
    std::printf("%-20s %-14s %7s %9s %9s %9s\n", "level", "what", "x", "in view", "reached",
                "warning");
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        testing_support::Harness h;
        h.LoadShipped(level);
        h.RunFrames(30);  // the endless level builds its first parts
        SceneObject* hero = h.scene->FindWithTag("Player");
        SceneObject* camera = h.scene->FindWithTag("MainCamera");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(camera, nullptr);
        const float start = hero->GetTransform().Position().x;
        std::vector<SceneObject*> enemies;
        std::vector<Feature> features = GapsAndEnemies(*h.scene, start, 230, enemies);
        ASSERT_FALSE(features.empty());
        // Nothing may stop or speed him: the enemies stand aside, and untagged he
        // takes no pickup, meets no enemy and reaches no exit.
        for (SceneObject* enemy : enemies) enemy->SetActive(false);
        hero->tag = "Untagged";
        hero->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
        h.SetAxis(1);

        const float halfWidth =
            camera->GetComponent<OrthographicCamera>()->orthographicSize * 1280.0f / 720.0f;
        std::vector<float> inView(features.size(), -1), reached(features.size(), -1);
        float last = 0;
        for (const Feature& f : features) last = std::max(last, f.x);
        float t = 0;
        for (int frame = 0; frame < 60 * 60 && hero->GetTransform().Position().x < last + 1;
             ++frame) {
            float right = camera->GetTransform().Position().x + halfWidth;
            float at = hero->GetTransform().Position().x;
            for (std::size_t i = 0; i < features.size(); ++i) {
                if (inView[i] < 0 && right >= features[i].x) inView[i] = t;
                if (reached[i] < 0 && at >= features[i].x) reached[i] = t;
            }
            h.RunFrames(1);
            t += 1.0f / 60;
        }
        for (std::size_t i = 0; i < features.size(); ++i) {
            SCOPED_TRACE(features[i].what + " at " + std::to_string(features[i].x));
            ASSERT_GE(reached[i], 0) << "the run reaches it";
            ASSERT_GE(inView[i], 0);
            float warning = reached[i] - inView[i];
            std::printf("%-20s %-14s %7.1f %8.2fs %8.2fs %8.2fs\n", level.c_str(),
                        features[i].what.c_str(), features[i].x, inView[i], reached[i], warning);
            EXPECT_GE(warning, 1.5f);
        }
    }
}
