#include "platform/services/NotificationService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/LocalTime.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace platform {

NotificationService::NotificationService(NotificationStore& store, Clock& clock, Log& log)
    : store_(store), clock_(clock), log_(log), pending_(store.Pending()) {}

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
    // Registered on every start: a channel kept as it is writes nothing.
    for (const NotificationChannel& kept : store_.Channels())
        if (kept.id == channel.id && kept.name == channel.name &&
            kept.description == channel.description && kept.importance == channel.importance)
            return;
    store_.SaveChannel(channel);
}

long long NotificationService::Schedule(const ScheduledNotification& notification,
                                        const std::string& channelId) {
    std::vector<NotificationChannel> channels = store_.Channels();
    bool known = std::any_of(channels.begin(), channels.end(),
                             [&](const NotificationChannel& c) { return c.id == channelId; });
    if (!known) {
        log_.Write("Notification \"" + notification.title + "\" not scheduled: no channel \"" +
                   channelId + "\" is registered");
        return 0;
    }
    ScheduledNotification n = notification;
    n.channel = channelId;
    // A new one replaces what waits on its channel, so scheduling on every visit keeps one;
    // the very one that waits there alone is kept as it is, and nothing is written.
    auto same = [&n](const ScheduledNotification& p) {
        return p.channel == n.channel && p.title == n.title && p.text == n.text &&
               p.smallIcon == n.smallIcon && p.largeIcon == n.largeIcon &&
               !Earlier(p.fireTime, n.fireTime) && !Earlier(n.fireTime, p.fireTime);
    };
    auto onChannel = [&](const ScheduledNotification& p) { return p.channel == channelId; };
    if (std::count_if(pending_.begin(), pending_.end(), onChannel) == 1) {
        auto waiting = std::find_if(pending_.begin(), pending_.end(), onChannel);
        if (same(*waiting)) return waiting->id;
    }
    std::vector<long long> replaced;
    for (const ScheduledNotification& p : pending_)
        if (p.channel == channelId) replaced.push_back(p.id);
    // The new one is written before the old ones go: a game killed between the two
    // writes leaves two on the channel (the next schedule replaces both, and due ones
    // fold into one toast), never none.
    n.id = store_.Add(n);
    store_.Remove(replaced);
    std::erase_if(pending_, [&](const ScheduledNotification& p) { return p.channel == channelId; });
    pending_.push_back(n);
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const ScheduledNotification& a, const ScheduledNotification& b) {
                         return Earlier(a.fireTime, b.fireTime);
                     });
    return n.id;
}

void NotificationService::Update(float realSeconds) {
    // The timer runs only while a toast is up and restarts for the next one, so queued toasts each
    // get their own time. This comes before FireDue so that a new toast is not charged for the
    // frame that fired it.
    if (!toasts_.empty() && (toastShown_ += realSeconds) >= kToastSeconds) {
        toasts_.erase(toasts_.begin());
        toastShown_ = 0;
    }
    // sinceCheck_ starts at 1, so the first call checks at once and catches what fell due before
    // this run.
    if ((sinceCheck_ += realSeconds) < 1) return;
    sinceCheck_ = 0;
    FireDue();
}

void NotificationService::FireDue() {
    LocalDateTime now = clock_.LocalNow();
    auto firstLater = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const auto& n) { return Earlier(now, n.fireTime); });
    if (firstLater == pending_.begin()) return;
    std::vector<ScheduledNotification> due(std::make_move_iterator(pending_.begin()),
                                           std::make_move_iterator(firstLater));
    pending_.erase(pending_.begin(), firstLater);
    std::vector<long long> ids;
    for (const ScheduledNotification& n : due) ids.push_back(n.id);
    store_.Remove(ids);  // one change however many were due
    // The due ones of a channel fold into its latest: one line and one toast each channel.
    std::map<std::string, size_t> folded;  // the channel's count of due notifications
    for (const ScheduledNotification& n : due) ++folded[n.channel];
    for (auto latest = due.rbegin(); latest != due.rend(); ++latest) {
        auto count = folded.find(latest->channel);
        if (count == folded.end()) continue;
        std::string line = "Notification: " + latest->title + " - " + latest->text;
        if (count->second > 1)
            line += " (and " + std::to_string(count->second - 1) + " earlier on its channel)";
        log_.Write(line);
        toasts_.push_back(std::move(*latest));
        folded.erase(count);
    }
}

void NotificationService::Draw(Renderer& r) {
    const ScheduledNotification* toast = Toast();
    if (!toast) return;
    SizePixels out = r.OutputSize();
    float s = std::min(out.width / 1280.0f, out.height / 720.0f);
    RectPixels box{(out.width - 720 * s) / 2, 16 * s, 720 * s, 96 * s};
    r.DrawScreenRect(box, {0.97f, 0.97f, 0.99f, 0.97f});
    r.DrawScreenRect({box.x, box.y, 10 * s, box.h}, {1.0f, 0.62f, 0.1f, 1});
    auto draw = [&](Label& label, const std::string& text, int size, float top, Color color) {
        if (label.text != text || label.size != size || !label.texture.Valid()) {
            label.texture = r.RenderText(r.LoadFont("fonts/DejaVuSans-Bold.ttf", std::max(size, 1)),
                                         text, label.texture);
            label.text = text;
            label.size = size;
        }
        if (!label.texture.Valid()) return;
        SizePixels t = r.TextureSize(label.texture);
        r.DrawScreenTexture(label.texture,
                            {box.x + 28 * s, box.y + top * s, float(t.width), float(t.height)},
                            color);
    };
    draw(title_, toast->title, static_cast<int>(std::lround(28 * s)), 12, {0.1f, 0.1f, 0.15f, 1});
    draw(text_, toast->text, static_cast<int>(std::lround(20 * s)), 54, {0.25f, 0.25f, 0.3f, 1});
}

}  // namespace platform
