/*
 * Counts a stage down and reports when it is over. setTime() drops the running ticker and blink,
 * stores the end moment and starts a new ticker; each tick() works out the time left from end_
 * again, redraws the text and, at zero, stops the ticker before calling the listener. fade_
 * changes the opacity of the whole node and the blink that of the text inside it, so neither
 * overwrites the other.
 */
#include "client/app/controls/classic/timer.h"

#include <cmath>
#include <numbers>

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/text.h"

namespace wz::app::classic {

std::string format_clock(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t s = seconds % 60;
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

Timer& Timer::create(engine::Engine& engine, engine::Group& parent) { return parent.add<Timer>(engine); }

Timer::Timer(engine::Engine& engine) : engine_(engine) {
    set_name("timer");
    const auto& style = skin().classicGame.textTimer;
    text_ = &add<engine::Text>(format_clock(0), style.getFont(), kFontSize);
    text_->set_color(style.getTextColor()).set_align(engine::TextAlign::right);
    text_->set_anchor(1, 0).set_name("timerText");
    set_alpha(0);
}

std::int64_t Timer::now() const {
    return engine_.clock().wall_seconds();
}

void Timer::setListener(std::function<void(Stage)> listener) { listener_ = std::move(listener); }

void Timer::setTime(Stage stage, std::int64_t seconds) {
    cancel();
    stop_blink();
    stage_ = stage;
    // Readings are whole seconds: with 60 seconds set at reading 1000, end_ is 1061 and the stage
    // is over once the reading gets there.
    end_ = now() + 1 + seconds;
    showTime(seconds);
    if (stage == Stage::game) {
        text_->set_color(skin().classicGame.textTimer.getTextColor());
        fade_.to(engine_, *this, 1);
    }
    ticker_ = engine_.every(kTickMs, [this](int) { tick(); }, lifetime());
}

std::int64_t Timer::getTime() const { return end_ - now(); }

void Timer::showTime(std::int64_t seconds) { text_->set_text(format_clock(seconds)); }

// Changes the opacity only: the ticker goes on and the listener is still called at the end.
void Timer::hide() { fade_.to(engine_, *this, 0); }

void Timer::cancel() {
    if (ticker_) engine_.cancel(ticker_);
    ticker_ = {};
}

void Timer::tick() {
    std::int64_t remaining = getTime();
    const bool game = stage_ == Stage::game;
    if (remaining <= kBlinkFrom && game && !blinking()) start_blink();
    if (remaining <= 0) {
        // Stopped before the listener runs, because a setTime() made from the listener stores a
        // new ticker that must survive.
        cancel();
        if (game) stop_blink();
        remaining = 0;
        showTime(remaining);
        // The listener may start the next stage (or replace itself): it gets
        // its own copies of both.
        const Stage ended = stage_;
        if (auto listener = listener_) listener(ended);
        return;
    }
    showTime(remaining);
}

void Timer::start_blink() {
    text_->set_color(skin().classicGame.textTimer.blink.getTextColor());
    engine::Engine& e = engine_;
    const std::int64_t start = e.now_ms();
    // Full opacity at the start of each period, fully faded in its middle.
    blink_ = e.on_frame(
        [this, start](const engine::FrameTime& t) {
            // 500 ms into a period the phase is 0.25 and the opacity 0.5; at 1000 ms the opacity
            // is 0.
            const double phase = static_cast<double>((t.now_ms - start) % kBlinkPeriodMs) / kBlinkPeriodMs;
            text_->set_alpha(0.5 + 0.5 * std::cos(2 * std::numbers::pi * phase));
        },
        text_->lifetime());
}

void Timer::stop_blink() {
    if (blink_) engine_.remove_frame_listener(blink_);
    blink_ = {};
    // The blink can be stopped mid-fade, so full opacity is put back here; the colour stays until
    // the next game stage.
    text_->set_alpha(1);
}

}  // namespace wz::app::classic
