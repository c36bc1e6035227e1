/*
 * Runs a small truck level in the harness and checks how a hero enters, rides, drives and leaves
 * the truck, and what becomes of the hit box on its nose. The scene is built as JSON, adjusted by
 * the test where needed, loaded, then advanced in fixed frames. A hero in the door area sets the
 * class-wide flag GameControl::playerNearTheCarDoor, the button then shows, and a scripted click
 * on it calls EnterExitCar. That flag outlives a scene, so some tests check that it starts clear.
 * The hero needs a few frames at the door before the button can be pressed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/GameControl.h"
#include "player/HeartSystem.h"
#include "player/PlayerFixture.h"
#include "support/Harness.h"

using namespace platform;
using playertest::Script;
using testing_support::Harness;
using varnok::GameControl;

namespace {

// Frame length passed to RunFrames throughout, equal to the 0.02 s physics step, so that frame
// counts below can be read as step counts.
constexpr float kStep = 0.02f;

// A truck at the origin with its door area on the cab side (x 1), a hit box on
// its nose (x 2.2) and the enter/exit button; a hero well behind it who starts
// with his own material, Flash, so restoring means restoring his, not Normal.
nlohmann::json VehicleScene(bool truckFalls = false) {
    // Tests edit this scene by index, so the order matters: objects[0] is the hero and objects[1]
    // the truck. The door area spans x 0.5 to 1.5 and the hit box x 2.0 to 2.4, so a hero at x 1
    // is at the door and clear of the hit box.
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Hero", "tag": "Player", "layer": "Player", "position": [-6, 0], "components": {
            "Rigidbody2D": {"gravityScale": 0}, "BoxCollider2D": {"size": [0.5, 0.9]},
            "SpriteRenderer": {"sprite": "varnok/idle0", "material": "Flash"}}},
        {"name": "Truck", "layer": "Vehicle", "components": {
            "Rigidbody2D": {"gravityScale": 0, "freezeRotation": true}, "BoxCollider2D": {"size": [4, 1.5]},
            "SpriteRenderer": {"sprite": "truck/parked"}, "Animator": {"controller": "Truck"}},
         "children": [
            {"name": "Door", "position": [1, 0.2]},
            {"name": "DoorArea", "position": [1, 0], "components": {
                "BoxCollider2D": {"isTrigger": true, "size": [1, 1]}, "CarDoor": {}}},
            {"name": "HitBox", "position": [2.2, 0], "components": {
                "BoxCollider2D": {"isTrigger": true, "size": [0.4, 1]}, "TruckHitbox": {}}}]},
        {"name": "CarButton", "components": {"UiRect": {}, "Button": {
            "onClick": [{"target": "/GameControl", "operation": "EnterExitCar"}]}}},
        {"name": "GameControl", "components": {"GameControl": {
            "player": "/Hero", "car": "/Truck", "carButton": "/CarButton", "carDoor": "/Truck/Door",
            "changedMaterial": "Shade"}}}]})");
    if (truckFalls) scene["objects"][1]["components"]["Rigidbody2D"]["gravityScale"] = 1;
    return scene;
}

// Teleports the object, then runs three frames so that trigger contacts and whatever depends on
// them, such as the button, have caught up before the caller checks.
void MoveTo(Harness& h, const char* path, Vec2 at) {
    h.Find(path)->GetTransform().SetPosition(at);
    h.RunFrames(3, kStep);
}

// Goes through a scripted click, so the button's onClick wiring is exercised too. Only the click's
// own frame is run: callers see the state right after it and must run more frames for anything
// that follows later.
void PressCarButton(Harness& h) {
    Script(h, R"([{"click": "CarButton"}])");
    h.RunFrames(1, kStep);
}

bool ButtonShown(Harness& h) {
    return h.Find("CarButton")->ActiveSelf();
}
Material HeroMaterial(Harness& h, const char* path = "Hero") {
    return h.Get<SpriteRenderer>(path)->material;
}

}  // namespace

TEST(Vehicle, TheButtonShowsAtTheDoorAndStaysWhileInsideEvenFarAway) {
    Harness h;
    h.Load(VehicleScene().dump());
    h.RunFrames(2, kStep);
    EXPECT_FALSE(ButtonShown(h)) << "hidden on start";

    MoveTo(h, "Hero", {1, 0});
    EXPECT_TRUE(ButtonShown(h)) << "at the door";
    MoveTo(h, "Hero", {-6, 0});
    EXPECT_FALSE(ButtonShown(h)) << "walked away on foot";

    MoveTo(h, "Hero", {1, 0});
    PressCarButton(h);
    EXPECT_EQ(HeroMaterial(h), Material::Shade) << "the look inside";
    EXPECT_TRUE(h.Find("Hero")->ActiveSelf()) << "entering leaves the hero active";
    Animator* truck = h.Get<Animator>("Truck");
    // The material changes within the click's frame, but the animator state is checked one frame
    // later.
    h.RunFrames(1, kStep);
    EXPECT_TRUE(truck->IsInState("Driving"));

    // The door flag is false here, so being inside is the only thing left that can keep the button
    // showing.
    MoveTo(h, "Hero", {30, 5});
    EXPECT_FALSE(GameControl::playerNearTheCarDoor);
    EXPECT_TRUE(ButtonShown(h)) << "inside, even far from the door";

    PressCarButton(h);
    // Read before any further frame. The truck has not moved from the origin, so the door's local
    // position (1, 0.2) is also where the hero must stand.
    Vec2 at = h.Find("Hero")->GetTransform().Position();
    EXPECT_NEAR(at.x, 1, 1e-4f) << "back at the door";
    EXPECT_NEAR(at.y, 0.2f, 1e-4f);
    EXPECT_EQ(HeroMaterial(h), Material::Flash) << "his own material again";
    h.RunFrames(3, kStep);
    EXPECT_TRUE(truck->IsInState("Parked"));
    EXPECT_TRUE(ButtonShown(h)) << "he stands in the door area again";
    MoveTo(h, "Hero", {-6, 0});
    EXPECT_FALSE(ButtonShown(h)) << "out of the car and away from the door";
}

TEST(Vehicle, TheDoorFlagStartsClearInEachGame) {
    {
        Harness h;
        h.Load(VehicleScene().dump());
        h.RunFrames(1, kStep);
        MoveTo(h, "Hero", {1, 0});
        ASSERT_TRUE(GameControl::playerNearTheCarDoor);
    }
    // The first harness is gone by now and this one loads no scene, so the flag must have been
    // cleared without help from a new level's start.
    Harness h;
    EXPECT_FALSE(GameControl::playerNearTheCarDoor)
        << "a class-wide flag left over from another game";
}

TEST(Vehicle, TheStickPushesTheTruckAtHalfSpeedOnFootAndFullSpeedInside) {
    struct Case {
        const char* what;
        bool inside;
        float axis;
        float speed;          // the truck's horizontal velocity
        float heroSpeed = 0;  // the hero's PlayerStats speed; 0: none
    };
    const Case cases[] = {
        {"on foot, full stick", false, 1, 5},
        {"inside, full stick", true, 1, 10},
        {"inside, half stick back", true, -0.5f, -5},
        {"on foot, no stick", false, 0, 0},
        {"on foot, a hero who runs at 3 pushes at 3", false, 1, 3, 3},
        {"inside, the hero's own speed does not matter", true, 1, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        nlohmann::json scene = VehicleScene(true);
        // Starting in the door area lets the three frames after loading bring up the button, which
        // the inside cases then press.
        scene["objects"][0]["position"] = {1, 0};
        if (c.heroSpeed > 0)
            scene["objects"][0]["components"]["PlayerStats"] = {{"speed", c.heroSpeed}};
        h.Load(scene.dump());
        h.RunFrames(3, kStep);
        if (c.inside) PressCarButton(h);
        h.SetAxis(c.axis);
        h.RunFrames(10, kStep);
        Rigidbody2D* body = h.Get<Rigidbody2D>("Truck");
        EXPECT_NEAR(body->Velocity().x, c.speed, 1e-3f);
        // At least 13 steps of gravity have passed, about 9.81 * 0.26 = 2.6 units per second
        // downwards. Had driving reset the vertical velocity each step, only about 0.2 would
        // remain.
        EXPECT_LT(body->Velocity().y, -1) << "falling keeps its vertical velocity";
    }
}

TEST(Vehicle, AnEnemyTouchingTheHitBoxRemovesItOnce) {
    struct Case {
        const char* tag;
        int touchers;  // arriving together
        size_t lines;
    };
    const Case cases[] = {{"Enemy", 1, 1}, {"Enemy", 2, 1}, {"Player", 1, 0}, {"Untagged", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " x" + std::to_string(c.touchers));
        Harness h;
        nlohmann::json scene = VehicleScene();
        // Both touchers exist in every case, parked at x 8 and 9 beyond the hit box; the case only
        // decides how many are moved onto it.
        for (int i = 0; i < 2; ++i)
            scene["objects"].push_back({{"name", "Toucher" + std::to_string(i)},
                                        {"tag", c.tag},
                                        {"layer", "Enemy"},
                                        {"position", {8 + i, 0}},
                                        {"components",
                                         {{"Rigidbody2D", {{"gravityScale", 0}}},
                                          {"BoxCollider2D", {{"size", {0.5, 0.5}}}}}}});
        h.Load(scene.dump());
        h.RunFrames(2, kStep);
        // Both are placed before the next frame runs, the second 0.1 higher but still overlapping,
        // so two contacts compete for a single removal.
        for (int i = 0; i < c.touchers; ++i)
            h.Find("Toucher" + std::to_string(i))->GetTransform().SetPosition({2.2f, 0.1f * i});
        h.RunFrames(3, kStep);
        EXPECT_EQ(h.log.Count("Hit Player!"), c.lines);
        bool removed = c.lines > 0;
        EXPECT_EQ(h.Find("Truck/HitBox") == nullptr, removed);
        EXPECT_NE(h.Find("Truck"), nullptr) << "only the hit box goes";
        if (!removed) continue;
        // Leaving and coming back would make a fresh contact if the hit box were still there.
        MoveTo(h, "Toucher0", {8, 0});
        MoveTo(h, "Toucher0", {2.2f, 0});
        EXPECT_EQ(h.log.Count("Hit Player!"), 1u) << "a later touch finds no hit box";
    }
}

// A level holds one hero per bullet type and switches on the chosen one; the
// authored reference names the first, which may be off.
TEST(Vehicle, TheHeroInPlayIsTheOneWhoEntersAndLeaves) {
    Harness h;
    nlohmann::json scene = VehicleScene();
    // Copied before the original is switched off, so the copy stays active. Both keep the name
    // Hero, hence the path Hero[1] for the second.
    nlohmann::json chosen = scene["objects"][0];
    scene["objects"][0]["active"] = false;
    chosen["position"] = {1, 0};
    // Differs from the first hero's Flash, so restoring the wrong hero's material would show.
    chosen["components"]["SpriteRenderer"]["material"] = "Normal";
    scene["objects"].insert(scene["objects"].begin() + 1, chosen);
    h.Load(scene.dump());
    h.RunFrames(3, kStep);
    PressCarButton(h);
    EXPECT_EQ(HeroMaterial(h, "Hero[1]"), Material::Shade);
    MoveTo(h, "Hero[1]", {20, 0});
    PressCarButton(h);
    EXPECT_FALSE(h.Find("Hero")->ActiveSelf()) << "the hero not in play stays off";
    EXPECT_NEAR(h.Find("Hero[1]")->GetTransform().Position().x, 1, 1e-4f);
    EXPECT_EQ(HeroMaterial(h, "Hero[1]"), Material::Normal) << "his own material, not the other's";
}

// In the cab the hero goes where the truck goes, whatever his own body does, and
// an enemy's hit box on the road never reaches him; out again, it does.
TEST(Vehicle, InsideTheHeroRidesWithTheTruckAndNothingOutsideReachesHim) {
    Harness h;
    nlohmann::json scene = VehicleScene();
    scene["objects"][0]["position"] = {1, 0};
    scene["objects"][0]["components"]["HeartSystem"] = {{"maxHealth", 3}};
    scene["objects"].push_back(
        nlohmann::json::parse(R"({"name": "Spikes", "layer": "Enemy", "position": [6, 0],
        "components": {"BoxCollider2D": {"isTrigger": true, "size": [1, 3]}, "Enemy_HitBox": {"damage": 1}}})"));
    h.Load(scene.dump());
    h.RunFrames(3, kStep);
    PressCarButton(h);
    h.Get<Rigidbody2D>("Hero")->SetVelocity({-4, 3});  // his own movement pulls elsewhere
    h.SetAxis(1);
    // 60 frames are 1.2 s; at 10 units per second the door travels from x 1 to about 13, past the
    // spikes at x 5.5 to 6.5.
    h.RunFrames(60, kStep);
    Vec2 hero = h.Find("Hero")->GetTransform().Position();
    Vec2 door = h.Find("Truck/Door")->GetTransform().Position();
    EXPECT_GT(door.x, 8) << "the truck drove past the hit box";
    EXPECT_NEAR(hero.x, door.x, 1e-3f) << "he sits at the door";
    EXPECT_NEAR(hero.y, door.y, 1e-3f);
    EXPECT_EQ(h.Get<varnok::HeartSystem>("Hero")->CurrentHealth(), 3)
        << "the hit box passed him by";

    // The stick also pushes the truck from outside, so it is released before the hero gets out.
    h.SetAxis(0);
    h.RunFrames(2, kStep);
    PressCarButton(h);
    MoveTo(h, "Hero", {6, 0});
    EXPECT_EQ(h.Get<varnok::HeartSystem>("Hero")->CurrentHealth(), 2)
        << "on foot he is reachable again";
}

// The door flag is class-wide: a reload, a restart or a new level starts with
// nobody at the door, and the hero gets in only from it.
TEST(Vehicle, AfterAReloadTheButtonShowsOnlyAtTheDoor) {
    Harness h;
    nlohmann::json scene = VehicleScene();
    scene["objects"][0]["position"] = {1, 0};
    h.Load(scene.dump());
    h.RunFrames(3, kStep);
    ASSERT_TRUE(ButtonShown(h));

    // The flag was true when the level was left. The hero now starts outside the area and never
    // leaves it, so no exit contact could clear a stale flag.
    scene["objects"][0]["position"] = {-6, 0};
    h.Load(scene.dump());  // the same level again, the hero far from the door
    h.RunFrames(3, kStep);
    EXPECT_FALSE(ButtonShown(h));
    // Called directly because the button is hidden: the call itself has to refuse a hero who is
    // not at the door.
    h.Get<GameControl>("GameControl")->EnterExitCar();
    h.RunFrames(1, kStep);
    EXPECT_EQ(HeroMaterial(h), Material::Flash) << "not in from afar";
    EXPECT_FALSE(ButtonShown(h));

    MoveTo(h, "Hero", {1, 0});
    EXPECT_TRUE(ButtonShown(h)) << "and shown again at the door";
}
