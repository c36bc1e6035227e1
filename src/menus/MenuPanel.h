#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A panel that a button opens over a menu and another closes.
class MenuPanel : public platform::Component {
public:
    platform::ObjectRef panel;

    void Show() { platform::SetActive(panel, true); }
    void Hide() { platform::SetActive(panel, false); }
    static void Declare(platform::Declaration<MenuPanel>& d);
};

}  // namespace varnok
