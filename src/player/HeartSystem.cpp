/*
 * Carries the hearts from a hit to the game-over panel and back. TakeDamage lowers the count and,
 * at zero, stores the death and raises a flag; the next OnFrame takes that flag and starts Over,
 * which shows the death, waits and then stops time. Respawn turns those steps back, and it has to
 * refill the hearts because hits are ignored while the count is below one.
 */
#include "player/HeartSystem.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerFalling.h"
#include "progress/DeathCounter.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

ComponentRef<HeartSystem> HeartSystem::instance;

void HeartSystem::OnCreate() {
    curHealth = maxHealth;
    RefreshLabel();
    // The hearts are filled before the instance is published, so code that finds this object
    // through it reads a full count even before OnStart.
    instance = this;
}

void HeartSystem::OnStart() {
    anim = GetComponent<Animator>();
    curHealth = maxHealth;
    RefreshLabel();
}

void HeartSystem::OnFrame() {
    if (dead) {
        dead = false;  // one game-over sequence for each death
        StartSequence(Over());
    }
    RefreshLabel();
}

void HeartSystem::TakeDamage(int damage) {
    // A dead player cannot be hurt again, and no second death is counted.
    if (curHealth < 1) return;
    if (Animator* a = anim.Get()) a->SetTrigger("isHit");
    curHealth -= damage;
    if (curHealth <= 0) {
        if (AudioSource* sound = deathSound.Get()) sound->Play();
        dead = true;
        keys::RaiseAndStore(Store(), DeathCounter::numberOfDeaths, keys::NumberOfDeaths);
    }
    RefreshLabel();
}

void HeartSystem::Life(int powerup) {
    // With maxHealth 3 and 1 heart left, a pickup of 1 makes 2, which the test below raises to 3.
    curHealth += powerup;
    // Any pickup taken with a heart left fills them all.
    if (curHealth >= 1) curHealth = maxHealth;
    RefreshLabel();
}

Sequence HeartSystem::Over() {
    if (!SetActive(UiController, false)) co_return;
    if (Animator* a = anim.Get()) a->SetBool("isDeath", true);
    if (!SetActive(pauseButton, false)) co_return;
    // The wait runs on game time, so it has to come before time is stopped below; at time scale 0
    // it would not end.
    co_await WaitGameSeconds(deathTimer);
    if (!SetActive(gameOver, true) || !SetActive(pauseMenu, false)) co_return;
    Ui().SetCursorVisible(true);
    Scene().SetTimeScale(0);
    RefreshLabel();
}

void HeartSystem::Respawn() {
    if (!SetActive(gameOver, false)) return;
    if (Animator* a = anim.Get()) a->SetBool("isDeath", false);
    curHealth = maxHealth;
    // After a fall he comes back on the last safe ground; after a death by hearts, on the spot.
    if (PlayerFalling* falling = GetComponent<PlayerFalling>()) falling->ReturnToSafeGround();
    // Time restarts before the last two objects are switched on, so a failure there does not leave
    // the game frozen.
    Scene().SetTimeScale(1);
    if (!SetActive(pauseButton, true) || !SetActive(UiController, true)) return;
    RefreshLabel();
}

void HeartSystem::RefreshLabel() {
    if (ui::Text* label = healthText.Get()) label->text = "x " + std::to_string(curHealth);
}

void HeartSystem::Declare(Declaration<HeartSystem>& d) {
    d.State("dead", &HeartSystem::dead)
        .State("anim", &HeartSystem::anim)
        .Field("deathTimer", &HeartSystem::deathTimer)
        .Field("gameOver", &HeartSystem::gameOver)
        .Field("pauseButton", &HeartSystem::pauseButton)
        .Field("pauseMenu", &HeartSystem::pauseMenu)
        .Field("UiController", &HeartSystem::UiController)
        .State("curHealth", &HeartSystem::curHealth)
        .Field("maxHealth", &HeartSystem::maxHealth)
        .Field("healthText", &HeartSystem::healthText)
        .Field("deathSound", &HeartSystem::deathSound)
        .Shared("instance", &instance)
        .Operation("TakeDamage", &HeartSystem::TakeDamage)
        .Operation("Life", &HeartSystem::Life)
        .Operation("Respawn", &HeartSystem::Respawn)
        .Operation("Over", &HeartSystem::Over);
}

VARNOK_COMPONENT(HeartSystem);

}  // namespace varnok
