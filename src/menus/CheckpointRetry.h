#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The game-over panel's "Try from the checkpoint": its button shows while a
// checkpoint of this level is lit, and TryFromCheckpoint reloads the level to
// play on from it (see Checkpoint).
class CheckpointRetry : public platform::Component {
public:
    platform::ObjectRef button;
    platform::ObjectRef loadingScreen;

    void TryFromCheckpoint();
    void OnEnable() override { ShowButton(); }
    void OnFrame() override { ShowButton(); }
    static void Declare(platform::Declaration<CheckpointRetry>& d);

private:
    void ShowButton();
};

}  // namespace varnok
