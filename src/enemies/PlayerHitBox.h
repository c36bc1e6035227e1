#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A melee hit box: every contact with the player that begins takes damage
// hearts from the player object found on start, and logs "Hit Player!".
class PlayerHitBox : public platform::Component {
public:
    int damage = 0;  // hearts per contact
    platform::ObjectRef Player;

    void OnStart() override;
    void OnTriggerBegin(platform::SceneObject& other) override;
    static void Declare(platform::Declaration<PlayerHitBox>& d);

protected:
    enum class LogLine { AfterDamage, BeforeDamage };
    explicit PlayerHitBox(LogLine order) : order_(order) {}

private:
    LogLine order_;
};

}  // namespace varnok
