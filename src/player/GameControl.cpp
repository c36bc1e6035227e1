/*
 * Drives a vehicle from the horizontal stick and toggles the player in and out of it. OnFrame
 * turns input into dirX, and OnPhysicsStep hands that to the vehicle's body. EnterExitCar flips
 * inCar, which selects the speed and keeps the button visible, and it swaps the material of the
 * renderer that Player() last cached.
 */
#include "player/GameControl.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace varnok {

using namespace platform;

bool GameControl::playerNearTheCarDoor = false;

void GameControl::OnStart() {
    if (SceneObject* vehicle = car.Get()) {
        carRb = vehicle->GetComponent<Rigidbody2D>();
        anim = vehicle->GetComponent<Animator>();
    }
    SetActive(carButton, false);
    // Called for its side effect: it records the player's normal material before any entry can
    // swap it.
    Player();
}

SceneObject* GameControl::Player() {
    SceneObject* authored = player.Get();
    if (!authored) return nullptr;
    SceneObject* found = authored->ActiveInHierarchy() ? authored : Scene().Find(authored->name);
    // With no active object of that name, the switched-off authored one is used, so the result is
    // null only when player itself is empty.
    if (!found) found = authored;
    if (current.Get() != found) {
        // The material on start of the object actually played, taken once for it.
        current = found->Ref();
        SpriteRend = found->GetComponent<SpriteRenderer>();
        if (SpriteRenderer* r = SpriteRend.Get()) OGMaterial = r->material;
    }
    return found;
}

void GameControl::OnFrame() {
    moveSpeed = inCar ? 10.0f : 5.0f;
    // The inCar half keeps the exit button available even when the door's trigger no longer holds
    // the player.
    SetActive(carButton, playerNearTheCarDoor || inCar);
    dirX = Input().GetAxis(Axis::Horizontal) * moveSpeed;
}

void GameControl::OnPhysicsStep() {
    // Only the horizontal part is replaced; keeping the current y leaves falling to the physics
    // engine.
    if (Rigidbody2D* body = carRb.Get()) body->SetVelocity({dirX, body->Velocity().y});
}

void GameControl::EnterExitCar() {
    // Leaving the car picks the same object it entered with, which is active.
    SceneObject* hero = inCar && current.Get() ? current.Get() : Player();
    if (!inCar) {
        if (Animator* a = anim.Get()) a->SetBool("Drive", true);
        // SpriteRend is the right renderer here because Player() has just run above.
        if (SpriteRenderer* r = SpriteRend.Get()) r->material = changedMaterial;
        inCar = true;
        return;
    }
    if (Animator* a = anim.Get()) a->SetBool("Idle", true);
    // A missing hero or door returns before inCar is cleared, so the next press takes the leaving
    // branch again.
    if (!hero) return;
    hero->SetActive(true);
    SceneObject* door = carDoor.Get();
    if (!door) return;
    Vec2 at = door->GetTransform().Position();
    hero->GetTransform().SetPosition(at);
    if (SpriteRenderer* r = SpriteRend.Get()) r->material = OGMaterial;
    inCar = false;
}

void GameControl::Declare(Declaration<GameControl>& d) {
    d.Field("player", &GameControl::player)
        .Field("car", &GameControl::car)
        .Field("carButton", &GameControl::carButton)
        .Field("carDoor", &GameControl::carDoor)
        .State("carRb", &GameControl::carRb)
        .State("anim", &GameControl::anim)
        .State("SpriteRend", &GameControl::SpriteRend)
        .State("OGMaterial", &GameControl::OGMaterial)
        .Field("changedMaterial", &GameControl::changedMaterial)
        .State("inCar", &GameControl::inCar)
        .Shared("playerNearTheCarDoor", &playerNearTheCarDoor)
        .State("dirX", &GameControl::dirX)
        .State("moveSpeed", &GameControl::moveSpeed)
        .Operation("EnterExitCar", &GameControl::EnterExitCar);
}

VARNOK_COMPONENT(GameControl);

}  // namespace varnok
