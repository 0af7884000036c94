#pragma once
// Ranking periods follow the players' own calendar (a configured time zone,
// Europe/Warsaw by default), not UTC: a "day" starts at local midnight, a week
// on Monday, a month on its first day. ICU does the zone arithmetic, so DST
// changes and historical rules come from its tz data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::royale {

enum class RankingPeriod { day = 1, week = 2, month = 3 };

// The period of the `period=` query value ("1", "2", "3"); none for anything else.
std::optional<RankingPeriod> parse_ranking_period(std::string_view text);

// [begin_ms, end_ms) in epoch milliseconds.
struct TimeSpan {
    std::int64_t begin_ms = 0;
    std::int64_t end_ms = 0;
};

class RankingCalendar {
public:
    // Fails on a zone name ICU does not know (it would otherwise silently use GMT).
    static wz::Result<RankingCalendar> create(std::string time_zone);

    // The period that contains now_ms.
    TimeSpan span(RankingPeriod period, std::int64_t now_ms) const;
    const std::string& time_zone() const { return zone_; }

private:
    explicit RankingCalendar(std::string zone) : zone_(std::move(zone)) {}
    std::string zone_;
};

}  // namespace wz::royale
