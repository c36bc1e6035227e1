#pragma once

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/ui/Text.h"

namespace varnok {

// The player's hearts: hits take them, pickups refill them, at 0 the death is
// counted and stored and, after deathTimer game seconds, the game-over panel
// shows with time stopped. Respawn brings the player back on the spot, or after
// a fall on the last safe ground (see PlayerFalling).
class HeartSystem : public platform::Component {
public:
    static platform::ComponentRef<HeartSystem> instance;  // the most recently created

    float deathTimer = 1.3f;  // game seconds from the death to the game-over panel
    platform::ObjectRef gameOver;
    platform::ObjectRef pauseButton;
    platform::ObjectRef pauseMenu;
    platform::ObjectRef UiController;
    int maxHealth = 0;
    platform::ComponentRef<platform::ui::Text> healthText;
    platform::ComponentRef<platform::AudioSource> deathSound;

    void TakeDamage(int damage);
    void Life(int powerup);
    void Respawn();
    platform::Sequence Over();
    int CurrentHealth() const { return curHealth; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override { RefreshLabel(); }
    static void Declare(platform::Declaration<HeartSystem>& d);

private:
    void RefreshLabel();

    bool dead = false;
    platform::ComponentRef<platform::Animator> anim;
    int curHealth = 0;
};

}  // namespace varnok
