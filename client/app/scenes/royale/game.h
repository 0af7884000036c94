#pragma once
// `royale/game`: Battle Royale rounds on the royale server. Words are
// judged against MD5(word + salt) and score the points the server sent
// with the digest; the running score is reported during play, the personal
// best shows as a badge (tall layout), and in the answers stage a tapped
// word shows its meaning and the board can be voted on.
#include <memory>
#include <string>

#include "client/app/api/royale.h"
#include "client/app/scenes/round/roundRules.h"
#include "client/app/scenes/round/roundScene.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/scene_manager.h"

namespace wz::app::royale {
class BoardRate;
class Hiscore;
class LiveInfo;
class WordDef;
}  // namespace wz::app::royale

namespace wz::app::royale {

// The word salt the royale server digests with (configuration); it is
// never shown, logged or sent.
void installSalt(std::string salt);

class GameScene : public round::RoundScene {
public:
    GameScene();
    ~GameScene() override;

private:
    void createModeClient() override;
    void dropModeClient() override;
    void requestBoard() override;
    void sendAnswers(const std::vector<std::string>& words) override;
    void requestResults() override;
    std::optional<long long> judge(const nlohmann::json& digests, const std::string& word) const override;
    void buildModeWidgets(engine::Group& game, bool tall) override;
    void onNewWord() override;
    void onPlayEnded() override;
    void onAnswersShown() override;
    void onAnswersEnded() override;
    void onRoyaleEvent(const RoyaleEvent& event);
    void onBoardJoined(const RoyaleBoard& board);
    void onScoreReported(const RoyaleScore& score);
    void onMeaning(const WordMeaning& meaning);
    void onWordTap(const std::string& word);
    void onVote(int vote);

    std::unique_ptr<Royale> client_;
    round::ScoreReportRule reports_;
    LiveInfo* live_ = nullptr;
    WordDef* meaning_ = nullptr;
    BoardRate* vote_ = nullptr;
    Hiscore* best_ = nullptr;  // tall layout only
};

void register_game(engine::SceneManager& scenes);

}  // namespace wz::app::royale
