#pragma once

#include "platform/core/Declaration.h"

namespace varnok {

// A reminder: every start schedules one more local notification on the channel
// "channel_id", 12 hours of the local clock ahead. Nothing is cancelled.
class BasicNotification : public platform::Component {
public:
    static constexpr long long kDelaySeconds = 12 * 60 * 60;

    void OnStart() override;
    static void Declare(platform::Declaration<BasicNotification>&) {}
};

}  // namespace varnok
