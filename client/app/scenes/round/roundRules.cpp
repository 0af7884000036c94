/*
 * Turns server times into whole seconds, decides whether a board may still be joined, looks a
 * word's digest up among the board's entries, spaces out score reports and cuts long meanings. The
 * functions keep no state; only the report rule remembers a time between calls. A digest list or
 * entry of the wrong shape counts as no match, not as an error.
 */
#include "client/app/scenes/round/roundRules.h"

#include "common/utf8.h"
#include "common/word_rules.h"

namespace wz::app::round {

using nlohmann::json;

// 89 001 ms gives 90, and -1500 ms gives -1.
long long secondsLeft(long long ms) {
    // Integer ceiling, also right for the negative times of a stage long over.
    return ms / 1000 + (ms % 1000 > 0 ? 1 : 0);
}

bool joins_round(long long seconds_left, bool force) {
    return seconds_left >= (force ? kMinForcedJoinSeconds : kMinJoinSeconds);
}

std::optional<long long> judge_classic_word(const json& hashs, const std::string& word) {
    if (!hashs.is_array()) return std::nullopt;
    const std::string digest = word_rules::digest(word);
    for (const auto& entry : hashs)
        if (entry.is_string() && entry.get_ref<const std::string&>() == digest) return word_rules::classic_points(word);
    return std::nullopt;
}

std::optional<long long> judge_royale_word(const json& hashs, const std::string& word, const std::string& salt) {
    if (!hashs.is_array()) return std::nullopt;
    const std::string digest = word_rules::salted_digest(word, salt);
    for (const auto& entry : hashs) {
        if (!entry.is_object()) continue;
        auto hash = entry.find("hash");
        auto points = entry.find("points");
        if (hash == entry.end() || !hash->is_string() || *hash != digest) continue;
        // A matching record without integer points still counts as an accepted word, worth 0.
        return points != entry.end() && points->is_number_integer() ? points->get<long long>() : 0;
    }
    return std::nullopt;
}

// A board applied at 0 sets last_ms_ ahead to 10 000, so 15 000 is still refused and 15 001
// passes. A refusal leaves last_ms_ alone, so the next word can try again.
bool ScoreReportRule::report_now(std::int64_t now_ms, long long seconds_left) {
    if (seconds_left <= kQuietBeforeEndSeconds || now_ms - last_ms_ <= kSpacingMs) return false;
    last_ms_ = now_ms;
    return true;
}

std::string shown_meaning(const std::vector<std::string>& meanings) {
    if (meanings.empty()) return "";
    const std::string& first = meanings.front();
    // Both limits count characters, not bytes, so a Polish letter is never split.
    if (utf8::length(first) <= kMaxMeaningChars) return first;
    return utf8::substring(first, 0, kMaxMeaningChars) + "...";
}

}  // namespace wz::app::round
