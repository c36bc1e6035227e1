#pragma once

#include "platform/core/Declaration.h"
#include "platform/physics/Rigidbody2D.h"

namespace varnok {

// Rests (its body authored kinematic) until the player lands on it, drops under
// gravity half a second later, and is gone two seconds after the first touch.
class FallingPlatforms : public platform::Component {
public:
    void OnStart() override { rb = GetComponent<platform::Rigidbody2D>(); }
    void OnCollisionBegin(const platform::Collision& collision) override;
    void DropPlatform();
    static void Declare(platform::Declaration<FallingPlatforms>& d);

private:
    platform::ComponentRef<platform::Rigidbody2D> rb;
};

}  // namespace varnok
