#include "menus/MenuPanel.h"

#include "platform/core/FieldCodecs.h"

namespace varnok {

VARNOK_COMPONENT(MenuPanel);

}  // namespace varnok
