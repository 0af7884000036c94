/*
 * Checks the day streak kept as the text "current,max,day,month,year", together with the calendar
 * helpers and the Halloween event window. A streak goes through parse, which judges the stored
 * date against the given moment, then increment, which counts that moment's day, then toString,
 * which gives the text to store. Days are local calendar dates and not spans of 24 hours, so many
 * rows sit on month ends, leap days and clock changes.
 */
#include "client/app/helpers/streak.h"

#include <gtest/gtest.h>

#include "tests/app/local_time.h"

namespace wz::app {
namespace {

using testing::warsaw;

// The parsed_ values are expected straight after parse, `counts` is what increment returns, and
// `after` is the text afterwards, whether or not the day was counted.
struct StreakRow {
    const char* name;
    const char* stored;
    std::int64_t now;
    int parsed_current, parsed_max;
    bool counts;
    const char* after;
};

// Every row reads the stored text at `now`, then counts `now`'s day.
TEST(Streak, ParseAndIncrementTable) {
    // Worked example: "3,7,20,10,2025" read on 21 October keeps current 3 and max 7, and counting
    // the day gives "4,7,21,10,2025". With the 19th stored instead, parse already drops current to
    // 0 but keeps max 7, so counting gives "1,7,21,10,2025". Text that does not yield five numbers
    // loses the maximum as well.
    const StreakRow rows[] = {
        {"nothing stored", "", warsaw(2025, 10, 21), 0, 0, true, "1,1,21,10,2025"},
        {"yesterday continues", "3,7,20,10,2025", warsaw(2025, 10, 21), 3, 7, true, "4,7,21,10,2025"},
        {"yesterday raises max", "7,7,20,10,2025", warsaw(2025, 10, 21), 7, 7, true, "8,8,21,10,2025"},
        {"same day counts once", "3,7,21,10,2025", warsaw(2025, 10, 21, 23, 59, 59), 3, 7, false,
         "3,7,21,10,2025"},
        {"two days ago breaks the run", "3,7,19,10,2025", warsaw(2025, 10, 21), 0, 7, true, "1,7,21,10,2025"},
        {"a later date restarts", "3,7,22,10,2025", warsaw(2025, 10, 21), 0, 7, true, "1,7,21,10,2025"},
        {"month end", "2,2,30,9,2025", warsaw(2025, 10, 1, 0, 5), 2, 2, true, "3,3,1,10,2025"},
        {"year end", "5,9,31,12,2025", warsaw(2026, 1, 1, 0, 0, 30), 5, 9, true, "6,9,1,1,2026"},
        {"leap day", "1,1,29,2,2024", warsaw(2024, 3, 1), 1, 1, true, "2,2,1,3,2024"},
        {"28 Feb to 1 Mar skips a leap day", "1,1,28,2,2024", warsaw(2024, 3, 1), 0, 1, true, "1,1,1,3,2024"},
        // The 25-hour day: at 23:30 the moment 24 h earlier is still the same date.
        {"autumn DST day, late evening", "3,7,25,10,2025", warsaw(2025, 10, 26, 23, 30), 3, 7, true,
         "4,7,26,10,2025"},
        // The 23-hour day: 24 h before 00:30 on the 31st is the 29th, two days back.
        {"after spring DST day, past midnight", "3,7,29,3,2025", warsaw(2025, 3, 31, 0, 30), 0, 7, true,
         "1,7,31,3,2025"},
        {"spring DST day itself", "3,7,29,3,2025", warsaw(2025, 3, 30, 23, 30), 3, 7, true, "4,7,30,3,2025"},
        {"four pieces is a new record", "3,7,21,10", warsaw(2025, 10, 22), 0, 0, true, "1,1,22,10,2025"},
        {"six pieces is a new record", "3,7,21,10,2025,1", warsaw(2025, 10, 22), 0, 0, true, "1,1,22,10,2025"},
        {"empty piece is skipped", "3,7,,21,10,2025", warsaw(2025, 10, 22), 3, 7, true, "4,7,22,10,2025"},
        {"not a number is a new record", "3,x,21,10,2025", warsaw(2025, 10, 22), 0, 0, true, "1,1,22,10,2025"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Streak s = Streak::parse(row.stored, row.now);
        // The parsed values must be checked before increment, which changes the same object.
        EXPECT_EQ(s.current, row.parsed_current);
        EXPECT_EQ(s.max, row.parsed_max);
        // False means that the day was already counted and the streak stays as it was.
        EXPECT_EQ(s.increment(row.now), row.counts);
        EXPECT_EQ(s.toString(), row.after);
        // The text form reads back as itself on the same day.
        EXPECT_EQ(Streak::parse(s.toString(), row.now).toString(), row.after);
    }
}

TEST(LocalDate, PreviousDayAcrossEnds) {
    // The first of a month has to borrow from the month before, and 1 January from the year before
    // too.
    EXPECT_EQ(previous_day({1, 1, 2026}), (LocalDate{31, 12, 2025}));
    EXPECT_EQ(previous_day({1, 3, 2024}), (LocalDate{29, 2, 2024}));
    // 2100 divides by 100 but not by 400, so it has no 29 February, unlike 2024 in the line above.
    EXPECT_EQ(previous_day({1, 3, 2100}), (LocalDate{28, 2, 2100}));
    EXPECT_EQ(previous_day({1, 5, 2025}), (LocalDate{30, 4, 2025}));
}

TEST(LocalDate, FollowsTheProcessZone) {
    // 23:30 UTC on 31 Dec is already New Year in Warsaw.
    testing::use_warsaw_time();
    // Warsaw is one hour ahead of UTC in winter, so the local time here is 00:30 on 1 January. The
    // zone has to be set first, because local_date follows the process zone.
    EXPECT_EQ(local_date(1767223800), (LocalDate{1, 1, 2026}));
}

TEST(Halloween25, EventWindowByLocalDate) {
    struct Row {
        LocalDate date;
        bool runs;
    };
    // Both ends belong to the window: it runs from 10 October to 2 November 2025. The same October
    // day in 2024 and 2026 is refused, so the year counts as well as day and month.
    const Row rows[] = {{{9, 10, 2025}, false}, {{10, 10, 2025}, true}, {{31, 10, 2025}, true},
                        {{2, 11, 2025}, true},  {{3, 11, 2025}, false}, {{15, 10, 2024}, false},
                        {{15, 10, 2026}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(halloween25_runs(row.date), row.runs) << row.date.d << "." << row.date.m << "." << row.date.y;
}

}  // namespace
}  // namespace wz::app
