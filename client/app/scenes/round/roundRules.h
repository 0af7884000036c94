#pragma once
// The judging and timing rules of a round, apart from any screen: which
// board a scene may still join, what a traced word is worth, when the
// running score goes to the server and how a word's meaning is cut.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace wz::app::round {

inline constexpr long long kMinJoinSeconds = 90;
inline constexpr long long kMinForcedJoinSeconds = 10;

// Server times are milliseconds; screens count whole seconds, rounded up.
long long secondsLeft(long long ms);
// Whether a board with this much play left starts a round.
bool joins_round(long long seconds_left, bool force);

// A traced word checked against the board's digests: the points of the
// first matching entry, nothing when no entry matches. The word is the tile
// text as the server dealt it, digested by the rules the server digests with.
//  Classic `hashs`: digest texts; the word's Classic points.
//  Royale `hashs`: {hash, points} records, salted; the record's points.
std::optional<long long> judge_classic_word(const nlohmann::json& hashs, const std::string& word);
std::optional<long long> judge_royale_word(const nlohmann::json& hashs, const std::string& word,
                                         const std::string& salt);

// When the running royale score is reported: never in the first 15 s after
// the board, at most once per 5 s, never in the last 10 s of play, and only
// right after a new word.
class ScoreReportRule {
public:
    static constexpr std::int64_t kQuietAfterBoardMs = 10'000;
    static constexpr std::int64_t kSpacingMs = 5'000;
    static constexpr long long kQuietBeforeEndSeconds = 10;

    void board_applied(std::int64_t now_ms) { last_ms_ = now_ms + kQuietAfterBoardMs; }
    // After a new word; true when a report goes out now (and is counted).
    bool report_now(std::int64_t now_ms, long long seconds_left);

private:
    std::int64_t last_ms_ = 0;
};

inline constexpr std::size_t kMaxMeaningChars = 120;
// The first meaning, or the empty text; above 120 characters it is cut to
// 120 and followed by "...".
std::string shown_meaning(const std::vector<std::string>& meanings);

}  // namespace wz::app::round
