/*
 * Runs the clock of a Mini Four round and keeps the score shown inside it. start sets the time and
 * a repeating tick; each tick redraws the arc for the time left, until the limit is passed and the
 * timeout callback runs. Scoring is separate: incrementResult counts a word and adds its points,
 * and that count also decides when start shortens the limit.
 */
#include "client/app/controls/miniFour/timer.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/text.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app::miniFour {
namespace {

constexpr double kOutline = 2, kArcWidth = 5;
constexpr std::int64_t kMaxScore = std::numeric_limits<std::int64_t>::max();

}  // namespace

// Growth is 4.5 percent a word, rounded down: words 1 to 16 give 1 point each, word 17 gives 2
// (1.045 to the 16th is about 2.02). The limit is tested while the value is still a double,
// because converting one too large for the integer is undefined.
std::int64_t points_for_word(std::int64_t n) {
    const double points = std::floor(std::pow(1.045, static_cast<double>(n - 1)));
    // Past about word 990 the points outgrow the score's type; the score then stays at its maximum.
    return points >= static_cast<double>(kMaxScore) ? kMaxScore : static_cast<std::int64_t>(points);
}

Timer& Timer::create(engine::Engine& engine, engine::Group& parent, double x, double y,
                     std::function<void()> on_timeout) {
    return parent.add<Timer>(engine, x, y, std::move(on_timeout));
}

Timer::Timer(engine::Engine& engine, double x, double y, std::function<void()> on_timeout)
    : engine_(engine), on_timeout_(std::move(on_timeout)) {
    set_name("timer");
    set_position(x, y);
    const auto& style = skin().fourGame.timer;

    auto& ring = add<engine::Circle>(kRadius);
    ring.set_fill(engine::Fill::none()).set_stroke(kOutline, style.getColor1());
    ring.set_name("timerRing");

    auto& caption = add<engine::Text>("Twój wynik:", style.getFont1(), 20);
    caption.set_color(style.getTextColor1());
    caption.set_position(0, -15).set_name("timerCaption");

    score_ = &add<engine::Text>("0", style.getFont2(), 36);
    score_->set_color(style.getTextColor2());
    score_->set_position(0, 20).set_name("timerScore");

    arc_ = &add<engine::Line>(std::vector<engine::Point>{}, kArcWidth, style.getColor2());
    arc_->set_name("timerArc");
}

void Timer::start() {
    // Stops a tick left from an earlier start, so two never run at once.
    destroy();
    if (currentTimeLimit > kMinLimitMs && wordsCount % 10 == 0) currentTimeLimit -= kLimitStepMs;
    engine::Engine& e = engine_;
    startTime = e.now_ms();
    draw_arc(1);
    tick_ = e.every(kTickMs, [this](int) { tick(); }, lifetime());
}

void Timer::tick() {
    engine::Engine& e = engine_;
    const std::int64_t elapsed = e.now_ms() - startTime;
    // At exactly the limit the arc is drawn with no length, and the timeout comes on a later tick.
    if (elapsed > currentTimeLimit) {
        // Stopped before the callback, so a callback that calls start again keeps its new tick.
        destroy();
        arc_->set_points({});
        if (on_timeout_) on_timeout_();
        return;
    }
    draw_arc(static_cast<double>(currentTimeLimit - elapsed) / static_cast<double>(currentTimeLimit));
}

void Timer::draw_arc(double fraction) {
    // From the top of the circle, counter-clockwise on screen (y grows downwards).
    std::vector<engine::Point> points;
    // One point more than segments, as both ends of the arc are included.
    points.reserve(kArcSegments + 1);
    const double sweep = fraction * 2 * std::numbers::pi;
    for (int i = 0; i <= kArcSegments; ++i) {
        // With a quarter of the time left the angle runs from 90 to 180 degrees, from the top of
        // the ring to its left side.
        const double a = std::numbers::pi / 2 + sweep * i / kArcSegments;
        points.push_back({kRadius * std::cos(a), -kRadius * std::sin(a)});
    }
    arc_->set_points(std::move(points));
}

void Timer::incrementResult() {
    ++wordsCount;
    const std::int64_t points = points_for_word(wordsCount);
    // Compared by subtraction, since adding first could overflow.
    result = points > kMaxScore - result ? kMaxScore : result + points;
    show_score();
}

void Timer::resetResult() {
    wordsCount = 0;
    result = 0;
    // Undoes the shortening made by earlier starts.
    currentTimeLimit = timeLimit;
    show_score();
}

void Timer::show_score() { score_->set_text(formatBigNumber(result)); }

// Stops only the ticking; the score, the limit and the arc as last drawn remain.
void Timer::destroy() {
    engine_.cancel(tick_);
    tick_ = {};
}

bool Timer::running() const { return engine_.timers().active(tick_); }

}  // namespace wz::app::miniFour
