/*
 * Keeps one static flag in step with the player's trigger contacts; GameControl polls it every
 * frame, so the two need no references to each other.
 */
#include "player/CarDoor.h"

#include "player/GameControl.h"

namespace varnok {

using namespace platform;

void CarDoor::OnTriggerBegin(SceneObject& other) {
    if (other.CompareTag("Player")) GameControl::playerNearTheCarDoor = true;
}

void CarDoor::OnTriggerEnd(SceneObject& other) {
    if (other.CompareTag("Player")) GameControl::playerNearTheCarDoor = false;
}

void CarDoor::Declare(Declaration<CarDoor>&) {}

VARNOK_COMPONENT(CarDoor);

}  // namespace varnok
