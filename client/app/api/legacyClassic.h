#pragma once
// The Classic rounds on the legacy game server: status, board, posting the
// found words, results (all four hedged) and the weekly ranking (one plain
// request). Each answer becomes one ClassicEvent for the listener; only the
// newest call of an endpoint is current (ApiChannel).
#include <optional>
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

enum class ClassicEndpoint { status, board, answers, results, rank };
// "status", "board", "answers", "results", "rank".
std::string endpoint_name(ClassicEndpoint endpoint);

struct ClassicRank {
    long long total = 0;
    std::string name;            // the ranking's title
    std::vector<ScoreRow> rows;  // the player's own row last when ranked below them
    std::optional<std::string> userId;  // only when the player is ranked
};

using ClassicStatus = ServerStatus;
using ClassicBoard = RoundBoard;
using ClassicEvent = ServerEvent<ClassicEndpoint, ServerStatus, RoundBoard, RoundAnswers, RoundResults, ClassicRank>;
using ClassicListener = ApiChannel<ClassicEvent>::Listener;

class LegacyClassic {
public:
    // base_url: the legacy server's address without a trailing "/".
    LegacyClassic(platform::HttpClient& http, engine::Engine& engine, SessionSection& session, std::string base_url);

    void setEventListener(ClassicListener listener);

    void getStatus(const std::optional<std::string>& room = std::nullopt);
    void getBoard(const std::optional<std::string>& room = std::nullopt);
    // Words in the order they were found.
    void postAnswers(const std::vector<std::string>& words, const std::optional<std::string>& room = std::nullopt);
    void getResults(const std::optional<std::string>& room = std::nullopt);
    void getRank();

private:
    platform::HttpRequest request(std::string method, const std::string& path, const std::optional<std::string>& room,
                                  std::string body = {}) const;

    SessionSection& session_;
    std::string base_url_;
    ApiChannel<ClassicEvent> channel_;
};

// Each endpoint's answer decoded; exposed for tests.
wz::Result<ClassicStatus> classic_status(const nlohmann::json& body);
wz::Result<ClassicBoard> classic_board(const nlohmann::json& body);
wz::Result<RoundAnswers> classic_answers(const nlohmann::json& body);
wz::Result<RoundResults> classic_results(const nlohmann::json& body);
wz::Result<ClassicRank> classic_rank(const nlohmann::json& body);

}  // namespace wz::app
