/*
 * Keeps a snapshot of the run in static members, which outlive a scene load, and puts it back when
 * the level is loaded again with restoring set. Touching an unlit checkpoint saves; after the
 * reload, each checkpoint works out in OnStart whether it is lit, and the one at the saved
 * position restores. Objects that are gone are remembered by their index among the scene's roots,
 * so the roots must come in the same order at both loads.
 */
#include "world/Checkpoint.h"

#include <cmath>

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/SettingsStore.h"
#include "progress/CoinManager.h"
#include "progress/CoinStats.h"
#include "progress/EnemyCounter.h"
#include "progress/ScoreCounter.h"
#include "progress/TimeTaken.h"
#include "progress/keys.h"
#include "world/SoundPickup.h"

namespace varnok {

using namespace platform;

std::string Checkpoint::savedScene;
Vec2 Checkpoint::savedPosition;
int Checkpoint::savedCoins = 0;
int Checkpoint::savedKills = 0;
int Checkpoint::savedScore = 0;
float Checkpoint::savedTime = 0;
std::vector<int> Checkpoint::savedGone;
bool Checkpoint::restoring = false;

namespace {

// Allows 0.01 on each axis, as exact equality of float positions would be fragile.
bool Near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

}  // namespace

void Checkpoint::OnStart() {
    startObjects.clear();
    // References are kept rather than pointers, so a root destroyed during play reads as null in
    // Save.
    for (SceneObject* root : Scene().Roots()) startObjects.push_back(root->Ref());
    // Remembered per instance, so that OnFrame clears the shared flag only after a load that began
    // with it, not one raised later during play.
    startedRestoring = restoring;
    const bool again = restoring && LitIn(Scene().ActiveSceneName());
    if (!again) {
        // A fresh start of the level: nothing passed yet.
        savedScene.clear();
        savedGone.clear();
        Show(false);
        return;
    }
    Vec2 here = GetTransform().Position();
    // Progress is taken to run left to right. With the saved lantern at x 40, those at 12 and 40
    // come up lit and one at 75 stays unlit.
    Show(here.x <= savedPosition.x + 0.01f);
    if (Near(here, savedPosition)) Restore();
}

void Checkpoint::OnFrame() {
    // Every checkpoint of the load has started: the restoring is done.
    if (!startedRestoring) return;
    startedRestoring = false;
    restoring = false;
}

void Checkpoint::Show(bool on) {
    lit = on;
    if (SpriteRenderer* lantern = GetComponent<SpriteRenderer>())
        lantern->SetSprite(on ? litSprite : unlitSprite);
}

void Checkpoint::OnTriggerBegin(SceneObject& other) {
    // A lit lantern ignores touches, so the player put back on it by Restore does not save again.
    if (lit || !other.CompareTag("Player")) return;
    Show(true);
    if (AudioSource* sound = lightSound.Get()) sound->Play();
    Save();
    Log().Write("Checkpoint lit");
}

// Deaths are not part of the snapshot, so they keep counting across a restore.
void Checkpoint::Save() {
    savedScene = Scene().ActiveSceneName();
    savedPosition = GetTransform().Position();
    savedCoins = CoinManager::numberOfCoins;
    savedKills = EnemyCounter::enemyCounter;
    savedScore = ScoreCounter::scoreValue;
    const TimeTaken* timer = Scene().FindComponent<TimeTaken>();
    savedTime = timer ? timer->scoreValue : 0;
    savedGone.clear();
    for (std::size_t i = 0; i < startObjects.size(); ++i) {
        const SceneObject* o = startObjects[i].Get();
        const SoundPickup* pickup = o ? o->GetComponent<SoundPickup>() : nullptr;
        // A taken pickup counts as gone even while its object still exists. With root 2 destroyed
        // and root 4 taken, the list is {2, 4}.
        if (!o || (pickup && pickup->Taken())) savedGone.push_back(int(i));
    }
}

void Checkpoint::Restore() {
    for (int i : savedGone)
        if (SceneObject* o = i < int(startObjects.size()) ? startObjects[i].Get() : nullptr)
            Scene().Destroy(*o);
    // Every player object (a level arms one of several), so the armed one is there.
    for (SceneObject* root : Scene().Roots()) {
        if (!root->CompareTag("Player")) continue;
        root->GetTransform().SetPosition(savedPosition);
        // Clears the speed so that the player does not leave the lantern with an earlier motion.
        if (Rigidbody2D* body = root->GetComponent<Rigidbody2D>()) body->SetVelocity({0, 0});
    }
    // Copy and store must go back together, because the next pickup writes the raised copy. With
    // 12 saved and 17 in the copy, restoring the store alone would make the next coin store 18
    // instead of 13.
    CoinManager::numberOfCoins = CoinStats::numberOfCoins = savedCoins;
    StoreBatch counters(Store());  // the three counters go back together
    Store().SetInt(keys::NumberOfCoins, savedCoins);
    EnemyCounter::enemyCounter = savedKills;
    Store().SetInt(keys::EnemyCounter, savedKills);
    ScoreCounter::scoreValue = savedScore;
    Store().SetInt(keys::ScoreValue, savedScore);
    if (TimeTaken* timer = Scene().FindComponent<TimeTaken>()) timer->scoreValue = savedTime;
    Log().Write("Checkpoint: playing on from the lantern");
}

void Checkpoint::Declare(Declaration<Checkpoint>& d) {
    d.Field("unlitSprite", &Checkpoint::unlitSprite)
        .Field("litSprite", &Checkpoint::litSprite)
        .Field("lightSound", &Checkpoint::lightSound)
        .State("lit", &Checkpoint::lit)
        .State("startedRestoring", &Checkpoint::startedRestoring)
        .Shared("savedScene", &savedScene)
        .Shared("savedPosition", &savedPosition)
        .Shared("savedCoins", &savedCoins)
        .Shared("savedKills", &savedKills)
        .Shared("savedScore", &savedScore)
        .Shared("savedTime", &savedTime)
        .Shared("savedGone", &savedGone)
        .Shared("restoring", &restoring);
}

VARNOK_COMPONENT(Checkpoint);

}  // namespace varnok
