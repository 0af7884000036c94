#pragma once
// The Classic rounds on the legacy game server: status, board, posting the
// found words, results (all four hedged) and the weekly ranking (one plain
// request). Each answer becomes one ApiEvent for the listener. Only the
// newest call of an endpoint is current: an older call's answer is dropped,
// as is every answer once the client is gone.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/app/api/apiEvent.h"
#include "client/platform/http.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class SessionSection;

class LegacyClassic {
public:
    // base_url: the legacy server's address without a trailing "/".
    LegacyClassic(platform::HttpClient& http, engine::Engine& engine, SessionSection& session, std::string base_url);
    ~LegacyClassic();
    LegacyClassic(const LegacyClassic&) = delete;
    LegacyClassic& operator=(const LegacyClassic&) = delete;

    void setEventListener(ApiListener listener);

    void getStatus(const std::optional<std::string>& room = std::nullopt);
    void getBoard(const std::optional<std::string>& room = std::nullopt);
    // Words in the order they were found.
    void postAnswers(const std::vector<std::string>& words, const std::optional<std::string>& room = std::nullopt);
    void getResults(const std::optional<std::string>& room = std::nullopt);
    void getRank();

    struct Core;

private:
    void send(const std::string& endpoint, std::string method, const std::string& path,
              const std::optional<std::string>& room, std::string body, bool hedged);

    platform::HttpClient& http_;
    engine::Engine& engine_;
    SessionSection& session_;
    std::string base_url_;
    std::shared_ptr<Core> core_;
};

// The data of each endpoint from its decoded answer; exposed for tests.
wz::Result<nlohmann::json> classic_status_data(const nlohmann::json& body);
wz::Result<nlohmann::json> classic_board_data(const nlohmann::json& body);
wz::Result<nlohmann::json> classic_answers_data(const nlohmann::json& body);
wz::Result<nlohmann::json> classic_results_data(const nlohmann::json& body);
wz::Result<nlohmann::json> classic_rank_data(const nlohmann::json& body);

}  // namespace wz::app
