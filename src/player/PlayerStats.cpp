#include "player/PlayerStats.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

platform::ComponentRef<PlayerStats> PlayerStats::instance;

void PlayerStats::OnCreate() {
    // A newly loaded level's first PlayerStats replaces the one of the scene left.
    if (!instance) instance = this;
}

void PlayerStats::Declare(platform::Declaration<PlayerStats>& d) {
    d.Shared("instance", &instance)
        .Field("speed", &PlayerStats::speed)
        .Field("damage", &PlayerStats::damage);
}

VARNOK_COMPONENT(PlayerStats);

}  // namespace varnok
