#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The boss's own hit box class: it has no fields and deals no damage; a boss
// that is to hurt the player carries an Enemy_HitBox as well.
class The_Boss_Enemy_HitBox : public platform::Component {
public:
    static void Declare(platform::Declaration<The_Boss_Enemy_HitBox>&) {}
};

}  // namespace varnok
