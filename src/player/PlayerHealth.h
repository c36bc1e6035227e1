#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A plain float health with a death effect; its operations are for authored events.
class PlayerHealth : public platform::Component {
public:
    float startHealth = 0;
    platform::TemplateRef diePEffect;  // cloned where the object dies; may be empty

    void OnStart() override { hp = startHealth; }
    void TakeDamage(float damage);
    void Die();
    static void Declare(platform::Declaration<PlayerHealth>& d);

private:
    float hp = 0;
};

}  // namespace varnok
