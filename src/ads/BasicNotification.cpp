/*
 * Registers a notification channel and schedules one reminder on it when the component starts.
 */
#include "ads/BasicNotification.h"

#include "platform/core/LocalTime.h"
#include "platform/core/Scene.h"
#include "platform/services/NotificationService.h"

namespace varnok {

using namespace platform;

void BasicNotification::OnStart() {
    NotificationService& notifications = *Scene().GetServices().notifications;
    notifications.RegisterChannel({"channel_id", "Default Channel", "Generic notification", 3});
    ScheduledNotification reminder;
    reminder.title = "We need you!";
    reminder.text = "Hi!, what do you think about our game? is it great or good.";
    reminder.smallIcon = "icon";
    reminder.largeIcon = "logo";
    // A start at 15:00 local time gives a reminder due at 03:00 the next day: 12 * 60 * 60 = 43200
    // seconds later.
    reminder.fireTime = AddSeconds(Scene().GetServices().clock->LocalNow(), kDelaySeconds);
    notifications.Schedule(reminder, "channel_id");
}

VARNOK_COMPONENT(BasicNotification);

}  // namespace varnok
