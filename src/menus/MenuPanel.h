#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A panel of a menu that buttons show and hide (the level select, the settings):
// the referenced panel, or this object itself when none is set.
class MenuPanel : public platform::Component {
public:
    platform::ObjectRef panel;

    void Show() { Switch(true); }
    void Hide() { Switch(false); }
    static void Declare(platform::Declaration<MenuPanel>& d);

private:
    void Switch(bool on);
};

}  // namespace varnok
