#pragma once
// Ordering of round results and the weekly ranking's calendar.
#include <cstdint>
#include <string>
#include <vector>

namespace wz::legacy {

struct RoundResult {
    std::int64_t player_id = 0;
    std::string display_name;
    std::string avatar;
    int points = 0;
    std::string longest;
    int longest_length = 0;   // code points
    std::int64_t posted_seq = 0;  // commit order of the post: smaller is earlier
};

// Points first; ties go to the longer longest word, then to the earlier post.
void order_results(std::vector<RoundResult>& rows);

// ISO 8601 week of a moment, on the calendar of Europe/Warsaw (CET/CEST with
// the EU switch on the last Sundays of March and October at 01:00 UTC).
struct IsoWeek {
    int year = 0;
    int week = 0;
    bool operator==(const IsoWeek&) const = default;
};

std::int64_t warsaw_offset_seconds(std::int64_t utc_seconds);
IsoWeek iso_week_warsaw(std::int64_t utc_ms);
// "2026-W05": sortable, stored with every answer.
std::string week_key(IsoWeek week);
// The ranking's title as the app shows it.
std::string week_title(IsoWeek week);

}  // namespace wz::legacy
