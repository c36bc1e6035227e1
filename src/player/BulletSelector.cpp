#include "player/BulletSelector.h"

#include "platform/core/FieldCodecs.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

void BulletSelector::OnStart() {
    currentBulletIndex = Store().GetInt(keys::SelectedBullet, 0);
    for (ObjectRef& b : bullets)
        if (SceneObject* o = b.Get()) o->SetActive(false);
    if (bullets.empty()) return;
    // A stored choice outside the list (the list was shortened since) arms the
    // first bullet type rather than none.
    if (currentBulletIndex < 0 || currentBulletIndex >= int(bullets.size())) {
        Log().Write("SelectedBullet " + std::to_string(currentBulletIndex) +
                    " is not a bullet type here; using 0");
        currentBulletIndex = 0;
    }
    if (SceneObject* o = bullets[currentBulletIndex].Get()) o->SetActive(true);
}

void BulletSelector::Declare(Declaration<BulletSelector>& d) {
    d.Field("currentBulletIndex", &BulletSelector::currentBulletIndex)
        .Field("bullets", &BulletSelector::bullets);
}

VARNOK_COMPONENT(BulletSelector);

}  // namespace varnok
