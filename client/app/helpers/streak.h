#pragma once
// A daily-play streak: how many local calendar days in a row the player has
// played, the longest such run, and the last day that was counted. Stored as
// "current,max,d,m,y" in a string setting.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wz::app {

// A date in the process's local time zone (TZ), as the player's calendar shows it.
struct LocalDate {
    int d = 1;
    int m = 1;
    int y = 1970;
    bool operator==(const LocalDate&) const = default;
};

LocalDate local_date(std::int64_t epoch_seconds);
// The calendar day before `date`. Not "now minus 24 hours": on the days the
// clocks change that lands on the wrong date near midnight.
LocalDate previous_day(LocalDate date);

// The Halloween event of 2025 runs on the local dates 10 October to
// 2 November, both included: the shop's event page and the lobby's
// promotion. Its streak (halloween25_streak) counts on any date.
bool halloween25_runs(const LocalDate& date);

class Streak {
public:
    int current = 0;
    int max = 0;
    LocalDate last;  // 1 January 1970 for a new record

    // Reads the stored text as of `now`: anything but exactly five pieces
    // (empty pieces skipped) is a new record; a last day that is neither today
    // nor yesterday breaks the run (current 0, max kept).
    static Streak parse(std::string_view text, std::int64_t now);

    // Counts `now`'s local day. False when that day was already counted; the
    // caller stores the streak only when this gives true.
    bool increment(std::int64_t now);

    std::string toString() const;
};

}  // namespace wz::app
