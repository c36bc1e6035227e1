/*
 * Declares the two object references under the names by which they are stored.
 */
#include "enemies/Boss_Script.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

void Boss_Script::Declare(platform::Declaration<Boss_Script>& d) {
    d.Field("boss", &Boss_Script::boss).Field("flag", &Boss_Script::flag);
}

VARNOK_COMPONENT(Boss_Script);

}  // namespace varnok
