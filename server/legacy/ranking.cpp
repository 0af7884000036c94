/*
 * Sorts round results into places and works out which ISO week a moment belongs to in Warsaw.
 * iso_week_warsaw shifts the UTC time by warsaw_offset_seconds before taking the date, and
 * week_key and week_title turn its result into text.
 */
#include "server/legacy/ranking.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace wz::legacy {

void order_results(std::vector<RoundResult>& rows) {
    std::sort(rows.begin(), rows.end(), [](const RoundResult& a, const RoundResult& b) {
        if (a.points != b.points) return a.points > b.points;
        if (a.longest_length != b.longest_length) return a.longest_length > b.longest_length;
        // std::sort does not keep equal rows in order, so the sequence and finally the player id
        // settle ties the same way each time.
        if (a.posted_seq != b.posted_seq) return a.posted_seq < b.posted_seq;
        return a.player_id < b.player_id;
    });
}

namespace {

using namespace std::chrono;

// 01:00 UTC on the last Sunday of the month.
std::int64_t last_sunday_0100_utc(int year, unsigned month) {
    sys_days end = year_month_day_last(std::chrono::year(year) / month / std::chrono::last);
    // The weekday difference is 0 to 6 days: 31 March 2026 is a Tuesday, so 2 days back gives
    // Sunday the 29th.
    sys_days sunday = end - (weekday(end) - Sunday);
    return duration_cast<seconds>(sunday.time_since_epoch()).count() + 3600;
}

}  // namespace

std::int64_t warsaw_offset_seconds(std::int64_t utc_seconds) {
    sys_seconds t{seconds(utc_seconds)};
    int year = static_cast<int>(year_month_day(floor<days>(t)).year());
    bool summer = utc_seconds >= last_sunday_0100_utc(year, 3) && utc_seconds < last_sunday_0100_utc(year, 10);
    return summer ? 7200 : 3600;
}

IsoWeek iso_week_warsaw(std::int64_t utc_ms) {
    // Rounds down for times before 1970 too: -1 ms becomes second -1, where plain division would
    // give 0.
    std::int64_t s = utc_ms >= 0 ? utc_ms / 1000 : (utc_ms - 999) / 1000;
    sys_days day = floor<days>(sys_seconds{seconds(s + warsaw_offset_seconds(s))});
    // The ISO year is the year of this week's Thursday.
    unsigned iso_wd = weekday(day).iso_encoding();  // Monday 1 .. Sunday 7
    // Sunday 3 January 2027 has iso_wd 7 and goes back 3 days to Thursday 31 December 2026. That
    // is 364 days after 1 January, and 364 / 7 + 1 makes it week 53 of 2026.
    sys_days thursday = day + days(4 - static_cast<int>(iso_wd));
    auto year = year_month_day(thursday).year();
    sys_days jan1 = sys_days(year / January / 1);
    int week = static_cast<int>((thursday - jan1).count() / 7) + 1;
    return IsoWeek{static_cast<int>(year), week};
}

std::string week_key(IsoWeek w) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-W%02d", w.year, w.week);
    return buf;
}

std::string week_title(IsoWeek w) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Tydzień %d", w.week);
    return buf;
}

}  // namespace wz::legacy
