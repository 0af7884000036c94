#pragma once
// The royale server: status, joining the round, answers and results (all
// hedged), score reports, word meanings, board votes and rankings (single
// requests). Every request carries "Authorization: Bearer <token_jwt>", read
// when it is built. The client remembers the board it joined and the place
// of the last score report; an answer to a call that a newer call of the same
// endpoint has replaced is dropped, so a late board cannot overwrite the
// current one.
#include <string>
#include <vector>

#include "client/app/api/apiChannel.h"
#include "client/app/api/roundData.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class SessionSection;

enum class RoyaleEndpoint { status, board, answers, results, reportScore, word_meaning, rank };
// "status", "board", "answers", "results", "report_score", "word_meaning", "rank".
std::string endpoint_name(RoyaleEndpoint endpoint);

struct RoyaleBoard : RoundBoard {
    std::string boardId;
    double highScore = 0;  // the player's best
};

struct RoyaleScore {
    long long place = 0;
    std::string message;  // the banner shown during play
};

struct WordMeaning {
    std::string word;
    std::vector<std::string> meanings;  // may be empty
};

struct RoyaleRank {
    std::string userId;  // the session's
    long long total = 0;
    long long place = 0;  // the player's row, 0 when not listed
    std::vector<ScoreRow> rows;
};

using RoyaleEvent = ServerEvent<RoyaleEndpoint, ServerStatus, RoyaleBoard, RoundAnswers, RoundResults, RoyaleScore,
                                WordMeaning, RoyaleRank>;
using RoyaleListener = ApiChannel<RoyaleEvent>::Listener;

class Royale {
public:
    // base_url ends in "/".
    Royale(platform::HttpClient& http, engine::Engine& engine, SessionSection& session, std::string base_url);
    Royale(const Royale&) = delete;
    Royale& operator=(const Royale&) = delete;

    void setEventListener(RoyaleListener listener);

    void getStatus();
    void getBoard();
    void postAnswers(const std::vector<std::string>& words);
    void getResults();
    void reportScore(long long points);
    void getWordMeaning(const std::string& word);
    // Without a joined board there is nothing to vote on: nothing is sent.
    void voteUp();
    void voteDown();
    // 1 daily, 2 weekly, 3 monthly; anything else asks for the daily one.
    void getRank(int period = 1);

    const std::string& current_board_id() const { return board_id_; }
    long long previousPlace() const { return previous_place_; }

private:
    platform::HttpRequest request(std::string method, const std::string& path_and_query) const;
    void vote(const char* direction);
    void keep(const RoyaleEvent& event, const platform::HttpResponse& r);

    platform::HttpClient& http_;
    SessionSection& session_;
    std::string base_url_;
    std::string board_id_;
    long long previous_place_ = 0;
    ApiChannel<RoyaleEvent> channel_;
};

wz::Result<ServerStatus> royale_status(const nlohmann::json& body);
wz::Result<RoyaleBoard> royale_board(const nlohmann::json& body);
wz::Result<RoundAnswers> royale_answers(const nlohmann::json& body);
wz::Result<RoundResults> royale_results(const nlohmann::json& body);
wz::Result<RoyaleScore> royale_score(const nlohmann::json& body);
wz::Result<WordMeaning> royale_meaning(const nlohmann::json& body);
// user_id: the session's, to find the player's place in the list.
wz::Result<RoyaleRank> royale_rank(const nlohmann::json& body, const std::string& user_id);

}  // namespace wz::app
