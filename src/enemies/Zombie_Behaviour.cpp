/*
 * Lets MeleeEnemy finish its creation first, then replaces both limits and the target; a missing
 * child leaves its reference empty.
 */
#include "enemies/Zombie_Behaviour.h"

namespace varnok {

using namespace platform;

void Zombie_Behaviour::OnCreate() {
    MeleeEnemy::OnCreate();
    auto child = [this](const char* name) {
        SceneObject* o = Object().FindChild(name);
        return o ? o->Ref() : ObjectRef();
    };
    leftLimit = child("Left");
    rightLimit = child("Right");
    target = child("Varnok");
}

VARNOK_COMPONENT(Zombie_Behaviour);

}  // namespace varnok
