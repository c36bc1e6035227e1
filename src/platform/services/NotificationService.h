#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"
#include "platform/store/NotificationStore.h"

namespace platform {

class Clock;
class Log;
class Renderer;

// Local notifications: channels and scheduled notifications kept in the
// notification store, so they outlive the run. A notification whose fire time
// on the local clock has come while the game runs is logged as
// "Notification: <title> - <text>", shown as a toast at the top of the screen
// for a few seconds, and leaves the store.
class NotificationService {
public:
    static constexpr float kToastSeconds = 4.0f;

    NotificationService(NotificationStore& store, Clock& clock, Log& log);

    void RegisterChannel(const NotificationChannel& channel);
    // Schedules on the channel given by its identifier; a channel never
    // registered is logged and nothing is scheduled (returns 0), as a system
    // drops a notification without a channel.
    long long Schedule(const ScheduledNotification& notification, const std::string& channelId);
    std::vector<ScheduledNotification> Pending() { return store_.Pending(); }
    std::vector<NotificationChannel> Channels() { return store_.Channels(); }

    // Once a frame: fires what is due (checked once a second of real time).
    void Update(float realSeconds);
    // The toast on show, over everything else (an overlay).
    void Draw(Renderer& renderer);
    // The notification on show as a toast, if any.
    const ScheduledNotification* Toast() const {
        return toasts_.empty() ? nullptr : &toasts_.front();
    }

private:
    void FireDue();

    NotificationStore& store_;
    Clock& clock_;
    Log& log_;
    std::vector<ScheduledNotification> pending_;  // the store's, read once and kept current
    std::vector<ScheduledNotification> toasts_;   // fired, front on show
    float toastShown_ = 0;                        // real seconds the front toast has been up
    float sinceCheck_ = 1;
    struct Label {
        std::string text;
        TextureId texture;
        int size = 0;
    };
    Label title_, text_;
};

}  // namespace platform
