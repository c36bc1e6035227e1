#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "enemies/Boss_Health_Script.h"
#include "enemies/EnemyHealth.h"
#include "enemies/HealthScript.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/Harness.h"

using namespace platform;
using namespace varnok;
using testing_support::Harness;

namespace {

// A flat ground whose top is y = 0, the main camera over the origin (a view of
// about 19.6 by 11 units at 1280x720), the shared player stats, and the hero far
// off to the left, out of every enemy's notice. Each case adds its enemy.
nlohmann::json Range() {
    return nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10], "components": {
            "OrthographicCamera": {"orthographicSize": 5.5}}},
        {"name": "Ground", "tag": "Ground", "layer": "Ground", "position": [0, -1], "components": {
            "BoxCollider2D": {"size": [200, 2]}}},
        {"name": "Stats", "components": {"PlayerStats": {"damage": 10}}},
        {"name": "Varnok", "tag": "Player", "layer": "Player", "position": [-60, 0.5], "components": {
            "Rigidbody2D": {"freezeRotation": true}, "BoxCollider2D": {"size": [0.5, 0.9]},
            "HeartSystem": {"maxHealth": 3}}}]})");
}

struct Enemy {
    const char* name;  // the template
    float y;  // where it stands: most have their origin at the feet, the walker at its middle
    const char* effect;
};

// Every shipped enemy template.
const Enemy kEnemies[] = {
    {"Goblin", 0, "EnemyPoof"},    {"Zombie", 0, "EnemyPoof"},      {"Shooter", 0, "EnemyPoof"},
    {"Walker", 0.5f, "EnemyPoof"}, {"LedgeWalker", 0, "EnemyPoof"}, {"TheBoss", 0, "BossPoof"},
};

struct Field {
    Harness h;
    explicit Field(const Enemy& e, float x = 4,
                   nlohmann::json overrides = nlohmann::json::object()) {
        nlohmann::json scene = Range();
        nlohmann::json enemy = {{"template", e.name}, {"name", "Enemy"}, {"position", {x, e.y}}};
        if (!overrides.empty()) enemy["components"] = overrides;
        if (std::string(e.name) == "Goblin") {  // it patrols between two markers by it
            scene["objects"].push_back({{"name", "Left"}, {"position", {x - 0.5f, 0}}});
            scene["objects"].push_back({{"name", "Right"}, {"position", {x + 0.5f, 0}}});
            enemy["components"]["Enemy_Behaviour"] = {{"leftLimit", "/Left"},
                                                      {"rightLimit", "/Right"}};
        }
        scene["objects"].push_back(enemy);
        h.Load(scene.dump());
        h.RunFrames(2);
    }
    SceneObject* Fire(float fromX, float y = 0.5f) {
        SceneObject* shot = h.Clone("BulletBasic", {fromX, y});
        shot->GetComponent<Rigidbody2D>()->SetVelocity({18, 0});
        return shot;
    }
    SpriteRenderer& Picture() const {
        return *h.Find("Enemy")->GetComponentInChildren<SpriteRenderer>();
    }
    EnemyHealth& Health() const { return *h.Find("Enemy")->GetComponent<EnemyHealth>(); }
};

}  // namespace

// A bullet that strikes any enemy makes its picture flash for a moment; one that
// only passes through its notice zones (triggers) does not. The shot starts
// inside the melee enemies' trigger areas.
TEST(HitFeedback, EveryEnemyFlashesWhenABulletHitsIt) {
    for (const Enemy& e : kEnemies) {
        SCOPED_TRACE(e.name);
        Field f(e);
        Material start = f.Picture().material;
        f.Fire(1);
        ASSERT_TRUE(f.h.RunUntil([&] { return f.h.log.Count("Enemy Hit") > 0; }, 30))
            << "the flash answered the hit";
        EXPECT_EQ(f.Picture().material, Material::Flash);
        f.h.RunFrames(12);
        EXPECT_EQ(f.Picture().material, start) << "and is over a moment later";
        EXPECT_EQ(f.h.log.Count("Enemy Hit"), 1u)
            << "once: the shot flew through the enemy's zones first";
    }
}

// A beaten enemy leaves its puff over the middle of its picture, which then goes by itself.
TEST(HitFeedback, EveryBeatenEnemyLeavesADeathEffect) {
    for (const Enemy& e : kEnemies) {
        SCOPED_TRACE(e.name);
        Field f(e);
        Vec2 middle = f.Picture().Bounds().Center();
        f.Health().TakeDamage(1000);
        f.h.RunFrames(1);
        SceneObject* effect = f.h.scene->Find(e.effect);
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(effect->GetTransform().Position().x, middle.x, 1e-3f);
        EXPECT_NEAR(effect->GetTransform().Position().y, middle.y, 1e-3f);
        f.h.RunSeconds(1.5f);
        EXPECT_EQ(f.h.scene->Find(e.effect), nullptr) << "a short effect";
    }
}

// Whatever the enemy's origin, its ammunition lies on the ground it stood on,
// neither sunk into it nor hanging above it.
TEST(HitFeedback, AnAmmunitionDropRestsOnTheGround) {
    for (const Enemy& e : kEnemies) {
        if (std::string(e.name) == "TheBoss")
            continue;  // his drops come over several frames; same roll
        SCOPED_TRACE(e.name);
        Field f(e, 4, {{"HealthScript", {{"chanceToSpawnAmmo", 100}}}});
        float x = f.h.Find("Enemy")->GetTransform().Position().x;
        f.Health().TakeDamage(1000);
        f.h.RunFrames(1);
        SceneObject* drop = f.h.scene->Find("AmmoPickup");

        ASSERT_NE(drop, nullptr);
        EXPECT_NEAR(drop->GetComponent<SpriteRenderer>()->Bounds().min.y, 0, 0.02f);
        EXPECT_NEAR(drop->GetTransform().Position().x, x, 1e-3f) << "where the enemy stood";
    }
}

// A shot that leaves the view is removed: an enemy beyond its edge is not hit
// blind, one inside it is.
TEST(HitFeedback, AShotThatLeavesTheViewIsGone) {
    struct Case {
        const char* what;
        float enemyX;  // the view reaches about 9.8 units right of the camera
        bool hit;
    };
    const Case cases[] = {
        {"an enemy in view", 8, true},
        {"an enemy just past the edge of the view", 9.9f, true},
        {"an enemy well off screen", 16, false},
        {"an enemy far off screen", 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f(kEnemies[1], c.enemyX);  // a zombie
        float before = static_cast<HealthScript&>(f.Health()).Health();
        f.Fire(0);
        f.h.RunSeconds(2.5f);
        EXPECT_EQ(static_cast<HealthScript&>(f.Health()).Health() < before, c.hit);
        EXPECT_TRUE(f.h.scene->FindAllWithTag("Bullet").empty());
        if (!c.hit) {
            EXPECT_EQ(f.h.scene->Find("BulletImpact"), nullptr)
                << "it leaves nothing where nobody sees";
        }
    }
}

// The boss's bar stays hidden until the fight begins (he notices the hero, or
// takes a hit), then shows the share of health he has left, and goes when he is beaten.
TEST(HitFeedback, TheBossHealthBarShowsWhileHeFights) {
    Field f(kEnemies[5]);
    SceneObject* bar = f.h.Find("Enemy/HealthBar");
    SceneObject* fill = f.h.Find("Enemy/HealthBar/Track/Fill");
    SceneObject* track = f.h.Find("Enemy/HealthBar/Track");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(bar->ActiveInHierarchy()) << "no fight yet";

    UiSystem& ui = *f.h.engine->GetServices().ui;
    auto width = [&](SceneObject* o) {
        std::optional<RectPixels> r = ui.RectOf(*o);
        return r ? r->w : -1.0f;
    };
    struct Step {
        float damage;
        float share;
    };
    for (Step s : {Step{10, 0.9f}, Step{50, 0.4f}, Step{35, 0.05f}}) {
        SCOPED_TRACE(s.share);
        f.Health().TakeDamage(s.damage);
        f.h.RunFrames(1);
        ASSERT_TRUE(bar->ActiveInHierarchy());
        EXPECT_NEAR(width(fill) / width(track), s.share, 0.01f);
    }
    f.Health().TakeDamage(5);
    f.h.RunFrames(1);
    EXPECT_FALSE(bar->ActiveInHierarchy()) << "beaten";
}

TEST(HitFeedback, TheBossHealthBarShowsOnceHeNoticesTheHero) {
    Field f(kEnemies[5]);
    SceneObject* bar = f.h.Find("Enemy/HealthBar");
    f.h.Find("Varnok")->GetTransform().SetPosition({1, 0.5f});
    f.h.RunFrames(3);
    EXPECT_TRUE(bar->ActiveInHierarchy());
    f.h.Find("Varnok")->GetTransform().SetPosition({-60, 0.5f});
    f.h.RunFrames(3);
    EXPECT_TRUE(bar->ActiveInHierarchy()) << "the fight, once begun, goes on until he is beaten";
}
