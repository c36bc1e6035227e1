/*
 * Checks the platform information and clock services directly, without an engine. The platform
 * part covers parsing a kind by name and setting a target frame rate through the common interface.
 * The clock part moves a manual clock by hand to get exact dates, and holds the system clock only
 * to rules that are true at any time of day.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/DesktopPlatformInfo.h"
#include "platform/services/FixedPlatformInfo.h"
#include "platform/services/ManualClock.h"
#include "platform/services/SystemClock.h"

using platform::LocalDateTime;
using platform::PlatformKind;

TEST(PlatformInfo, ParsesThePlatformKind) {
    struct Case {
        std::string text;
        std::optional<PlatformKind> kind;
    };
    // Names match exactly: capitals, a trailing space and the near miss "ios" are all refused.
    const Case cases[] = {
        {"android", PlatformKind::Android},
        {"iphone", PlatformKind::IPhone},
        {"desktop", PlatformKind::Desktop},
        {"Android", std::nullopt},
        {"ios", std::nullopt},
        {"", std::nullopt},
        {"iphone ", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(platform::ParsePlatformKind(c.text, &error), c.kind) << c.text;
        if (c.kind) {
            EXPECT_TRUE(error.empty());
            // Name and parser must be inverses, so a kind written out by name can be read back.
            EXPECT_EQ(platform::PlatformKindName(*c.kind), c.text);
        } else {
            // The message quotes the refused text, so even empty input shows up as ''.
            EXPECT_NE(error.find("'" + c.text + "'"), std::string::npos) << error;
            EXPECT_NE(error.find("android, iphone or desktop"), std::string::npos) << error;
        }
    }
}

TEST(PlatformInfo, TargetFrameRateIsARateOrThePlatformDefault) {
    platform::Log log;
    platform::DesktopPlatformInfo desktop(log, PlatformKind::IPhone);
    platform::FixedPlatformInfo fixed(log, PlatformKind::Android, 120);
    EXPECT_EQ(desktop.Kind(), PlatformKind::IPhone);
    EXPECT_EQ(desktop.DisplayRefreshRate(), 60) << "no video: the usual 60";
    EXPECT_EQ(fixed.DisplayRefreshRate(), 120);

    // Goes through the base class, so both implementations are held to the same rules. -1 means
    // the platform's own default.
    for (platform::PlatformInfo* info : {static_cast<platform::PlatformInfo*>(&desktop),
                                         static_cast<platform::PlatformInfo*>(&fixed)}) {
        EXPECT_EQ(info->TargetFrameRate(), -1);
        info->SetTargetFrameRate(info->DisplayRefreshRate());
        EXPECT_EQ(info->TargetFrameRate(), info->DisplayRefreshRate());
        // 0 is refused with a log line and puts the default back rather than keeping the rate set
        // before.
        info->SetTargetFrameRate(0);
        EXPECT_EQ(info->TargetFrameRate(), -1);
        info->SetTargetFrameRate(-1);
        EXPECT_EQ(info->TargetFrameRate(), -1);
    }
    // One line from each of the two objects.
    EXPECT_EQ(log.Count("Target frame rate 0 is not a rate"), 2u);
}

TEST(Clock, ManualLocalTimeMovesOnWithRealSecondsAcrossDates) {
    platform::ManualClock clock({2024, 2, 28, 23, 59, 58});
    // Fractions add up: 58 s and 0.75 still reads 58, another 0.75 makes 59.5 and reads 59, and
    // 1.0 more crosses midnight into 29 February, since 2024 is a leap year.
    clock.Advance(0.75);
    EXPECT_EQ(clock.LocalNow(), (LocalDateTime{2024, 2, 28, 23, 59, 58})) << "whole seconds only";
    clock.Advance(0.75);
    EXPECT_EQ(clock.LocalNow(), (LocalDateTime{2024, 2, 28, 23, 59, 59}));
    clock.Advance(1.0);
    EXPECT_EQ(clock.LocalNow(), (LocalDateTime{2024, 2, 29, 0, 0, 0})) << "a leap day";
    clock.Advance(86400.0);
    EXPECT_EQ(clock.LocalNow(), (LocalDateTime{2024, 3, 1, 0, 0, 0}));
    // A negative step is ignored. The total stays 0.75 + 0.75 + 1 + 86400 = 86402.5.
    clock.Advance(-100.0);
    EXPECT_DOUBLE_EQ(clock.RealSeconds(), 86402.5) << "real time never runs backwards";

    clock.SetLocalNow({2023, 12, 31, 23, 59, 59});
    clock.Advance(1.0);
    EXPECT_EQ(clock.LocalNow(), (LocalDateTime{2024, 1, 1, 0, 0, 0}));
}

TEST(Clock, SystemClockIsMonotonicAndGivesACalendarTime) {
    platform::SystemClock clock;
    const double first = clock.RealSeconds();
    const double second = clock.RealSeconds();
    EXPECT_GE(first, 0.0);
    // Two readings in a row may be equal, so only going backwards is an error.
    EXPECT_GE(second, first);
    const LocalDateTime now = clock.LocalNow();
    EXPECT_GE(now.year, 2000);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31 &&
                now.hour >= 0 && now.hour <= 23 && now.minute >= 0 && now.minute <= 59);
}
