#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Declaration.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"

namespace varnok {

// A power-up that raises one value of whatever touches it, if that object has a
// Target component (tagged or not), for powerupDuration game seconds, then takes
// the raise back and removes itself. Several run side by side: each takes back
// only its own amount.
template <class Target, class Amount>
class TimedPowerUp : public platform::Component {
public:
    void OnCreate() override {
        collider = GetComponent<platform::Collider2D>();
        powerUpSound = GetComponent<platform::AudioSource>();
    }

    void OnTriggerBegin(platform::SceneObject& other) override {
        if (taken) return;
        Target* target = other.GetComponent<Target>();
        if (!target) return;
        taken = true;
        StartSequence(PowerupSequence(*target));
    }

    platform::Sequence PowerupSequence(Target& target) {
        platform::ObjectRef toucher = target.Object().Ref();
        if (platform::AudioSource* s = powerUpSound.Get()) s->Play();
        if (platform::Collider2D* c = collider.Get()) c->SetEnabled(false);
        SetActive(artToDisable, false);
        ActivatePowerUp(target);
        co_await WaitGameSeconds(powerupDuration);
        // The toucher may be gone by now; then there is nothing to take back.
        if (platform::SceneObject* o = toucher.Get())
            if (Target* t = o->GetComponent<Target>()) DeactivatePowerUp(*t);
        Scene().Destroy(Object());
    }

protected:
    void ActivatePowerUp(Target& target) { Change(target, amount); }
    void DeactivatePowerUp(Target& target) { Change(target, -amount); }
    virtual void Change(Target& target, Amount by) = 0;

    template <class Derived>
    static void DeclareFamily(platform::Declaration<Derived>& d, const char* amountName) {
        d.Field(amountName, &TimedPowerUp::amount)
            .Field("powerupDuration", &TimedPowerUp::powerupDuration)
            .Field("artToDisable", &TimedPowerUp::artToDisable)
            .State("collider", &TimedPowerUp::collider)
            .State("powerUpSound", &TimedPowerUp::powerUpSound);
    }

    Amount amount{};
    float powerupDuration = 3;  // game seconds
    platform::ObjectRef artToDisable;
    platform::ComponentRef<platform::Collider2D> collider;
    platform::ComponentRef<platform::AudioSource> powerUpSound;
    bool taken = false;  // a second contact in the same delivery starts nothing
};

}  // namespace varnok
