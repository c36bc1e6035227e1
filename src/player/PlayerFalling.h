#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// Ends the game when the watched body falls faster than the threshold: no death
// is counted, the game-over panel shows and time stops.
//
// It also keeps the last safe ground the body stood on: a spot of the level's
// ground (a GroundGrid on a `safeGround` layer, never a platform that moves,
// drops or fades) with ground `safeMargin` units to either side of the feet, so
// a few steps back from any edge. ReturnToSafeGround puts a body that fell back
// there, with the camera.
class PlayerFalling : public platform::Component {
public:
    platform::ComponentRef<platform::Rigidbody2D> rb;
    float FallingThreshold = -10;  // vertical speed, units per second
    bool Falling = false;
    platform::ObjectRef gameOver;
    platform::ObjectRef UiController;
    platform::ObjectRef Menu;
    platform::ObjectRef pauseButton;
    platform::LayerMask safeGround;  // the layers of ground a return may land on; none: no returns
    float safeMargin = 1.5f;         // ground needed to either side of the feet, units

    void OnFrame() override;
    void OnPhysicsStep() override;  // notes the safe ground under the feet
    void doSomethingWhenFalling();
    // After a fall: back to the last safe ground, at rest, the camera with him.
    // False (and nothing moves) when there was no fall or no safe ground yet.
    bool ReturnToSafeGround();
    static void Declare(platform::Declaration<PlayerFalling>& d);

private:
    bool SafeUnder(platform::Vec2 feet);

    bool fell = false;  // the game ended by a fall that no return has undone yet
    bool hasSafeGround = false;
    platform::Vec2 safePosition;
};

}  // namespace varnok
