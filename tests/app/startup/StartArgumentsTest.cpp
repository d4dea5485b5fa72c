// The command line TarnPlayer starts with: the store, and where and on which channels to start playing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "StartArguments.h"

namespace {

const QString kStore = "/media/store";

QStringList withStore(const QStringList& options) {
    return QStringList{"TarnPlayer", kStore} + options;
}

QString joined(const QStringList& arguments) {
    return arguments.join(' ');
}

}  // namespace

// Each case lacks a store path in the second position. An argument of the form "scale:..." there
// must not be read as a store, even when a valid --time follows it. So no case opens a store or
// starts playback.
TEST(StartArguments, OpensNoStoreWithoutOneOrOnTheScaledRestart) {
    const QStringList cases[] = {
        {"TarnPlayer"},
        {"TarnPlayer", "scale:1.5"},
        {"TarnPlayer", "scale:2", "--time", "2026-12-01 10:00:00"},
    };
    for (const QStringList& arguments : cases) {
        const StartArguments start = parseStartArguments(arguments);
        EXPECT_TRUE(start.store.isEmpty()) << joined(arguments).toStdString();
        EXPECT_FALSE(start.playback) << joined(arguments).toStdString();
    }
}

// Having no options at all is not an error. The store opens, there is nothing to play, and
// playbackMalformed stays false.
TEST(StartArguments, OpensTheStoreAloneWithoutOptions) {
    const StartArguments start = parseStartArguments(withStore({}));
    EXPECT_EQ(start.store, kStore);
    EXPECT_FALSE(start.playback);
    EXPECT_FALSE(start.playbackMalformed);
}

// Channels are given one-based and come back zero-based. For example, "1,17,33,64" becomes
// {0,16,32,63}. Without --channels the default is {0,1,2,3}. The options may come in either order,
// and seconds up to 59 and leap days are accepted.
TEST(StartArguments, ReadsTheTimeAndChannelsFromOne) {
    struct Case {
        QStringList options;
        QDateTime time;
        QList<int> channels;
    };
    const QDate day(2026, 12, 1);
    const Case cases[] = {
        {{"--time", "2026-12-01 10:00:00"}, {day, QTime(10, 0)}, {0, 1, 2, 3}},
        {{"--time", "2026-12-01 10:00:00", "--channels", "1,2,3,4"}, {day, QTime(10, 0)}, {0, 1, 2, 3}},
        {{"--channels", "5", "--time", "2026-12-01 23:59:59"}, {day, QTime(23, 59, 59)}, {4}},
        {{"--time", "2026-12-01 00:00:00", "--channels", "64"}, {day, QTime(0, 0)}, {63}},
        {{"--time", "2026-12-01 10:00:00", "--channels", "1,17,33,64"}, {day, QTime(10, 0)}, {0, 16, 32, 63}},
        {{"--time", "2026-12-01 10:00:00", "--channels", "3,1"}, {day, QTime(10, 0)}, {0, 2}},
        {{"--time", "2028-02-29 12:34:56"}, {QDate(2028, 2, 29), QTime(12, 34, 56)}, {0, 1, 2, 3}},
        {{"--time", "2000-01-01 00:00:00"}, {QDate(2000, 1, 1), QTime(0, 0)}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.options).toStdString());
        const StartArguments start = parseStartArguments(withStore(c.options));
        EXPECT_EQ(start.store, kStore);
        EXPECT_FALSE(start.playbackMalformed);
        // A failing ASSERT here ends the whole test, so the later cases are not run. It guards the
        // dereferences of playback below.
        ASSERT_TRUE(start.playback);
        EXPECT_EQ(start.playback->time.date(), c.time.date());
        EXPECT_EQ(start.playback->time.time(), c.time.time());
        QList<int> channels = start.playback->channels;
        // The result is sorted first, so the order the parser returns channels in is not checked.
        // For example, "3,1" only has to yield {0,2}.
        std::sort(channels.begin(), channels.end());
        EXPECT_EQ(channels, c.channels);
    }
}

// The given wall-clock time must come back unchanged in every zone. This includes times that fall
// in a daylight-saving gap, so the parser must not pass the time through the local zone's rules.
TEST(StartArguments, TakesTheRecordersClockTimeWhateverTheLocalZone) {
    // 02:30 on these days does not exist on the local clock of the zone; the recorder's clock has it.
    struct Case {
        const char* zone;
        QString time;
        QDateTime expected;
    };
    const Case cases[] = {
        {"Europe/Berlin", "2026-03-29 02:30:00", {QDate(2026, 3, 29), QTime(2, 30)}},
        {"America/New_York", "2026-03-08 02:30:00", {QDate(2026, 3, 8), QTime(2, 30)}},
        {"Asia/Seoul", "2026-12-01 10:00:00", {QDate(2026, 12, 1), QTime(10, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Setting TZ and calling tzset makes the case's zone the process's local zone before
        // parsing.
        setenv("TZ", c.zone, 1);
        tzset();
        const StartArguments start = parseStartArguments(withStore({"--time", c.time}));
        EXPECT_FALSE(start.playbackMalformed);
        // EXPECT and an if are used instead of ASSERT. An ASSERT would return before the unsetenv
        // below, leaving TZ set for the tests that run later.
        EXPECT_TRUE(start.playback);
        if (start.playback) {
            EXPECT_EQ(start.playback->time.date(), c.expected.date());
            EXPECT_EQ(start.playback->time.time(), c.expected.time());
        }
    }
    // This restores the default local zone for the rest of the test run.
    unsetenv("TZ");
    tzset();
}

// Any malformed option still opens the store, but it sets playbackMalformed and gives no playback.
// The cases include impossible dates such as a 29 February in 2026, hour 24 and minute 60, a
// missing time part, a "T" separator and a missing value. They also include channels outside 1 to
// 64, more than four channels, duplicates, empty items, --channels without --time, unknown options
// and a bare value.
TEST(StartArguments, OpensTheStoreButDoesNotPlayOnMalformedOptions) {
    // This valid time isolates the channel cases, so the channel list is the only thing wrong in
    // them.
    const QString time = "2026-12-01 10:00:00";
    const QStringList cases[] = {
        // the time
        {"--time", "2026-13-01 10:00:00"},
        {"--time", "2026-11-31 10:00:00"},
        {"--time", "2026-02-29 10:00:00"},
        {"--time", "2026-12-01 24:00:00"},
        {"--time", "2026-12-01 10:60:00"},
        {"--time", "2026-12-01"},
        {"--time", "2026-12-01T10:00:00"},
        {"--time", "yesterday"},
        {"--time", ""},
        {"--time"},
        // the channels
        {"--time", time, "--channels", "0"},
        {"--time", time, "--channels", "65"},
        {"--time", time, "--channels", "-1"},
        {"--time", time, "--channels", "1,2,3,4,5"},
        {"--time", time, "--channels", "1,1"},
        {"--time", time, "--channels", "1,2,2"},
        {"--time", time, "--channels", "1,,2"},
        {"--time", time, "--channels", "one"},
        {"--time", time, "--channels", ""},
        {"--time", time, "--channels"},
        {"--channels", "1,2"},
        // the options themselves
        {"--speed", "2"},
        {"--time", time, "--speed", "2"},
        {"--time", time, "--channels", "1", "--mute"},
        {"-t", time},
        {time},
    };
    for (const QStringList& options : cases) {
        SCOPED_TRACE(joined(options).toStdString());
        const StartArguments start = parseStartArguments(withStore(options));
        EXPECT_EQ(start.store, kStore);
        EXPECT_TRUE(start.playbackMalformed);
        EXPECT_FALSE(start.playback);
    }
}
