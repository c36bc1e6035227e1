#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// The P key clears all saved progress. Placed in the menus only, never in a level.
class DeleteAllSavestore : public platform::Component {
public:
    void OnFrame() override;
    static void Declare(platform::Declaration<DeleteAllSavestore>&) {}
};

}  // namespace varnok
