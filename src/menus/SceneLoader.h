#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// Sends the game to the start menu whenever it is switched on.
class SceneLoader : public platform::Component {
public:
    void OnEnable() override;
    static void Declare(platform::Declaration<SceneLoader>&) {}
};

}  // namespace varnok
