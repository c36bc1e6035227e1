#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The P key asks to clear all saved progress: it opens the question, whose Yes
// clears it. Without a question nothing is cleared. Placed in the menus only,
// never in a level.
class DeleteAllSavestore : public platform::Component {
public:
    platform::ObjectRef question;  // the panel that asks first

    void OnFrame() override;
    static void Declare(platform::Declaration<DeleteAllSavestore>& d);
};

}  // namespace varnok
