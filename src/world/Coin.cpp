/*
 * Counts a picked-up coin in the static that CoinManager's label draws from, then saves that
 * count.
 */
#include "world/Coin.h"

#include "platform/core/FieldCodecs.h"
#include "progress/CoinManager.h"
#include "progress/keys.h"

namespace varnok {

using namespace platform;

// The purse is class-wide, so the player object is not needed, and the result is true every time.
bool Coin::Give(SceneObject&) {
    keys::RaiseAndStore(Store(), CoinManager::numberOfCoins, keys::NumberOfCoins);
    return true;
}

void Coin::Declare(Declaration<Coin>& d) {
    d.Field("collider", &Coin::collider)
        .Field("renderer", &Coin::renderer)
        .State("coinSound", &Coin::sound)
        .State("isActive", &Coin::isActive);
}

VARNOK_COMPONENT(Coin);

}  // namespace varnok
