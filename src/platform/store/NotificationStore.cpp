/*
 * Holds channels and notifications in vectors in the order they were added, and sorts by fire time
 * only in the copy that Pending returns.
 */
#include "platform/store/NotificationStore.h"

#include <algorithm>

#include "platform/core/LocalTime.h"

namespace platform {

void MemoryNotificationStore::SaveChannel(const NotificationChannel& channel) {
    for (NotificationChannel& c : channels_)
        if (c.id == channel.id) {
            // Overwritten in place, so a channel registered again keeps its position.
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

long long MemoryNotificationStore::Add(const ScheduledNotification& notification) {
    pending_.push_back(notification);
    // The store's number replaces whatever id the caller passed.
    pending_.back().id = nextId_;
    return nextId_++;
}

std::vector<ScheduledNotification> MemoryNotificationStore::Pending() {
    std::vector<ScheduledNotification> sorted = pending_;
    // A stable sort leaves notifications with equal fire times in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ScheduledNotification& a, const ScheduledNotification& b) {
                         return Earlier(a.fireTime, b.fireTime);
                     });
    return sorted;
}

void MemoryNotificationStore::Remove(const std::vector<long long>& ids) {
    std::erase_if(pending_, [&ids](const ScheduledNotification& n) {
        return std::find(ids.begin(), ids.end(), n.id) != ids.end();
    });
}

}  // namespace platform
