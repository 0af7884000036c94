/*
 * Turns stored streak text and a Unix time into a run of local calendar days. parse and increment
 * both convert `now` with local_date and compare the last counted day with today and with
 * previous_day, which goes from date to day number, subtracts one and goes back. A caller parses
 * first, then increments, and keeps the text of toString, whose field order is the one parse
 * reads.
 */
#include "client/app/helpers/streak.h"

#include <charconv>
#include <ctime>
#include <vector>

namespace wz::app {
namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm),
// so date arithmetic never goes through a time zone.
std::int64_t days_from_civil(int y, int m, int d) {
    // January and February count as the end of the year before, so a leap day is the last day of
    // its year and needs no special case. Taking one from 1 March 2024 (day 19783) gives 19782,
    // which civil_from_days turns into 29 February 2024.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first to round down; this
    // keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalDate civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    return {d, m, y};
}

std::optional<int> parse_int(std::string_view piece) {
    int value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be consumed: "12a", "7 " and a number too large for int all give
    // nullopt, while "-3" is accepted.
    if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

}  // namespace

LocalDate local_date(std::int64_t epoch_seconds) {
    const std::time_t t = static_cast<std::time_t>(epoch_seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

LocalDate previous_day(LocalDate date) {
    return civil_from_days(days_from_civil(date.y, date.m, date.d) - 1);
}

bool halloween25_runs(const LocalDate& date) {
    if (date.y != 2025) return false;
    return (date.m == 10 && date.d >= 10) || (date.m == 11 && date.d <= 2);
}

Streak Streak::parse(std::string_view text, std::int64_t now) {
    Streak streak;
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Running until start passes the size also handles the last piece, which has no comma after
    // it. "3,7,,1,5,2024" gives five pieces because the gap is skipped.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    if (pieces.size() != 5) return streak;

    int numbers[5];
    for (int i = 0; i < 5; ++i) {
        const auto n = parse_int(pieces[static_cast<std::size_t>(i)]);
        // A piece that is not a whole number is as unreadable as a wrong count.
        if (!n) return Streak{};
        numbers[i] = *n;
    }
    streak.current = numbers[0];
    streak.max = numbers[1];
    streak.last = {numbers[2], numbers[3], numbers[4]};

    const LocalDate today = local_date(now);
    // Only current is cleared; last keeps the stored day, so increment still sees the gap and
    // restarts at 1.
    if (streak.last != today && streak.last != previous_day(today)) streak.current = 0;
    return streak;
}

bool Streak::increment(std::int64_t now) {
    const LocalDate today = local_date(now);
    if (last == today) return false;
    // With last on 31 December 2024 and a current of 4, 1 January 2025 gives 5. Any other last
    // day, even one later than today, restarts at 1.
    current = last == previous_day(today) ? current + 1 : 1;
    if (current > max) max = current;
    last = today;
    return true;
}

std::string Streak::toString() const {
    return std::to_string(current) + ',' + std::to_string(max) + ',' + std::to_string(last.d) + ',' +
           std::to_string(last.m) + ',' + std::to_string(last.y);
}

}  // namespace wz::app
