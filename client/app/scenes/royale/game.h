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
void install_salt(std::string salt);

class GameScene : public round::RoundScene {
public:
    GameScene();
    ~GameScene() override;

private:
    void create_mode_client() override;
    void drop_mode_client() override;
    void request_board() override;
    void send_answers(const std::vector<std::string>& words) override;
    void request_results() override;
    std::optional<long long> judge(const nlohmann::json& digests, const std::string& word) const override;
    void build_mode_widgets(engine::Group& game, bool tall) override;
    void on_new_word() override;
    void on_play_ended() override;
    void on_answers_shown() override;
    void on_answers_word_tap(const std::string& word) override;
    void on_answers_ended() override;
    void on_royale_event(const RoyaleEvent& event);
    void on_board_joined(const RoyaleBoard& board);
    void on_score_reported(const RoyaleScore& score);
    void on_meaning(const WordMeaning& meaning);
    void on_vote(int vote);

    std::unique_ptr<Royale> client_;
    round::ScoreReportRule reports_;
    LiveInfo* live_ = nullptr;
    WordDef* meaning_ = nullptr;
    BoardRate* vote_ = nullptr;
    Hiscore* best_ = nullptr;  // tall layout only
};

void register_game(engine::SceneManager& scenes);

}  // namespace wz::app::royale
