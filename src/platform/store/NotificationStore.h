#pragma once

#include <string>
#include <vector>

#include "platform/core/Clock.h"

namespace platform {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // the platform's default importance
};

// A notification waiting for its fire time, on the local clock.
struct ScheduledNotification {
    long long id = 0;  // given by the store
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    LocalDateTime fireTime;
};

// The notification channels and the notifications still to fire, kept beside
// the settings. Not thread-safe: used from the main thread.
class NotificationStore {
public:
    virtual ~NotificationStore() = default;
    // Adds the channel, or replaces the one with its identifier.
    virtual void SaveChannel(const NotificationChannel& channel) = 0;
    virtual std::vector<NotificationChannel> Channels() = 0;
    // Returns the new notification's id.
    virtual long long Add(const ScheduledNotification& notification) = 0;
    // By fire time, then in the order they were added.
    virtual std::vector<ScheduledNotification> Pending() = 0;
    // Removes these notifications as one change: all of them or, on failure, none.
    virtual void Remove(const std::vector<long long>& ids) = 0;
};

// For tests, and when the database cannot be written.
class MemoryNotificationStore : public NotificationStore {
public:
    void SaveChannel(const NotificationChannel& channel) override;
    std::vector<NotificationChannel> Channels() override { return channels_; }
    long long Add(const ScheduledNotification& notification) override;
    std::vector<ScheduledNotification> Pending() override;
    void Remove(const std::vector<long long>& ids) override;

private:
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> pending_;
    long long nextId_ = 1;
};

}  // namespace platform
