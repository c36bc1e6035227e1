/*
 * Gives HudCounter the same purse key as CoinManager but a separate static, so the two class-wide
 * counts can differ between loads.
 */
#include "progress/CoinStats.h"

#include "platform/core/FieldCodecs.h"
#include "progress/keys.h"

namespace varnok {

int CoinStats::numberOfCoins = 0;

CoinStats::CoinStats() : HudCounter(numberOfCoins, keys::NumberOfCoins, "") {}

void CoinStats::Declare(platform::Declaration<CoinStats>& d) {
    d.Shared("numberOfCoins", &numberOfCoins).State("coinText", &CoinStats::label);
}

VARNOK_COMPONENT(CoinStats);

}  // namespace varnok
