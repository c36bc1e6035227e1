#pragma once

#include <vector>

#include "platform/core/Declaration.h"

namespace varnok {

// Arms the player with the bullet type chosen in the shop: of its list, only the
// object at the stored index stays active.
class BulletSelector : public platform::Component {
public:
    int currentBulletIndex = 0;
    std::vector<platform::ObjectRef> bullets;  // in the shop's order

    void OnStart() override;
    static void Declare(platform::Declaration<BulletSelector>& d);
};

}  // namespace varnok
