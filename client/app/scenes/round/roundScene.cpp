/*
 * Builds the shared game screen and drives its rounds from two sides: a server answer sets the
 * timer to a stage, and the end of that stage sends the next request. create() must come first,
 * since it makes the clients and widgets that the other methods use unchecked; show() then starts
 * the loop with a token check, whose success asks for the board. Traced words go to the round
 * state, which calls back into the mode's judge(), and the widgets follow its verdict. The end of
 * the results checks the token again, which closes the loop until destroy() cancels the timer and
 * drops the clients.
 */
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
// Outside the tall layout the close icon shares the timer's row, so the timer and the points move
// 40 points left to make room.
constexpr double kTimerRight = 308, kTimerRightBesideClose = 268;
constexpr double kPointsTop = 84;
constexpr double kWordLabelY = classic::Board::kY - 24;
constexpr double kResultsTop = 92;
constexpr double kCloseYBesideTimer = 32;

}  // namespace

// The lambda runs only when a word is traced, after construction, so the virtual judge() reaches
// the mode's override.
RoundScene::RoundScene(Look look)
    : look_(look), state_([this](const json& digests, const std::string& word) { return judge(digests, word); }) {}
RoundScene::~RoundScene() = default;

void RoundScene::create(const engine::SceneParams&) {
    create_mode_client();
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });

    view().add<Background>();
    const ScreenLimits& limits = screen();
    const bool tall = is_tall_layout(limits);
    auto& game = view().add<engine::Group>();
    game.set_name("game");
    // Puts the bottom of the 568-point group at the bottom of the safe area: with safeTop 40,
    // safeHeight 700 and no extra delta, y is 40 + 700 - 568 = 172.
    if (tall) game.set_y(limits.safeTop + limits.safeHeight - engine::kContentHeight - getBottomSafeDelta(engine()));

    words_ = &classic::Words::create(engine(), game);
    words_->set_position(kMargin, kMargin);
    words_->setWordTapListener([this](const classic::ShownWord& w) { on_word_tap(w); });
    place_ = &classic::Place::create(engine(), game);
    place_->set_position(kMargin, kMargin);
    const double timer_right = tall ? kTimerRight : kTimerRightBesideClose;
    timer_ = &classic::Timer::create(engine(), game);
    timer_->set_position(timer_right, kMargin);
    timer_->setListener([this](classic::Stage stage) { on_stage_end(stage); });
    points_ = &classic::Points::create(engine(), game, look_.points_total);
    points_->set_position(timer_right, kPointsTop);
    word_ = &classic::Word::create(game);
    word_->set_position(engine::kContentWidth / 2, kWordLabelY);
    board_ = &classic::Board::create(engine(), game, look_.tile_values);
    board_->setBoardEventListener([this](const classic::TraceEvent& e) { on_trace(e); });
    results_ = &classic::Results::create(engine(), game);
    results_->set_position(kMargin, kResultsTop);
    // Called once the shared widgets exist, so a mode may already use timer(), words() and
    // points() in it.
    build_mode_widgets(game, tall);

    if (tall) add_header_logo(view());
    auto& close = add_close_button(view(), [&e = engine()] { return_to_lobby(e); });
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
    keep_awake(true);
    // A missing or non-boolean "force" counts as false. The flag is set before on_shown() and the
    // token check, because the hook may read it and on_board() picks the joining limit by it.
    auto it = params.find("force");
    force_ = it != params.end() && it->is_boolean() && it->get<bool>();
    on_shown();
    account_->verifyToken();
}

void RoundScene::hide(engine::Phase phase) {
    if (phase == engine::Phase::did) keep_awake(false);
}

void RoundScene::destroy() {
    // The timer goes first: a stage that ended later would call account_, which is null from here
    // on, and the mode's dropped client.
    timer_->cancel();
    // Answers still on their way find no listener and no client.
    account_->setEventListener({});
    account_.reset();
    drop_mode_client();
}

bool RoundScene::on_back_button() {
    ask_to_leave();
    return true;
}

void RoundScene::on_resume() {
    // The time is negative when a stage has run out and no answer has set the next one. At -8 the
    // round is given up, at -7 it goes on; the stage itself is not looked at, so overdue answers
    // or results count too.
    if (timer_->getTime() <= kResumeGiveUpSeconds) close_to_lobby(engine());
}

bool RoundScene::in_stage(classic::Stage stage) const { return timer_->getCurrrentStage() == stage; }

// Reached after the first show and again after each results stage, so this one path asks for the
// first board and for all later ones. Only an answer without an error and with code 200 gets that
// far.
void RoundScene::on_account_event(const ApiEvent& event) {
    if (event.isError || event.code != 200) {
        showAuthError(engine(), view(), event, [&e = engine()] { close_to_lobby(e); });
        return;
    }
    request_board();
}

// The time is tested before anything is touched, so a refused board leaves state and widgets as
// they were. Unforced, 89 001 ms rounds up to 90 and is joined, while 89 000 ms leads to the
// waiting room.
bool RoundScene::on_board(const RoundBoard& board) {
    const long long seconds = secondsLeft(board.timeMs);
    if (!joins_round(seconds, force_)) {
        replace_scene(engine(), classic::kWaitScene);
        return false;
    }
    // Must precede play on the new tiles, or words would be judged against the previous digests
    // and added to the previous score.
    state_.start(board.digests);
    board_->setBoard(board.letters);
    timer_->setTime(classic::Stage::game, seconds);
    points_->setPoints(0, static_cast<int>(board.points));
    words_->show();
    return true;
}

void RoundScene::on_answers(const RoundAnswers& answers) {
    // Found words against all words on the board, for example 12 of 80.
    points_->setWords(static_cast<int>(state_.words().size()), static_cast<int>(answers.words.size()));
    timer_->setTime(classic::Stage::answers, secondsLeft(answers.timeMs));
    std::vector<classic::ShownWord> shown;
    // The server's own found flag wins when it is present; otherwise the word is looked up among
    // those traced in this round.
    for (const auto& a : answers.words) shown.push_back({a.word, a.found.value_or(state_.has(a.word))});
    words_->addAllWords(shown);
    on_answers_shown();
}

void RoundScene::on_results(const RoundResults& results) {
    timer_->setTime(classic::Stage::results, secondsLeft(results.timeMs));
    place_->show(static_cast<int>(results.place), static_cast<int>(results.players()));
    results_->addResults(results.rows, results.userId);
}

void RoundScene::on_trace(const classic::TraceEvent& event) {
    word_->setText(event.value);
    // Until the trace ends, each event only updates the label and plays the selection sound; the
    // judging below happens once per trace.
    if (event.phase != "ended") {
        sounds().playSelectGfx();
        return;
    }
    word_->setText("");
    switch (state_.trace(event.value)) {
        case Verdict::wrong:
            sounds().playGfx("wrong");
            board_->wrong();
            break;
        case Verdict::found:
            sounds().playGfx("found");
            board_->found();
            break;
        case Verdict::good:
            words_->addWord(event.value);
            points_->setPoints(static_cast<int>(state_.score()));
            sounds().playGfx("good");
            board_->good();
            // Comes last so that score() already includes the new word when a mode reports it.
            on_new_word();
            break;
    }
}

void RoundScene::on_word_tap(const classic::ShownWord& word) {
    if (!in_stage(classic::Stage::answers)) return;
    // The list still takes taps while it fades out after the stage's end;
    // the path, cleared then, stays so.
    if (timer_->getTime() > 0) board_->showPath(word.word, word.found);
    // Called even when the time is up, so a mode that shows something for the tap has to check the
    // time itself.
    on_answers_word_tap(word.word);
}

// Puts away what the ended stage showed and sends the request for the next. The next stage does
// not begin here but when its answer arrives and sets the timer, so a slow server leaves the timer
// at or below zero meanwhile.
void RoundScene::on_stage_end(classic::Stage stage) {
    switch (stage) {
        case classic::Stage::game:
            // Shrinking ends a trace still in progress, which is judged before the words are read.
            board_->resize();
            words_->resize();
            send_answers(state_.words());
            on_play_ended();
            break;
        case classic::Stage::answers:
            words_->hide();
            points_->hide();
            board_->clearPath();
            board_->hide();
            on_answers_ended();
            request_results();
            break;
        case classic::Stage::results:
            timer_->hide();
            place_->hide();
            results_->hide();
            // Success leads through on_account_event() to request_board(), which opens the next
            // round.
            account_->verifyToken();
            break;
        case classic::Stage::none:
            break;
    }
}

// The scene closes from the dialog's callback, not here. The callback holds only the engine, so it
// does not depend on this scene.
void RoundScene::fail(const ApiEvent& event) {
    showGenericError(engine(), view(), event, [&e = engine()] { close_to_lobby(e); });
}

void RoundScene::ask_to_leave() {
    // While a question is open, further presses of the back key are ignored, so dialogs do not
    // pile up. The timer is not stopped, and the round runs on behind the question.
    if (exit_question_) return;
    exit_question_ = &PopupYesNo::create(engine(), view(), "Wyjście", "Czy na pewno chcesz wyjść z gry?", "TAK", "NIE",
                                         true, [&e = engine()](bool yes) {
                                             if (yes) close_to_lobby(e);
                                         });
}

}  // namespace wz::app::round
