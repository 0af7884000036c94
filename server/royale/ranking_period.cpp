/*
 * Turns a period and a moment into the local-time span that rankings are summed over. create()
 * proves the zone name once by opening a calendar with it, and span() relies on that, opening its
 * own calendar from the stored name on each call. Zone names pass through to_uchars because ICU
 * takes UTF-16.
 */
#include "server/royale/ranking_period.h"

#include <memory>
#include <vector>

#include <unicode/ucal.h>
#include <unicode/ustring.h>

namespace wz::royale {
namespace {

std::vector<UChar> to_uchars(const std::string& text) {
    // Roomy enough for any input: UTF-16 never needs more units than UTF-8 has bytes.
    std::vector<UChar> out(text.size() * 2 + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    // A failed conversion yields an empty vector, which create() rejects.
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

struct CalendarCloser {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
using CalendarPtr = std::unique_ptr<UCalendar, CalendarCloser>;

CalendarPtr open_calendar(const std::string& zone) {
    auto id = to_uchars(zone);
    UErrorCode status = U_ZERO_ERROR;
    CalendarPtr calendar(ucal_open(id.data(), static_cast<int32_t>(id.size()), "pl_PL", UCAL_GREGORIAN, &status));
    if (U_FAILURE(status)) return nullptr;
    return calendar;
}

}  // namespace

std::optional<RankingPeriod> parse_ranking_period(std::string_view text) {
    if (text == "1") return RankingPeriod::day;
    if (text == "2") return RankingPeriod::week;
    if (text == "3") return RankingPeriod::month;
    return std::nullopt;
}

wz::Result<RankingCalendar> RankingCalendar::create(std::string time_zone) {
    auto id = to_uchars(time_zone);
    UChar canonical[128];
    UBool is_system = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(id.data(), static_cast<int32_t>(id.size()), canonical, 128, &is_system, &status);
    // is_system also turns down custom offsets such as "GMT+02:00", which ICU accepts but which
    // have no DST rules.
    if (id.empty() || U_FAILURE(status) || !is_system || !open_calendar(time_zone))
        return wz::failure("unknown time zone \"" + time_zone + "\"");
    return RankingCalendar(std::move(time_zone));
}

TimeSpan RankingCalendar::span(RankingPeriod period, std::int64_t now_ms) const {
    // Opened per call: a UCalendar is not safe to share between threads and
    // opening one costs microseconds, next to a ranking query.
    CalendarPtr calendar = open_calendar(zone_);
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar.get(), static_cast<UDate>(now_ms), &status);
    ucal_set(calendar.get(), UCAL_HOUR_OF_DAY, 0);
    ucal_set(calendar.get(), UCAL_MINUTE, 0);
    ucal_set(calendar.get(), UCAL_SECOND, 0);
    ucal_set(calendar.get(), UCAL_MILLISECOND, 0);
    UCalendarDateFields step = UCAL_DATE;
    int32_t amount = 1;
    if (period == RankingPeriod::week) {
        int32_t weekday = ucal_get(calendar.get(), UCAL_DAY_OF_WEEK, &status);  // 1 = Sunday
        // Monday (2) gives 0, Wednesday (4) gives 2 and Sunday (1) gives 6, so Sunday closes the
        // week.
        int32_t days_since_monday = (weekday + 5) % 7;
        ucal_add(calendar.get(), UCAL_DATE, -days_since_monday, &status);
        amount = 7;
    } else if (period == RankingPeriod::month) {
        ucal_set(calendar.get(), UCAL_DATE, 1);
        step = UCAL_MONTH;
    }
    TimeSpan span;
    span.begin_ms = static_cast<std::int64_t>(ucal_getMillis(calendar.get(), &status));
    // Steps by calendar field, not by fixed milliseconds, so a day with a DST change is 23 or 25
    // hours long. begin_ms has to be read first, as this moves the same calendar.
    ucal_add(calendar.get(), step, amount, &status);
    span.end_ms = static_cast<std::int64_t>(ucal_getMillis(calendar.get(), &status));
    return span;
}

}  // namespace wz::royale
