#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// An enemy's shot (or the contact part of a missile): lives dieTime game seconds;
// its first collision of any kind takes damage hearts from what it hit, unless
// that is an enemy or has no hearts, and ends it with its impact effect.
class Enemy_Bullet : public platform::Component {
public:
    float dieTime = 0;                 // game seconds from the bullet's start
    int damage = 0;                    // hearts taken from the object hit
    platform::TemplateRef diePEffect;  // cloned where the bullet ends; may be empty

    platform::Sequence Lifetime();
    void Die();

    void OnStart() override { StartSequence(Lifetime()); }
    void OnCollisionBegin(const platform::Collision& collision) override;
    static void Declare(platform::Declaration<Enemy_Bullet>& d);
};

}  // namespace varnok
