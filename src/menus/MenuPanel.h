#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A menu screen that buttons open and close (the level select); it starts hidden
// when authored inactive.
class MenuPanel : public platform::Component {
public:
    void Open() { Object().SetActive(true); }
    void Close() { Object().SetActive(false); }
    static void Declare(platform::Declaration<MenuPanel>& d) {
        d.Operation("Open", &MenuPanel::Open).Operation("Close", &MenuPanel::Close);
    }
};

}  // namespace varnok
