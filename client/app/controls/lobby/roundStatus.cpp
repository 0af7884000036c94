/*
 * Runs the cycle of a server panel: check the account, ask for the round's status, count down, and
 * start again when the round is over. resume starts it after a delay; the answers pass through
 * on_auth and on_status, tick drives the countdown, and round_over goes back to the account check.
 * end_ holds the round's end in wall seconds, and 0 means that no countdown runs. The methods test
 * destroyed_ and root_ because answers can arrive after the panel is gone.
 */
#include "client/app/controls/lobby/roundStatus.h"

#include <algorithm>
#include <cmath>

#include "client/app/appServices.h"
#include "client/app/api/accountTypes.h"
#include "client/app/api/api.h"
#include "client/app/controls/lobby/headerAndValue.h"
#include "client/app/controls/lobby/playersAndTime.h"
#include "client/app/controls/lobby/rankButton.h"
#include "client/app/controls/loader.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/settings.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/engine.h"
#include "client/engine/text.h"

namespace wz::app::lobby {
namespace {

// Both must hold: an answer with another code counts as failed even without the error flag.
bool succeeded(const ApiEvent& e) { return !e.isError && e.code == 200; }

}  // namespace

RoundStatus::RoundStatus(engine::Engine& engine, engine::Group& group, double width, engine::Group& dialogs,
                         Setup setup)
    : engine_(engine), setup_(std::move(setup)), dialogs_(dialogs) {
    auto& root = group.add<engine::Group>();
    root.set_name("roundStatus");
    // A reference that can be tested, since the tree may remove the root before this object ends.
    root_ = engine::NodeRef<engine::Group>(root);

    // First, so it stays behind the items.
    loader_ = &Loader::create(engine_, root, width / 2, 0);

    display_ = &PlayersAndTime::create(engine_, root, width);
    const double top = display_->players().header().height() + display_->players().value().height() + kGap;
    auto& rank = RankButton::create(engine_, root, [this] { open_rank(); });
    rank.set_position(kRankLeft, top);
    auto& play_area = root.add<engine::Group>();
    play_area.set_name("play");
    play_area.set_position(kPlayLeft, top);
    const double play_height = setup_.add_play ? setup_.add_play(play_area, width - kPlayMargin) : 0;
    // The middle of the whole panel: with top at 50 and a play part 90 high, (50 + 90) / 2 = 70. A
    // play part lower than the rank button counts as the button's height.
    loader_->set_y((top + std::max(play_height, RankButton::kSize)) / 2);

    items_ = {display_, &rank, &play_area};
    // fades_[i] belongs to items_[i], so both lists must keep the same length and order.
    fades_.resize(items_.size());
    for (engine::Node* item : items_) item->set_alpha(0);
    connect();
}

RoundStatus::~RoundStatus() { destroy(); }

// The old account object loses its listener before a new one is fetched, so a late answer from it
// does not reach on_auth.
void RoundStatus::connect() {
    if (account_) account_->setEventListener({});
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_auth(e); });
    if (setup_.connect) setup_.connect([this](const ApiEvent& e, const ServerStatus* status) { on_status(e, status); });
}

std::int64_t RoundStatus::now() const {
    return engine_.clock().wall_seconds();
}

void RoundStatus::resume() {
    if (destroyed_ || !root_) return;
    // A resume without a pause in between must not leave two cycles running.
    pause();
    if (setup_.on_resume) setup_.on_resume();
    loader_->show();
    resume_delay_ = engine_.after(kResumeDelayMs, [this] {
        // The timer has fired, so its handle is dropped and cancel_timers has nothing old to
        // cancel.
        resume_delay_ = {};
        account_->verifyToken();
    }, root_->lifetime());
}

void RoundStatus::cancel_timers() {
    // Both belong to the root: once it is gone (with its engine), so are they.
    if (root_) {
        engine_.cancel(ticker_);
        engine_.cancel(resume_delay_);
    }
    ticker_ = resume_delay_ = {};
}

void RoundStatus::pause() {
    if (destroyed_) return;
    cancel_timers();
    // With end_ at 0, the first status after the next resume starts a new countdown.
    end_ = 0;
    last_poll_ = 0;
    if (root_) loader_->hide();
    connect();
}

// May be called more than once; the destructor calls it too. Listeners go first, so no answer
// comes in while the nodes are taken down.
void RoundStatus::destroy() {
    if (destroyed_) return;
    cancel_timers();
    end_ = 0;
    destroyed_ = true;
    if (account_) account_->setEventListener({});
    account_.reset();
    if (setup_.connect) setup_.connect({});
    if (auto* root = root_.get()) {
        loader_->destroy();
        for (auto& fade : fades_) fade.stop(engine_);
        // Skipped when the root is already detached or on its way out.
        if (root->parent() && !root->removing()) root->engine::Node::remove();
    }
    root_ = {};
    loader_ = nullptr;
    display_ = nullptr;
    items_.clear();
}

void RoundStatus::on_auth(const ApiEvent& event) {
    if (destroyed_ || !root_) return;
    if (!succeeded(event)) {
        status_failed(event);
        return;
    }
    ask_status();
}

void RoundStatus::ask_status() {
    // False means the request could not be made; the failure then takes the same path as a failed
    // answer, with a null status.
    if (setup_.ask_status && setup_.ask_status()) return;
    on_status(api_failure("status", "Network error", "no game-server client"), nullptr);
}

// While a countdown runs, a failed poll leaves the values on screen and the clock going; only the
// popup appears, if the dialogs group still exists.
void RoundStatus::status_failed(const ApiEvent& event) {
    if (end_ == 0) {
        // Values of an earlier round would read as current.
        loader_->hide();
        fade_items(0, 0);
    }
    if (auto* dialogs = dialogs_.get()) {
        if (event.endpoint == "auth") showAuthError(engine_, *dialogs, event);
        else showGenericError(engine_, *dialogs, event);
    }
}

void RoundStatus::on_status(const ApiEvent& event, const ServerStatus* status) {
    if (destroyed_ || !root_) return;
    if (!status) {
        status_failed(event);
        return;
    }
    const double time_ms = static_cast<double>(status->timeMs);
    players_ = status->players;
    grace_ = time_ms == 0 ? kGraceAfterZero : kGrace;
    display_->updatePlayers(players_);
    // An answer to a poll refreshes the players and the grace but does not move the end of a
    // running countdown.
    if (end_ > 0) return;

    // Whole seconds, rounded up: the countdown never ends before the server's round.
    end_ = now() + static_cast<std::int64_t>(std::ceil(time_ms / 1000));
    loader_->hide();
    display_->updateTime(end_);
    fade_items(1, classic::kFadeMs);
    ticker_ = engine_.every(kTickMs, [this](int) { tick(); }, root_->lifetime());
}

void RoundStatus::tick() {
    const std::int64_t left = end_ - now();
    // The round ends only once the grace is exceeded: with a grace of 2, left may reach -2 and the
    // cycle restarts at -3.
    if (left < -grace_) {
        round_over();
        return;
    }
    display_->updateTime(end_);
    // Polls fall on whole multiples of kPollEvery, and last_poll_ stops a second request when two
    // ticks see the same second. With 10 as the interval, they would come at 30, 20 and 10, and
    // none at 0.
    if (left >= kPollEvery && left != last_poll_ && left % kPollEvery == 0) {
        last_poll_ = left;
        ask_status();
    }
}

void RoundStatus::round_over() {
    cancel_timers();
    end_ = 0;
    last_poll_ = 0;
    fade_items(0, classic::kFadeMs);
    loader_->show();
    // A refresh still on its way would otherwise be taken for the next round's status.
    connect();
    // Must follow connect, which puts the listener on the account object used here.
    account_->verifyToken();
}

void RoundStatus::fade_items(double alpha, std::int64_t ms) {
    for (std::size_t i = 0; i < items_.size(); ++i) fades_[i].to(engine_, *items_[i], alpha, ms);
}

void RoundStatus::open_rank() const {
    // A device account is sent to the login scene instead of the ranking. Otherwise the mode picks
    // the scene: "classic" opens "classic/rank".
    if (settings().session.getAccountType() == accountTypes::device) open_scene(engine_, kLoginScene);
    else open_scene(engine_, setup_.mode + "/rank");
}

}  // namespace wz::app::lobby
