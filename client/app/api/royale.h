#pragma once
// The royale server: status, joining the round, answers and results (all
// hedged), score reports, word meanings, board votes and rankings (single
// requests). Every request carries "Authorization: Bearer <token_jwt>", read
// when it is built. The client remembers the board it joined and the place
// of the last score report; an answer to a call that a newer call of the same
// endpoint has replaced is dropped, so a late board cannot overwrite the
// current one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/app/api/apiEvent.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class SessionSection;

class Royale {
public:
    // base_url ends in "/".
    Royale(platform::HttpClient& http, engine::Engine& engine, SessionSection& session, std::string base_url);
    ~Royale();
    Royale(const Royale&) = delete;
    Royale& operator=(const Royale&) = delete;

    void setEventListener(ApiListener listener);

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

    const std::string& currentBoardId() const;
    long long previousPlace() const;

    struct Core;

private:
    platform::HttpRequest request(std::string method, const std::string& path_and_query) const;
    void send(const std::string& endpoint, platform::HttpRequest request, bool hedged);
    void vote(const char* direction);

    platform::HttpClient& http_;
    engine::Engine& engine_;
    SessionSection& session_;
    std::string base_url_;
    std::shared_ptr<Core> core_;
};

wz::Result<nlohmann::json> royale_status_data(const nlohmann::json& body);
wz::Result<nlohmann::json> royale_board_data(const nlohmann::json& body);
wz::Result<nlohmann::json> royale_answers_data(const nlohmann::json& body);
wz::Result<nlohmann::json> royale_results_data(const nlohmann::json& body);
wz::Result<nlohmann::json> royale_score_data(const nlohmann::json& body);
wz::Result<nlohmann::json> royale_meaning_data(const nlohmann::json& body);
// user_id: the session's, to find the player's place in the list.
wz::Result<nlohmann::json> royale_rank_data(const nlohmann::json& body, const std::string& user_id);

}  // namespace wz::app
