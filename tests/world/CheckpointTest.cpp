#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/EnemyHealth.h"
#include "platform/data/BuildSettingsFile.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiSystem.h"
#include "player/HeartSystem.h"
#include "progress/BuildLevels.h"
#include "progress/CoinManager.h"
#include "progress/EnemyCounter.h"
#include "support/Harness.h"
#include "support/LevelGround.h"
#include "support/TempDir.h"
#include "world/Checkpoint.h"

using namespace platform;
using testing_support::Harness;

namespace {

SceneObject* Hero(Harness& h) {
    return h.scene->FindWithTag("Player");
}

void PutHero(Harness& h, Vec2 at) {
    Hero(h)->GetTransform().SetPosition(at);
    h.RunFrames(6);
}

int CountNamed(Harness& h, const std::string& name, float fromX, float toX) {
    int n = 0;
    for (SceneObject* o : h.scene->Roots()) {
        float x = o->GetTransform().Position().x;
        n += o->name == name && x >= fromX && x <= toX;
    }
    return n;
}

// Takes every heart and waits for the game-over panel.
void Die(Harness& h) {
    varnok::HeartSystem* hearts = varnok::HeartSystem::instance.Get();
    ASSERT_NE(hearts, nullptr);
    hearts->TakeDamage(hearts->CurrentHealth());
    ASSERT_TRUE(h.RunUntil([&] { return h.scene->TimeScale() == 0; }, 200));
    h.RunFrames(1);
}

bool Offered(Harness& h) {
    return h.Find("/HUD/GameOver/Frame/FromCheckpoint")->ActiveInHierarchy();
}

}  // namespace

// Level 3's lantern: dark until the hero passes it; a death before it offers no
// way back to it. Lit, the game-over panel offers "Try from the checkpoint",
// which starts the hero at the lantern with full hearts and the coins and kills he
// had there, in the store too; what he took or beat before it stays gone, what
// came after it is back. It is offered again after the next death, and "Try
// again" starts the level afresh with the lantern dark.
TEST(Checkpoint, LightsAsTheHeroPassesAndTheGameOverPanelPlaysOnFromIt) {
    Harness h;
    h.LoadShipped("RezirEderi-Level-3");
    h.RunFrames(5);
    auto* lantern = h.scene->FindComponent<varnok::Checkpoint>();
    ASSERT_NE(lantern, nullptr);
    const Vec2 lanternAt = lantern->GetTransform().Position();
    EXPECT_FALSE(lantern->Lit());
    const int coinsBefore = CountNamed(h, "Coin", 0, lanternAt.x),
              coinsAfter = CountNamed(h, "Coin", lanternAt.x, 200);

    Die(h);
    EXPECT_FALSE(Offered(h)) << "no lantern lit yet";
    ASSERT_TRUE(h.engine->GetServices().ui->Click("/HUD/GameOver/Frame/Restart"));
    h.RunFrames(3);

    // A coin and the walker before the lantern, the lantern, a coin after it.
    PutHero(h, {7, 0.05f});
    ASSERT_EQ(varnok::CoinManager::numberOfCoins, 1);
    SceneObject* walker = h.scene->Find("Walker");
    ASSERT_NE(walker, nullptr);
    walker->GetComponent<varnok::EnemyHealth>()->TakeDamage(100);
    h.RunFrames(2);
    ASSERT_EQ(varnok::EnemyCounter::enemyCounter, 1);
    PutHero(h, {lanternAt.x - 0.5f, 0.05f});
    lantern = h.scene->FindComponent<varnok::Checkpoint>();
    EXPECT_TRUE(lantern->Lit());
    EXPECT_TRUE(h.log.Contains("Checkpoint lit"));
    PutHero(h, {83, 0.05f});
    ASSERT_EQ(varnok::CoinManager::numberOfCoins, 2);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Die(h);
        ASSERT_TRUE(Offered(h));
        ASSERT_TRUE(h.engine->GetServices().ui->Click("/HUD/GameOver/Frame/FromCheckpoint"));
        h.RunFrames(3);
        EXPECT_EQ(h.scene->TimeScale(), 1);
        EXPECT_FALSE(h.Find("/HUD/GameOver")->ActiveSelf());
        Vec2 hero = Hero(h)->GetTransform().Position();
        EXPECT_NEAR(hero.x, lanternAt.x, 0.3f) << "at the lantern";
        EXPECT_NEAR(hero.y, lanternAt.y, 0.1f);
        EXPECT_EQ(varnok::HeartSystem::instance->CurrentHealth(),
                  varnok::HeartSystem::instance->maxHealth);
        EXPECT_EQ(varnok::CoinManager::numberOfCoins, 1);
        EXPECT_EQ(h.store.GetInt("NumberOfCoins", 0), 1);
        EXPECT_EQ(varnok::EnemyCounter::enemyCounter, 1);
        EXPECT_EQ(h.store.GetInt("EnemyCounter", 0), 1);
        EXPECT_EQ(CountNamed(h, "Coin", 0, lanternAt.x), coinsBefore - 1)
            << "the coin he took stays taken";
        EXPECT_EQ(CountNamed(h, "Coin", lanternAt.x, 200), coinsAfter)
            << "the one after the lantern is back";
        EXPECT_EQ(h.scene->Find("Walker"), nullptr) << "the walker he beat stays beaten";
        EXPECT_TRUE(h.scene->FindComponent<varnok::Checkpoint>()->Lit());
        Vec2 camera = h.scene->FindWithTag("MainCamera")->GetTransform().Position();
        EXPECT_LT(std::fabs(camera.x - hero.x), 5.5f * 16 / 9 - 1) << "the camera is there";
        // He plays on from there: a run right.
        h.SetAxis(1);
        h.RunSeconds(0.5f);
        h.SetAxis(0);
        EXPECT_GT(Hero(h)->GetTransform().Position().x, lanternAt.x + 1);
    }

    Die(h);
    ASSERT_TRUE(h.engine->GetServices().ui->Click("/HUD/GameOver/Frame/Restart"));
    h.RunFrames(3);
    EXPECT_FALSE(h.scene->FindComponent<varnok::Checkpoint>()->Lit());
    EXPECT_EQ(CountNamed(h, "Coin", 0, lanternAt.x), coinsBefore) << "a fresh start";
    EXPECT_LT(Hero(h)->GetTransform().Position().x, 10);
    Die(h);
    EXPECT_FALSE(Offered(h));
}

// Every hand-built level whose ground reaches more than 100 units carries a checkpoint.
TEST(Checkpoint, EveryLevelLongerThanAHundredUnitsCarriesOne) {
    BuildSettings build;
    ASSERT_EQ(LoadBuildSettings(FindAssetsRoot(), build), "");
    Harness h;
    int long_levels = 0;
    for (int index = varnok::kFirstLevelIndex; index <= varnok::LastLevelIndex(build); ++index) {
        const std::string& name = build.scenes[index];
        SCOPED_TRACE(name);
        std::string error;
        const nlohmann::json* document = h.engine->Loader().SceneDocument(name, error);
        ASSERT_NE(document, nullptr) << error;
        const nlohmann::json& scene = *document;
        std::size_t length = 0;
        bool checkpoint = false;
        for (const auto& o : scene["objects"]) {
            if (o.contains("components") && o["components"].contains("GroundGrid"))
                for (const auto& row : o["components"]["GroundGrid"]["rows"])
                    length = std::max(length, row.get<std::string>().size());
            checkpoint |= o.value("template", "") == "Checkpoint";
        }
        if (length <= 100) continue;
        ++long_levels;
        EXPECT_TRUE(checkpoint) << length << " units long";
    }
    EXPECT_GT(long_levels, 0);
}

// The props that stand on the ground (torches, lanterns) stand on it, not in it:
// no part of their picture lies over a solid cell of the level's ground, where it
// would be drawn over the dirt.
TEST(LevelProps, TorchesAndLanternsStandClearOfTheGround) {
    BuildSettings build;
    ASSERT_EQ(LoadBuildSettings(FindAssetsRoot(), build), "");
    for (int index = varnok::kFirstLevelIndex; index <= varnok::LastLevelIndex(build); ++index) {
        const std::string& name = build.scenes[index];
        SCOPED_TRACE(name);
        Harness h;
        h.LoadShipped(name);
        h.RunFrames(2);
        std::vector<WorldBounds> cells;
        std::vector<std::pair<std::string, WorldBounds>> props;
        testing_support::ForEachSolidCell(*h.scene, [&](Vec2 corner, float size) {
            cells.push_back({corner, corner + Vec2{size, size}});
        });
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            if (o.name == "Torch" || o.GetComponent<varnok::Checkpoint>())
                if (const auto* picture = o.GetComponent<SpriteRenderer>())
                    props.push_back({o.name, picture->Bounds()});
            for (SceneObject* child : o.Children()) walk(*child);
        };
        for (SceneObject* root : h.scene->Roots()) walk(*root);
        ASSERT_FALSE(props.empty());
        for (const auto& [what, box] : props) {
            SCOPED_TRACE(what + " at " + std::to_string(box.Center().x) + ", " +
                         std::to_string(box.Center().y));
            const float inset = 0.05f;
            for (const WorldBounds& cell : cells)
                EXPECT_FALSE(box.min.x + inset < cell.max.x && cell.min.x < box.max.x - inset &&
                             box.min.y + inset < cell.max.y && cell.min.y < box.max.y - inset)
                    << "over the ground cell at " << cell.min.x << ", " << cell.min.y;
        }
    }
}
