#pragma once

namespace varnok {

// Ground that stays where it is: the hero may come back to it after a fall.
// The level's ground grids are this; platforms that move, drop or fade are not.
class SafeGround {
protected:
    ~SafeGround() = default;
};

}  // namespace varnok
