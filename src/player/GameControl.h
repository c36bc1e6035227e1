#pragma once

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Declaration.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

// The level's vehicle: its on-screen button shows while the player stands at the
// door (CarDoor) or sits inside, and a press enters (at the door only) or leaves.
// The stick pushes the vehicle every physics step, at 5 units a second on foot
// (never faster than the hero runs) and 10 inside. Inside, the hero rides at the
// door with the truck, in his inside material, and nothing outside touches him.
class GameControl : public platform::Component {
public:
    static bool playerNearTheCarDoor;  // the player is inside a door's trigger area

    platform::Material changedMaterial = platform::Material::Normal;  // the player's look inside

    void EnterExitCar();

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    static void Declare(platform::Declaration<GameControl>& d);

private:
    // The authored player, or the active player object of that name when the
    // authored one is switched off (a level holds one per bullet type).
    platform::SceneObject* Player();
    void Ride();
    void Shelter(platform::SceneObject& hero, bool inside);

    platform::ObjectRef player;
    platform::ObjectRef car;
    platform::ObjectRef carButton;
    platform::ObjectRef carDoor;  // where the player is put on leaving
    platform::ComponentRef<platform::Rigidbody2D> carRb;
    platform::ComponentRef<platform::Animator> anim;
    platform::ComponentRef<platform::SpriteRenderer> SpriteRend;
    platform::Material OGMaterial = platform::Material::Normal;
    bool inCar = false;
    float dirX = 0;               // the vehicle's horizontal velocity for the next physics step
    float moveSpeed = 0;          // units per second at full stick
    platform::ObjectRef current;  // the player object SpriteRend belongs to
    std::vector<platform::ComponentRef<platform::Collider2D>>
        sheltered;  // his colliders switched off inside
};

}  // namespace varnok
