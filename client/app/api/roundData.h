#pragma once
// What the game servers' answers say about a round, decoded and checked:
// the Classic and the royale clients give the scenes these records, never
// the answers' JSON. Times are milliseconds as the servers send them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wz::app {

struct ServerStatus {
    long long players = 0;
    long long timeMs = 0;  // until the current round ends
};

struct RoundBoard {
    std::vector<std::string> letters;  // 16
    long long points = 0;              // the board's total
    long long timeMs = 0;              // play left
    // The accepted words' digests, entries checked: Classic, texts;
    // royale, {hash, points} records. Judged by the round's rules.
    nlohmann::json digests = nlohmann::json::array();
};

struct AnswerWord {
    std::string word;
    std::optional<bool> found;  // royale says; Classic leaves it to the player's list
};

struct RoundAnswers {
    long long timeMs = 0;            // the answers stage
    std::vector<AnswerWord> words;   // grouped by length, in the server's order
};

// A row of the round results or of a ranking.
struct ScoreRow {
    std::int64_t place = 0;
    std::string userId;
    std::string user;
    std::string avatar;    // empty: no picture
    double points = 0;
    std::string longest;   // rankings: empty
};

struct RoundResults {
    long long timeMs = 0;  // the results stage
    long long place = 0;   // the player's
    std::string userId;    // the player's
    std::vector<ScoreRow> rows;
    long long players() const { return static_cast<long long>(rows.size()); }
};

}  // namespace wz::app
