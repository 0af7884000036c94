/*
 * Keeps the credits in the settings section alone, so short-lived HintCredits objects over one
 * section share the same count.
 */
#include "client/app/scenes/miniWord/hintCredits.h"

#include <tuple>

#include "client/app/helpers/streak.h"

namespace wz::app::miniWord {
namespace {

constexpr const char* kCount = "mini_word_advice_count";
constexpr const char* kForVideo = "mini_word_free_advice_count_for_ad";
constexpr const char* kLastGrant = "mini_word_free_advice_last_time";

// Compares year, then month, then day, so 1 January 2025 is later than 31 December 2024.
bool later_date(const LocalDate& a, const LocalDate& b) { return std::tie(a.y, a.m, a.d) > std::tie(b.y, b.m, b.d); }

}  // namespace

int HintCredits::count() const { return static_cast<int>(section_.getNumber(kCount).value_or(0)); }

void HintCredits::set(int credits) { section_.setValue(kCount, static_cast<double>(credits)); }

bool HintCredits::grant_daily(std::int64_t now) {
    const auto last = static_cast<std::int64_t>(section_.getNumber(kLastGrant).value_or(0));
    // With no grant stored, last is 0 and the first visit earns a credit. A clock set back to an
    // earlier date earns none.
    if (!later_date(local_date(now), local_date(last))) return false;
    section_.setValue(kLastGrant, static_cast<double>(now));
    set(count() + 1);
    return true;
}

bool HintCredits::spend() {
    const int credits = count();
    if (credits <= 0) return false;
    set(credits - 1);
    return true;
}

// Without a stored batch size it is 5, so 2 credits become 7.
void HintCredits::add_for_video() { set(count() + static_cast<int>(section_.getNumber(kForVideo).value_or(5))); }

}  // namespace wz::app::miniWord
