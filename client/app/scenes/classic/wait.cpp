/*
 * Shows a countdown to the next round and moves to the game scene at its end. create() picks an
 * API client by the stored mode, and each full show or resume then runs the same chain: token
 * check, status request, countdown from the time the status gives. A ticker compares the wall
 * clock with end_, so a late or skipped tick does not shift the end. Suspending, hiding or leaving
 * stops the ticker, and a resume asks the server again instead of counting on from the old end_.
 */
#include "client/app/scenes/classic/wait.h"

#include "client/app/appServices.h"
#include "client/app/api/api.h"
#include "client/app/controls/background.h"
#include "client/app/controls/classic/timer.h"
#include "client/app/controls/popupApiError.h"
#include "client/app/helpers/analytics.h"
#include "client/app/helpers/navigation.h"
#include "client/app/helpers/settings.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/app/scenes/classic/game.h"
#include "client/app/scenes/round/roundRules.h"
#include "client/app/scenes/sceneIds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::classic {

namespace {

constexpr double kBoxWidth = 272, kBoxPadding = 16;
constexpr double kTitleSize = 20, kCountdownSize = 60;
constexpr double kButtonWidth = 248, kButtonHeight = 56, kButtonLabelSize = 24;
constexpr double kTitleHeight = 28, kCountdownHeight = 76;

}  // namespace

WaitScene::WaitScene() = default;
WaitScene::~WaitScene() = default;

void WaitScene::create(const engine::SceneParams&) {
    mode_ = settings().getString("global_game_mode").value_or("");
    account_ = api::getAccountApi();
    account_->setEventListener([this](const ApiEvent& e) { on_account_event(e); });
    // At most one of royale_ and classic_ gets a client here, and on_account_event() uses
    // whichever is set. Modes other than royale, an unset one included, take the classic client
    // together with room_.
    if (mode_ == "royale") {
        royale_ = api::getRoyaleApi();
        if (royale_)
            royale_->setEventListener([this](const RoyaleEvent& e) {
                if (e.id == RoyaleEndpoint::status) onStatus(e, e.as<ServerStatus>());
            });
    } else {
        room_ = classic_room();
        classic_ = api::getClassicApi();
        if (classic_)
            classic_->setEventListener([this](const ClassicEvent& e) {
                if (e.id == ClassicEndpoint::status) onStatus(e, e.as<ServerStatus>());
            });
    }

    view().add<Background>();
    // Adds up to 16 * 3 + 28 + 76 + 56 = 208 points, the three paddings being above the title,
    // above the button and below it.
    const double box_height = kBoxPadding * 3 + kTitleHeight + kCountdownHeight + kButtonHeight;
    auto& box = view().add<engine::RoundedRect>(kBoxWidth, box_height, skin().default_.group.getRadius());
    box.set_fill(skin().default_.group.getFill());
    box.set_position(engine::kContentWidth / 2, engine::kContentHeight / 2).set_name("box");
    const double top = engine::kContentHeight / 2 - box_height / 2 + kBoxPadding;

    const auto& text1 = skin().default_.text1;
    auto& title = view().add<engine::Text>("Oczekiwanie na nową rundę", text1.getFont(), kTitleSize);
    title.set_color(text1.getTextColor());
    title.set_position(engine::kContentWidth / 2, top + kTitleHeight / 2).set_name("title");

    const auto& text2 = skin().default_.text2;
    countdown_ = &view().add<engine::Text>("", text2.getFont(), kCountdownSize);
    countdown_->set_color(text2.getTextColor());
    countdown_->set_position(engine::kContentWidth / 2, top + kTitleHeight + kCountdownHeight / 2);
    countdown_->set_name("countdown");

    const auto& style = skin().default_.button1;
    button_ = &view().add<engine::Group>();
    button_->set_position(engine::kContentWidth / 2,
                          top + kTitleHeight + kCountdownHeight + kBoxPadding + kButtonHeight / 2);
    button_->set_name("playNow");
    auto& face = button_->add<engine::RoundedRect>(kButtonWidth, kButtonHeight, style.getRadius());
    face.set_fill(style.getFill());
    auto& label = button_->add<engine::Text>("GRAJ TERAZ", style.getFont(), kButtonLabelSize);
    label.set_color(style.getTextColor());
    button_->on_tap([this](engine::TapEvent&) {
        // The button is only faded out, not removed, so a tap on it must be ignored while
        // button_shown_ is false.
        if (button_shown_) play_now();
        return true;
    });
    hide_countdown();

    add_close_button(view(), [&e = engine()] { return_to_lobby(e); });
}

void WaitScene::show(engine::Phase phase, const engine::SceneParams&) {
    if (phase != engine::Phase::did) return;
    // What an earlier countdown left on the screen must not show until the new status arrives.
    hide_countdown();
    analytics().logScene("Waiting room Classic");
    check_token();
}

void WaitScene::hide(engine::Phase phase) {
    if (phase == engine::Phase::did) stop_ticker();
}

void WaitScene::destroy() {
    stop_ticker();
    // Answers still on their way find no listener and no client.
    account_->setEventListener({});
    account_.reset();
    classic_.reset();
    royale_.reset();
}

bool WaitScene::on_back_button() {
    close_to_lobby(engine());
    return true;
}

void WaitScene::on_suspend() { stop_ticker(); }

void WaitScene::on_resume() {
    hide_countdown();
    check_token();
}

void WaitScene::check_token() {
    if (account_) account_->verifyToken();
}

void WaitScene::on_account_event(const ApiEvent& event) {
    if (event.isError || event.code != 200) {
        showAuthError(engine(), view(), event, [&e = engine()] { close_to_lobby(e); });
        return;
    }
    if (royale_)
        royale_->getStatus();
    else if (classic_)
        classic_->getStatus(room_);
}

void WaitScene::onStatus(const ApiEvent& event, const ServerStatus* status) {
    if (!status) {
        showGenericError(engine(), view(), event, [&e = engine()] { close_to_lobby(e); });
        return;
    }
    start_countdown(round::secondsLeft(status->timeMs));
}

void WaitScene::start_countdown(long long seconds) {
    // An earlier countdown's ticker has to go first, as its handle is overwritten below.
    stop_ticker();
    // The extra second keeps the room open until just past the reported time. With 50 seconds left
    // at wall second 1000, end_ is 1051: a tick at 1001 shows 50, one at 1007 finds 44 and hides
    // the button, and one at 1051 opens the game.
    end_ = engine().clock().wall_seconds() + 1 + seconds;
    countdown_->set_text(format_clock(seconds));
    countdown_fade_.to(engine(), *countdown_, 1);
    // Below 45 seconds the button stays as hide_countdown() left it, hidden.
    if (seconds >= kPlayNowMinSeconds) set_button_shown(true);
    ticker_ = engine().every(Timer::kTickMs, [this](int) { tick(); }, view().lifetime());
}

void WaitScene::tick() {
    const std::int64_t remaining = end_ - engine().clock().wall_seconds();
    // The flag test starts the fade once instead of on each remaining tick.
    if (remaining < kPlayNowMinSeconds && button_shown_) set_button_shown(false);
    if (remaining <= 0) {
        // Stopped before the scene is replaced, so no further tick can ask for the game a second
        // time.
        stop_ticker();
        countdown_->set_text(format_clock(0));
        replace_scene(engine(), gameScene());
        return;
    }
    countdown_->set_text(format_clock(remaining));
}

void WaitScene::stop_ticker() {
    if (ticker_) engine().cancel(ticker_);
    // An empty handle makes a second call do nothing; hide, suspend and destroy may come here one
    // after the other.
    ticker_ = {};
}

void WaitScene::hide_countdown() {
    countdown_fade_.to(engine(), *countdown_, 0, 0);
    button_shown_ = false;
    button_fade_.to(engine(), *button_, 0, 0);
}

void WaitScene::set_button_shown(bool shown) {
    button_shown_ = shown;
    button_fade_.to(engine(), *button_, shown ? 1 : 0);
}

void WaitScene::play_now() {
    stop_ticker();
    sounds().playGfx("button");
    // Unlike the change at the end of the countdown, this one passes force, as it joins the round
    // already running.
    replace_scene(engine(), gameScene(), engine::SceneParams{{"force", true}});
}

// Must follow the same split as create(): whatever is not royale is Classic.
std::string WaitScene::gameScene() const { return mode_ == "royale" ? royale::kGameScene : kGameScene; }

void register_wait(engine::SceneManager& scenes) {
    scenes.register_scene(kWaitScene, [] { return std::make_unique<WaitScene>(); });
}

}  // namespace wz::app::classic
