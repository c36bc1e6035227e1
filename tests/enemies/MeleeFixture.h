#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "enemies/Enemy_Behaviour.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "support/Harness.h"

namespace meleetest {

using namespace platform;
using namespace varnok;
using testing_support::Harness;

constexpr float kStep = 0.02f;  // one physics step a frame

// A goblin between limit markers at x = -4 and 4, with its trigger area (3 units
// either side), hot zone (6 either side, off at first) and hit box; the player
// waits far off; the test moves him (a body with no gravity, so that contacts
// with the goblin's kinematic one are found).
inline nlohmann::json MeleeScene(float x, float moveSpeed = 2, float attackDistance = 1) {
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
        {"name": "LeftLimit", "position": [-4, 0]},
        {"name": "RightLimit", "position": [4, 0]},
        {"name": "Player", "tag": "Player", "layer": "Player", "position": [30, 0], "components": {
            "Rigidbody2D": {"gravityScale": 0, "freezeRotation": true}, "BoxCollider2D": {"size": [0.8, 1]},
            "HeartSystem": {"maxHealth": 20}}},
        {"name": "Goblin", "layer": "Enemy", "components": {
            "SpriteRenderer": {"sprite": "enemy/idle0"}, "Animator": {"controller": "Enemy"},
            "Rigidbody2D": {"bodyType": "Kinematic"}, "BoxCollider2D": {"size": [0.8, 1]},
            "Enemy_Behaviour": {"timer": 0.5, "leftLimit": "LeftLimit", "rightLimit": "RightLimit",
                "hotZone": "Goblin/HotZone", "triggerArea": "Goblin/TriggerArea"}},
         "children": [
            {"name": "TriggerArea", "layer": "Enemy", "components": {"BoxCollider2D": {"isTrigger": true, "size": [6, 2]},
                "TriggerAreaCheck": {}}},
            {"name": "HotZone", "layer": "Enemy", "active": false, "components": {
                "BoxCollider2D": {"isTrigger": true, "size": [12, 2]}, "HotZoneCheck": {}}},
            {"name": "HitBox", "layer": "Enemy", "position": [0.6, 0], "components": {
                "BoxCollider2D": {"isTrigger": true, "size": [0.4, 1]}, "Enemy_HitBox": {"damage": 1}}}]}]})");
    nlohmann::json& goblin = scene["objects"][3];
    goblin["position"] = {x, 0};
    goblin["components"]["Enemy_Behaviour"]["moveSpeed"] = moveSpeed;
    goblin["components"]["Enemy_Behaviour"]["attackDistance"] = attackDistance;
    return scene;
}

struct Melee {
    Harness h;
    explicit Melee(const nlohmann::json& scene) {
        h.Load(scene.dump());
        h.RunFrames(1, kStep);
    }
    SceneObject& Goblin() const { return *h.Find("Goblin"); }
    Enemy_Behaviour& Machine() const { return *Goblin().GetComponent<Enemy_Behaviour>(); }
    Animator& Anim() const { return *Goblin().GetComponent<Animator>(); }
    float X() const { return Goblin().GetTransform().Position().x; }
    float Facing() const { return Goblin().GetTransform().Rotation().ToEuler().y; }
    std::string Target() const {
        SceneObject* t = Machine().target.Get();
        return t ? t->name : "";
    }
    // A dumped field of the machine's own state.
    nlohmann::json State(const char* field) const {
        for (const FieldInfo& f : Machine().Type().fields)
            if (f.name == field) return f.dump(Machine());
        return nullptr;
    }
    void PlayerTo(float x, float y = 0) {
        h.Find("Player")->GetTransform().SetPosition({x, y});
        h.RunFrames(2, kStep);  // the step that finds the contact, then the frame that acts on it
    }
    void Run(float seconds) { h.RunFrames(static_cast<int>(seconds / kStep + 0.5f), kStep); }
};

}  // namespace meleetest
