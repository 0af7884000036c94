/*
 * Adds the royale client, the salted word check and the royale widgets to the shared round flow.
 * The base class calls the hooks here at set points of a round, and requests go out through
 * client_. Answers return to on_royale_event(), which passes board, answers and results to the
 * base class and handles score reports and meanings itself. These last two can arrive late, so
 * stage and time are checked before they are shown.
 */
#include "client/app/scenes/royale/game.h"

#include "client/app/api/api.h"
#include "client/app/appServices.h"
#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/classic/words.h"
#include "client/app/controls/royale/boardRate.h"
#include "client/app/controls/royale/hiscore.h"
#include "client/app/controls/royale/liveInfo.h"
#include "client/app/controls/royale/wordDef.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/engine/engine.h"

namespace wz::app::royale {

using nlohmann::json;

namespace {

// The meaning sits right of the word list, between the score and the
// shrunk board; the vote just above that board.
constexpr double kMeaningX = 163, kMeaningY = 228;
constexpr double kVoteX = 252, kVoteY = 374;
// The badge rests 8 points right of the logo (142 wide, centred at 83),
// its bottom on the logo's bottom.
constexpr double kBadgeX = 83 + 142 / 2 + 8, kBadgeBelowSafeTop = 32 + 40 / 2;

const std::string& salt() { return app_services().royale_salt; }

// Avatar unlocks read `high_score`, so it is kept on every layout, whether
// or not the badge is there to show it.
void keep_high_score(double value) {
    auto& royale = settings().royale;
    // A missing value counts as 0 and only a higher one is written: with 120 stored, 95 changes
    // nothing and 130 replaces it.
    if (value > royale.getNumber("high_score").value_or(0)) royale.setValue("high_score", value);
}

}  // namespace

void install_salt(std::string value) { app_services().royale_salt = std::move(value); }

GameScene::GameScene() : RoundScene(Look{.tile_values = true, .points_total = false}) {}
GameScene::~GameScene() = default;

void GameScene::create_mode_client() {
    // A null client is tolerated: the methods that send requests test for it and then do nothing.
    client_ = api::getRoyaleApi();
    if (client_) client_->setEventListener([this](const RoyaleEvent& e) { on_royale_event(e); });
}

void GameScene::drop_mode_client() { client_.reset(); }

void GameScene::request_board() {
    if (client_) client_->getBoard();
}

void GameScene::send_answers(const std::vector<std::string>& words) {
    if (client_) client_->postAnswers(words);
}

void GameScene::request_results() {
    if (client_) client_->getResults();
}

std::optional<long long> GameScene::judge(const json& digests, const std::string& word) const {
    return round::judge_royale_word(digests, word, salt());
}

void GameScene::build_mode_widgets(engine::Group& game, bool tall) {
    live_ = &LiveInfo::create(engine(), game, classic::Board::kY);
    meaning_ = &WordDef::create(engine(), game);
    meaning_->set_position(kMeaningX, kMeaningY);
    vote_ = &BoardRate::create(engine(), game, [this](int vote) { on_vote(vote); });
    vote_->set_position(kVoteX, kVoteY);
    // The badge is placed from the safe area like the logo, so it hangs in the view and not in the
    // game group, which the tall layout shifts. Elsewhere best_ stays null, hence the tests before
    // its use.
    if (tall) best_ = &Hiscore::create(engine(), view(), kBadgeX, screen().safeTop + kBadgeBelowSafeTop);
}

void GameScene::on_royale_event(const RoyaleEvent& event) {
    if (!event.succeeded()) {
        // A meaning or a score report is extra: its failure leaves the round be.
        if (event.id != RoyaleEndpoint::word_meaning && event.id != RoyaleEndpoint::reportScore) fail(event);
        return;
    }
    if (auto* board = event.as<RoyaleBoard>()) {
        // False means the player is being sent to the waiting room; the high score and the report
        // timing then stay untouched.
        if (on_board(*board)) on_board_joined(*board);
    } else if (auto* answers = event.as<RoundAnswers>()) {
        on_answers(*answers);
    } else if (auto* results = event.as<RoundResults>()) {
        on_results(*results);
    } else if (auto* score = event.as<RoyaleScore>()) {
        on_score_reported(*score);
    } else if (auto* meaning = event.as<WordMeaning>()) {
        on_meaning(*meaning);
    }
}

void GameScene::on_board_joined(const RoyaleBoard& board) {
    const int server_best = static_cast<int>(board.highScore);
    keep_high_score(server_best);
    if (best_) best_->show(server_best);
    // Uses the same clock as report_now(): a board joined at 100 000 ms allows the first report
    // after 115 000 ms.
    reports_.board_applied(engine().now_ms());
}

void GameScene::on_new_word() {
    // The client is tested first because report_now() counts a report as sent when it returns
    // true.
    if (client_ && reports_.report_now(engine().now_ms(), timer().getTime())) client_->reportScore(score());
}

// The base class calls this after posting the words, when a trace still in progress has been
// judged, so the score is final.
void GameScene::on_play_ended() {
    keep_high_score(static_cast<double>(score()));
    if (best_) best_->update(static_cast<int>(score()));
    // A round without points does not count as a game played.
    if (score() > 0) settings().royale.incValue("games_count");
}

void GameScene::on_answers_shown() { vote_->show(); }

void GameScene::on_answers_ended() {
    meaning_->hide();
    vote_->hide();
}

void GameScene::on_score_reported(const RoyaleScore& score) {
    // The banner belongs to play; an answer that comes later is dropped.
    if (in_stage(classic::Stage::game) && timer().getTime() > 0) live_->show(score.message);
}

void GameScene::on_meaning(const WordMeaning& meaning) {
    // Without this test a meaning arriving after the stage would reappear once on_answers_ended()
    // has hidden it.
    if (in_stage(classic::Stage::answers) && timer().getTime() >= 1)
        meaning_->show(meaning.word, round::shown_meaning(meaning.meanings));
}

void GameScene::on_answers_word_tap(const std::string& word) {
    if (!client_) return;
    // The previous meaning goes at once, so it does not stand there while the new word's is on its
    // way; if that request fails, the space stays empty.
    meaning_->hide();
    client_->getWordMeaning(word);
}

void GameScene::on_vote(int vote) {
    if (!client_) return;
    // Zero and negative values both count as a vote down.
    if (vote > 0)
        client_->voteUp();
    else
        client_->voteDown();
}

void register_game(engine::SceneManager& scenes) {
    scenes.register_scene(kGameScene, [] { return std::make_unique<GameScene>(); });
}

}  // namespace wz::app::royale
