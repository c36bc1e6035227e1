#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Declaration.h"
#include "platform/render/SpriteRenderer.h"

namespace varnok {

// A walker that shifts its own position and turns round when a short probe just
// ahead of it, a little below its position, meets a "Ground" wall. Its sprite is
// drawn facing left and is mirrored while it goes right.
class npcPatrol : public platform::Component {
public:
    float mRaycastingDistance = 1;  // how far ahead the wall probe starts, world units
    float mMovementSpeed = 3;       // world units per second
    bool bIsGoingRight = true;
    platform::ComponentRef<platform::SpriteRenderer> _mSpriteRenderer;

    void CheckForWalls();

    void OnStart() override { Mirror(); }
    void OnFrame() override;
    static void Declare(platform::Declaration<npcPatrol>& d);

private:
    void Mirror();

    platform::ComponentRef<platform::Animator> anim;  // kept with the others; nothing uses it
};

}  // namespace varnok
