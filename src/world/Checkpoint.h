#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"

namespace varnok {

// A lantern that lights when the hero passes it. Lighting keeps, class-wide, the
// level as it was then: the scene, the spot, the coins, kills and score, the
// level's time taken, and which of the level's objects were gone (coins taken,
// enemies beaten). A restart from it (the game-over panel's "Try from the
// checkpoint") reloads the scene, and the lit checkpoint puts all that back on
// start: the hero at the lantern with full hearts, the counters and the store as
// they were, the same objects gone, the camera there. Any other load of the level
// starts it afresh, with every checkpoint dark.
class Checkpoint : public platform::Component {
public:
    std::string unlitSprite = "lantern/unlit";
    std::string litSprite = "lantern/lit";
    platform::ComponentRef<platform::AudioSource> lightSound;

    // What the last lit checkpoint kept; savedScene is empty while none is lit.
    static std::string savedScene;
    static platform::Vec2 savedPosition;
    static int savedCoins;
    static int savedKills;
    static int savedScore;
    static float savedTime;
    static std::vector<int> savedGone;  // indices of the scene's objects at start
    static bool restoring;              // the next load of savedScene restores it

    // Whether a checkpoint of the named scene is lit.
    static bool LitIn(const std::string& scene) {
        return !savedScene.empty() && savedScene == scene;
    }
    bool Lit() const { return lit; }

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<Checkpoint>& d);

private:
    void Show(bool on);
    void Save();
    void Restore();

    bool lit = false;
    bool startedRestoring = false;  // started in a load that restores; ends the restoring
    std::vector<platform::ObjectRef> startObjects;  // the scene's objects when the level started
};

}  // namespace varnok
