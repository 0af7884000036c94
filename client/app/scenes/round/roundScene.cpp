#include "client/app/scenes/round/roundScene.h"

#include "client/app/api/api.h"
#include "client/app/controls/background.h"
#include "client/app/controls/classic/board.h"
#include "client/app/controls/classic/place.h"
#include "client/app/controls/classic/points.h"
#include "client/app/controls/classic/results.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/classic/word.h"
#include "client/app/controls/classic/words.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/controls/popupYesNo.h"
#include "client/app/helpers/android.h"
#include "client/app/helpers/idleTimer.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/sounds.h"
#include "client/app/scenes/round/roundRules.h"
#include "client/app/scenes/sceneIds.h"

namespace wz::app::round {

using nlohmann::json;

namespace {

// The HUD on the 320 x 568 game group.
constexpr double kMargin = 12;
constexpr double kTimerRight = 308, kTimerRightBesideClose = 268;
constexpr double kPointsTop = 84;
constexpr double kWordLabelY = classic::Board::kY - 24;
constexpr double kResultsTop = 92;
constexpr double kCloseYBesideTimer = 32;

long long integer(const json& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_number() ? it->get<long long>() : 0;
}

json field(const json& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() ? *it : json();
}

// Sixteen texts, or nothing.
std::optional<std::vector<std::string>> boardLetters(const json& data) {
    auto it = data.find("letters");
    if (it == data.end() || !it->is_array() || it->size() != 16) return std::nullopt;
    std::vector<std::string> letters;
    for (const auto& l : *it) {
        if (!l.is_string()) return std::nullopt;
        letters.push_back(l.get<std::string>());
    }
    return letters;
}

}  // namespace

RoundScene::RoundScene(Look look) : look_(look) {}
RoundScene::~RoundScene() = default;

void RoundScene::create(const engine::SceneParams&) {
    createModeClient();
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { onAccountEvent(e); });

    view().add<Background>();
    const ScreenLimits& limits = screen();
    const bool tall = isTallLayout(limits);
    auto& game = view().add<engine::Group>();
    game.set_name("game");
    if (tall) game.set_y(limits.safeTop + limits.safeHeight - engine::kContentHeight - getBottomSafeDelta());

    words_ = &classic::Words::create(game);
    words_->set_position(kMargin, kMargin);
    place_ = &classic::Place::create(game);
    place_->set_position(kMargin, kMargin);
    const double timer_right = tall ? kTimerRight : kTimerRightBesideClose;
    timer_ = &classic::Timer::create(game);
    timer_->set_position(timer_right, kMargin);
    timer_->setListener([this](const std::string& stage) { onStageEnd(stage); });
    points_ = &classic::Points::create(game, look_.pointsTotal);
    points_->set_position(timer_right, kPointsTop);
    word_ = &classic::Word::create(game);
    word_->set_position(engine::kContentWidth / 2, kWordLabelY);
    board_ = &classic::Board::create(game, look_.tileValues);
    board_->setBoardEventListener([this](const classic::TraceEvent& e) { onTrace(e); });
    results_ = &classic::Results::create(game);
    results_->set_position(kMargin, kResultsTop);
    buildModeWidgets(game, tall);

    if (tall) addHeaderLogo(view());
    auto& close = addCloseButton(view(), [] { returnToLobby(); });
    if (!tall) close.set_y(kCloseYBesideTimer);

    count_daily_play(settings());

    // Releases outside the tiles' touch cores never reach the board.
    view().on_touch([this](engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled) board_->touchEnd();
        return false;
    });
}

void RoundScene::show(engine::Phase phase, const engine::SceneParams& params) {
    if (phase != engine::Phase::did) return;
    keepAwake(true);
    auto it = params.find("force");
    force_ = it != params.end() && it->is_boolean() && it->get<bool>();
    onShown();
    account_->verifyToken();
}

void RoundScene::hide(engine::Phase phase) {
    if (phase == engine::Phase::did) keepAwake(false);
}

void RoundScene::destroy() {
    timer_->cancel();
    // Answers still on their way find no listener and no client.
    account_->setEventListener({});
    account_.reset();
    dropModeClient();
}

bool RoundScene::on_back_button() {
    askToLeave();
    return true;
}

void RoundScene::on_resume() {
    if (timer_->getTime() <= kResumeGiveUpSeconds) closeToLobby();
}

bool RoundScene::inStage(const char* stage) const { return timer_->getCurrrentStage() == stage; }

void RoundScene::onAccountEvent(const ApiEvent& event) {
    if (event.isError || event.code != 200) {
        showAuthError(view(), event, [] { closeToLobby(); });
        return;
    }
    requestBoard();
}

void RoundScene::onModeEvent(const ApiEvent& event) {
    const bool failed = event.isError || event.code != 200;
    if (failed) {
        if (failureEndsRound(event.endpoint)) fail(event);
        return;
    }
    const bool staged = event.endpoint == "board" || event.endpoint == "answers" || event.endpoint == "results";
    if (!event.data || !event.data->is_object()) {
        if (staged) fail(api_failure(event.endpoint, "Decode failed: no data", ""));
        return;
    }
    if (event.endpoint == "board")
        onBoard(*event.data);
    else if (event.endpoint == "answers")
        onAnswers(*event.data);
    else if (event.endpoint == "results")
        onResults(*event.data);
    else
        onOtherEvent(event.endpoint, *event.data);
}

void RoundScene::onBoard(const json& data) {
    auto letters = boardLetters(data);
    if (!letters) return fail(api_failure("board", "Decode failed at letters: expected 16 texts", ""));
    const long long seconds = secondsLeft(integer(data, "time"));
    if (!joinsRound(seconds, force_)) {
        replaceScene(classic::kWaitScene);
        return;
    }
    score_ = 0;
    digests_ = field(data, "hashs");
    board_->setBoard(*letters);
    timer_->setTime("game", seconds);
    points_->setPoints(0, static_cast<int>(integer(data, "points")));
    words_->show();
    onBoardApplied(data);
}

void RoundScene::onAnswers(const json& data) {
    const json all = field(data, "words");
    points_->setWords(words_->getWordsCount(), all.is_array() ? static_cast<int>(all.size()) : 0);
    timer_->setTime("answers", secondsLeft(integer(data, "time")));
    words_->addAllWords(all.is_array() ? all : json::array());
    onAnswersShown();
}

void RoundScene::onResults(const json& data) {
    timer_->setTime("results", secondsLeft(integer(data, "time")));
    place_->show(static_cast<int>(integer(data, "place")), static_cast<int>(integer(data, "players")));
    const json rows = field(data, "results");
    results_->addResults(rows.is_array() ? rows : json::array(), field(data, "user_id"));
}

void RoundScene::onTrace(const classic::TraceEvent& event) {
    word_->setText(event.value);
    if (event.phase != "ended") {
        sounds().playSelectGfx();
        return;
    }
    word_->setText("");
    const auto points = judge(digests_, event.value);
    if (!points) {
        sounds().playGfx("wrong");
        board_->wrong();
    } else if (words_->hasWord(event.value)) {
        sounds().playGfx("found");
        board_->found();
    } else {
        words_->addWord(event.value);
        score_ += *points;
        points_->setPoints(static_cast<int>(score_));
        sounds().playGfx("good");
        board_->good();
        onNewWord();
    }
}

void RoundScene::onStageEnd(const std::string& stage) {
    if (stage == "game") {
        // Shrinking ends a trace still in progress, which is judged before the words are read.
        board_->resize();
        words_->resize();
        sendAnswers(words_->getWords());
        onPlayEnded();
    } else if (stage == "answers") {
        words_->hide();
        points_->hide();
        board_->hide();
        onAnswersEnded();
        requestResults();
    } else if (stage == "results") {
        timer_->hide();
        place_->hide();
        results_->hide();
        account_->verifyToken();
    }
}

void RoundScene::fail(const ApiEvent& event) { showGenericError(view(), event, [] { closeToLobby(); }); }

void RoundScene::askToLeave() {
    if (exit_question_) return;
    exit_question_ = &PopupYesNo::create(view(), "Wyjście", "Czy na pewno chcesz wyjść z gry?", "TAK", "NIE", true,
                                         [](bool yes) {
                                             if (yes) closeToLobby();
                                         });
}

}  // namespace wz::app::round
