#include "client/app/scenes/classic/game.h"

#include "client/app/api/api.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/round/roundRules.h"

namespace wz::app::classic {

std::optional<std::string> classicRoom() {
    Settings& s = settings();
    if (!s.classic.getBool("classic_is_private").value_or(false)) return std::nullopt;
    auto code = s.classic.getString("classic_private_id");
    if (!code || code->empty()) return std::nullopt;
    return code;
}

GameScene::GameScene() : RoundScene(Look{.tileValues = false, .pointsTotal = true}) {}
GameScene::~GameScene() = default;

void GameScene::createModeClient() {
    room_ = classicRoom();
    client_ = api::getClassicApi();
    if (client_) client_->setEventListener([this](const ClassicEvent& e) { onClassicEvent(e); });
}

void GameScene::onClassicEvent(const ClassicEvent& event) {
    if (!event.succeeded()) return fail(event);
    if (auto* board = event.as<ClassicBoard>())
        onBoard(*board);
    else if (auto* answers = event.as<RoundAnswers>())
        onAnswers(*answers);
    else if (auto* results = event.as<RoundResults>())
        onResults(*results);
}

void GameScene::dropModeClient() { client_.reset(); }

void GameScene::requestBoard() {
    if (client_) client_->getBoard(room_);
}

void GameScene::sendAnswers(const std::vector<std::string>& words) {
    if (client_) client_->postAnswers(words, room_);
}

void GameScene::requestResults() {
    if (client_) client_->getResults(room_);
}

std::optional<long long> GameScene::judge(const nlohmann::json& digests, const std::string& word) const {
    return round::judgeClassicWord(digests, word);
}

void GameScene::onShown() { analytics().logScene("Game - Classic"); }

void register_game(engine::SceneManager& scenes) {
    scenes.register_scene(kGameScene, [] { return std::make_unique<GameScene>(); });
}

}  // namespace wz::app::classic
