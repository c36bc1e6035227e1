#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "platform/core/LocalTime.h"
#include "platform/core/Log.h"
#include "platform/services/ManualClock.h"
#include "platform/services/NotificationService.h"
#include "platform/store/SqliteNotificationStore.h"
#include "support/Harness.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

const char* kReminder =
    R"({"objects": [{"name": "Reminder", "components": {"BasicNotification": {}}}]})";

ManualClock& ClockOf(testing_support::Harness& h) {
    return static_cast<ManualClock&>(*h.engine->GetServices().clock);
}

// Each start of the menu moves the one reminder to twelve hours after it: visits
// never pile reminders up.
TEST(BasicNotificationTest, EveryStartMovesTheReminderToTwelveHoursAfterItOnTheLocalClock) {
    testing_support::Harness h;
    ClockOf(h).SetLocalNow({2024, 12, 31, 13, 30, 5});
    h.Load(kReminder);
    h.RunSeconds(90);
    for (int visit = 0; visit < 20; ++visit) {
        h.Load(kReminder);  // the scene starts again
        h.RunFrames(1);
    }
    std::vector<ScheduledNotification> pending = h.engine->Notifications().Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].fireTime, (LocalDateTime{2025, 1, 1, 1, 31, 35}));
    for (const ScheduledNotification& n : pending) {
        EXPECT_EQ(n.channel, "channel_id");
        EXPECT_EQ(n.title, "We need you!");
        EXPECT_EQ(n.text, "Hi!, what do you think about our game? is it great or good.");
        EXPECT_EQ(n.smallIcon, "icon");
        EXPECT_EQ(n.largeIcon, "logo");
    }
    std::vector<NotificationChannel> channels = h.engine->Notifications().Channels();
    ASSERT_EQ(channels.size(), 1u);  // registered again at each start, kept once
    EXPECT_EQ(channels[0].name, "Default Channel");
    EXPECT_EQ(channels[0].description, "Generic notification");
    EXPECT_EQ(channels[0].importance, 3);
}

TEST(NotificationServiceTest, ADueNotificationIsLoggedShownAsAToastAndLeavesThePending) {
    testing_support::Harness h;
    ClockOf(h).SetLocalNow({2024, 3, 9, 8, 0, 0});
    h.Load(kReminder);
    h.RunFrames(2);
    ClockOf(h).SetLocalNow({2024, 3, 9, 19, 59, 58});
    h.RunSeconds(1.0f);
    EXPECT_EQ(h.engine->Notifications().Toast(), nullptr);
    h.RunSeconds(2.5f);
    const std::string line =
        "Notification: We need you! - Hi!, what do you think about our game? is it great or good.";
    EXPECT_TRUE(h.log.Contains(line));
    ASSERT_NE(h.engine->Notifications().Toast(), nullptr);
    EXPECT_TRUE(h.engine->Notifications().Pending().empty());
    h.RunSeconds(NotificationService::kToastSeconds);
    EXPECT_EQ(h.engine->Notifications().Toast(), nullptr);
}

TEST(NotificationServiceTest, ANotificationOnAChannelNeverRegisteredIsLoggedAndNotScheduled) {
    testing_support::Harness h;
    ScheduledNotification n;
    n.title = "Lost";
    EXPECT_EQ(h.engine->Notifications().Schedule(n, "nowhere"), 0);
    EXPECT_TRUE(h.log.Contains(
        "Notification \"Lost\" not scheduled: no channel \"nowhere\" is registered"));
    EXPECT_TRUE(h.engine->Notifications().Pending().empty());
}

TEST(LocalTimeTest, AddingSecondsFollowsTheCalendar) {
    struct Case {
        LocalDateTime from;
        long long seconds;
        LocalDateTime to;
    } cases[] = {
        {{2024, 2, 28, 18, 0, 0}, 12 * 3600, {2024, 2, 29, 6, 0, 0}},  // a leap day
        {{2023, 2, 28, 18, 0, 0}, 12 * 3600, {2023, 3, 1, 6, 0, 0}},
        {{2024, 12, 31, 23, 59, 59}, 1, {2025, 1, 1, 0, 0, 0}},
        {{2025, 1, 1, 0, 0, 0}, -1, {2024, 12, 31, 23, 59, 59}},
        {{1969, 12, 31, 20, 0, 0}, 12 * 3600, {1970, 1, 1, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatLocal(c.from) + " + " + std::to_string(c.seconds));
        EXPECT_EQ(AddSeconds(c.from, c.seconds), c.to);
        LocalDateTime parsed;
        ASSERT_TRUE(ParseLocal(FormatLocal(c.to), parsed));
        EXPECT_EQ(parsed, c.to);
    }
    LocalDateTime ignored;
    for (const char* bad :
         {"", "2024-13-01 00:00:00", "2024-01-01 00:00", "2024-01-01 00:00:00x", "yesterday"})
        EXPECT_FALSE(ParseLocal(bad, ignored)) << bad;
}

}  // namespace

// A store holding thousands of due reminders (from a version that piled them
// up): they all leave the file in one change at the first check, and each
// channel's fold into one line and one toast, its latest.
TEST(NotificationServiceTest, ManyDueNotificationsFoldIntoOnePerChannelAndLeaveTogether) {
    testing_support::TempDir folder;
    Log log;
    SqliteNotificationStore store(folder.File("settings.db"), log);
    ASSERT_TRUE(store.Persistent());
    {
        // As a version that piled them up left them: 2,000 on one channel.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.File("settings.db").c_str(), &db), SQLITE_OK);
        const std::string pile =
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
            "INSERT INTO notifications (channel, title, body, small_icon, large_icon, fire_time) "
            "SELECT 'channel_id', 'We need you!', 'visit ' || i, '', '', '" +
            FormatLocal({2024, 3, 9, 8, 0, 0}) + "' FROM n";
        EXPECT_EQ(sqlite3_exec(db, pile.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    store.Add({0, "news", "New level", "The truck waits", "", "", {2024, 3, 9, 7, 0, 0}});
    store.Add({0, "news", "Later", "not yet", "", "", {2024, 3, 10, 7, 0, 0}});
    ManualClock clock;
    clock.SetLocalNow({2024, 3, 9, 9, 0, 0});
    NotificationService service(store, clock, log);
    service.Update(1.0f);
    ASSERT_EQ(store.Pending().size(), 1u);
    EXPECT_EQ(store.Pending()[0].title, "Later");
    EXPECT_EQ(log.Count("Notification: "), 2u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(
        log.Contains("Notification: We need you! - visit 1999 (and 1999 earlier on its "
                     "channel)"));
    EXPECT_TRUE(log.Contains("Notification: New level - The truck waits"));
    ASSERT_NE(service.Toast(), nullptr);
    service.Update(NotificationService::kToastSeconds);
    ASSERT_NE(service.Toast(), nullptr);  // the other channel's, after the first
    service.Update(NotificationService::kToastSeconds);
    EXPECT_EQ(service.Toast(), nullptr);
}

namespace {

// The memory store, counting the writes that reach it; past `lasting` writes it
// keeps nothing more, as a file does when its game is killed.
struct CountingStore : MemoryNotificationStore {
    int writes = 0;
    int lasting = 1 << 30;
    bool Lasts() { return ++writes <= lasting; }
    void SaveChannel(const NotificationChannel& channel) override {
        if (Lasts()) MemoryNotificationStore::SaveChannel(channel);
    }
    long long Add(const ScheduledNotification& notification) override {
        return Lasts() ? MemoryNotificationStore::Add(notification) : 999;
    }
    void Remove(const std::vector<long long>& ids) override {
        if (!ids.empty() && Lasts()) MemoryNotificationStore::Remove(ids);
    }
};

const NotificationChannel kChannel{"channel_id", "Default Channel", "Generic notification", 3};

ScheduledNotification Reminder(LocalDateTime fireTime) {
    ScheduledNotification reminder;
    reminder.title = "We need you!";
    reminder.fireTime = fireTime;
    return reminder;
}

}  // namespace

// Every start registers the channel and schedules the reminder again: the very
// channel and the very reminder already kept write nothing; any change is written.
TEST(NotificationServiceTest, RegisteringOrSchedulingWhatIsAlreadyKeptWritesNothing) {
    const NotificationChannel& channel = kChannel;
    const ScheduledNotification reminder = Reminder({2024, 1, 2, 0, 0, 0});
    const ScheduledNotification later = Reminder({2024, 1, 2, 0, 0, 1});
    ScheduledNotification retitled = later;
    retitled.title = "Come back!";
    NotificationChannel renamed = channel;
    renamed.name = "Reminders";
    const struct {
        const char* name;
        std::function<void(NotificationService&)> again;
        int writes;  // after the first registration and schedule
    } cases[] = {
        {"the same channel and reminder",
         [&](NotificationService& s) {
             s.RegisterChannel(channel);
             s.Schedule(reminder, "channel_id");
         },
         0},
        {"a renamed channel", [&](NotificationService& s) { s.RegisterChannel(renamed); }, 1},
        {"a later fire time", [&](NotificationService& s) { s.Schedule(later, "channel_id"); }, 2},
        {"another title", [&](NotificationService& s) { s.Schedule(retitled, "channel_id"); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingStore store;
        ManualClock clock;
        Log log;
        NotificationService first(store, clock, log);
        first.RegisterChannel(channel);
        const long long id = first.Schedule(reminder, "channel_id");
        // The next start reads what the last one kept.
        NotificationService next(store, clock, log);
        store.writes = 0;
        c.again(next);
        EXPECT_EQ(store.writes, c.writes);
        std::vector<ScheduledNotification> pending = next.Pending();
        ASSERT_EQ(pending.size(), 1u);
        if (c.writes == 0) {
            EXPECT_EQ(pending[0].id, id);
        }
    }
}

// Moving the reminder is two writes; a game killed after the first still leaves one
// waiting on the channel, and the next start keeps exactly one.
TEST(NotificationServiceTest, AGameKilledWhileMovingTheReminderStillLeavesOne) {
    const ScheduledNotification later = Reminder({2024, 1, 2, 12, 0, 0});
    CountingStore store;
    ManualClock clock;
    Log log;
    NotificationService first(store, clock, log);
    first.RegisterChannel(kChannel);
    first.Schedule(Reminder({2024, 1, 2, 0, 0, 0}), "channel_id");
    {
        NotificationService killed(store, clock, log);
        store.writes = 0;
        store.lasting = 1;  // the game dies after the first of the move's writes
        killed.Schedule(later, "channel_id");
    }
    store.lasting = 1 << 30;
    NotificationService next(store, clock, log);
    EXPECT_FALSE(next.Pending().empty());
    next.Schedule(later, "channel_id");
    std::vector<ScheduledNotification> pending = next.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].fireTime, later.fireTime);
}
