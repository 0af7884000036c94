/*
 * Connects the shared round scene to the Classic client. The scene's requests go out through
 * client_ with the room chosen at set-up, and each reply comes back to on_classic_event, which
 * passes it by type to the base class's handlers. Words are judged locally from the digests.
 */
#include "client/app/scenes/classic/game.h"

#include "client/app/api/api.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/round/roundRules.h"

namespace wz::app::classic {

std::optional<std::string> classic_room() {
    Settings& s = settings();
    // An absent flag counts as public, and a leftover code is ignored while the flag is off.
    if (!s.classic.getBool("classic_is_private").value_or(false)) return std::nullopt;
    auto code = s.classic.getString("classic_private_id");
    // Private play without a usable code falls back to the public room, so callers never get an
    // empty code.
    if (!code || code->empty()) return std::nullopt;
    return code;
}

GameScene::GameScene() : RoundScene(Look{.tile_values = false, .points_total = true}) {}
GameScene::~GameScene() = default;

void GameScene::create_mode_client() {
    // Read once, so the board, answers and results requests of this client all name the same room
    // even if the setting changes meanwhile.
    room_ = classic_room();
    client_ = api::getClassicApi();
    if (client_) client_->setEventListener([this](const ClassicEvent& e) { on_classic_event(e); });
}

void GameScene::on_classic_event(const ClassicEvent& event) {
    // Failures leave first, so the type checks below see only successful replies; one of another
    // type is ignored.
    if (!event.succeeded()) return fail(event);
    if (auto* board = event.as<ClassicBoard>())
        on_board(*board);
    else if (auto* answers = event.as<RoundAnswers>())
        on_answers(*answers);
    else if (auto* results = event.as<RoundResults>())
        on_results(*results);
}

void GameScene::drop_mode_client() { client_.reset(); }

void GameScene::request_board() {
    // The client can be null, from the API or after drop_mode_client; the request is then skipped.
    if (client_) client_->getBoard(room_);
}

void GameScene::send_answers(const std::vector<std::string>& words) {
    if (client_) client_->postAnswers(words, room_);
}

void GameScene::request_results() {
    if (client_) client_->getResults(room_);
}

std::optional<long long> GameScene::judge(const nlohmann::json& digests, const std::string& word) const {
    return round::judge_classic_word(digests, word);
}

void GameScene::on_shown() { analytics().logScene("Game - Classic"); }

void register_game(engine::SceneManager& scenes) {
    scenes.register_scene(kGameScene, [] { return std::make_unique<GameScene>(); });
}

}  // namespace wz::app::classic
