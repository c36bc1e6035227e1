#include "player/GameControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "player/PlayerStats.h"

namespace varnok {

using namespace platform;

bool GameControl::playerNearTheCarDoor = false;

void GameControl::OnStart() {
    if (SceneObject* vehicle = car.Get()) {
        carRb = vehicle->GetComponent<Rigidbody2D>();
        anim = vehicle->GetComponent<Animator>();
    }
    SetActive(carButton, false);
    // A new level, or the same one reloaded, starts with nobody at its door: the
    // door area of the scene left behind never told its end.
    playerNearTheCarDoor = false;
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
    // On foot the hero pushes the truck: never faster than he walks himself.
    if (PlayerStats* stats = PlayerStats::instance.Get(); stats && !inCar)
        moveSpeed = std::min(moveSpeed, std::abs(stats->speed));
    SetActive(carButton, playerNearTheCarDoor || inCar);
    dirX = Input().GetAxis(Axis::Horizontal) * moveSpeed;
    Ride();
}

void GameControl::OnPhysicsStep() {
    if (Rigidbody2D* body = carRb.Get()) body->SetVelocity({dirX, body->Velocity().y});
    Ride();
}

void GameControl::Ride() {
    SceneObject* hero = current.Get();
    SceneObject* seat = carDoor.Get();
    if (!inCar || !hero || !seat) return;
    // In the cab he sits at the door and goes where the truck goes, whatever his
    // own movement asked: placed again before each step and after the frame's steps.
    hero->GetTransform().SetPosition(seat->GetTransform().Position());
    Rigidbody2D* truck = carRb.Get();
    if (Rigidbody2D* body = hero->GetComponent<Rigidbody2D>())
        body->SetVelocity(truck ? truck->Velocity() : Vec2{});
}

void GameControl::Shelter(SceneObject& hero, bool inside) {
    // Inside, nothing outside reaches him: his colliders are off, so no hit box,
    // shot or enemy touches him, and the ones switched off come back on leaving.
    if (inside) {
        sheltered.clear();
        for (Collider2D* c : hero.GetComponents<Collider2D>()) {
            if (!c->Enabled()) continue;
            c->SetEnabled(false);
            sheltered.push_back(c);
        }
        return;
    }
    for (ComponentRef<Collider2D>& ref : sheltered)
        if (Collider2D* c = ref.Get()) c->SetEnabled(true);
    sheltered.clear();
}

void GameControl::EnterExitCar() {
    // Leaving the car picks the same object it entered with, which is active.
    SceneObject* hero = inCar && current.Get() ? current.Get() : Player();
    if (!inCar) {
        // Only from the door: the button shows there, and nowhere else lets him in.
        if (!playerNearTheCarDoor) return;
        if (Animator* a = anim.Get()) a->SetBool("Drive", true);
        if (SpriteRenderer* r = SpriteRend.Get()) r->material = changedMaterial;
        inCar = true;
        if (hero) Shelter(*hero, true);
        Ride();
        return;
    }
    if (Animator* a = anim.Get()) a->SetBool("Idle", true);
    if (!hero) return;
    hero->SetActive(true);
    SceneObject* door = carDoor.Get();
    if (!door) return;
    Vec2 at = door->GetTransform().Position();
    hero->GetTransform().SetPosition(at);
    if (SpriteRenderer* r = SpriteRend.Get()) r->material = OGMaterial;
    inCar = false;
    Shelter(*hero, false);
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
