#pragma once
// `timer`: the round's countdown. It keeps the end of the current stage as a
// moment on the wall clock (whole seconds) and recomputes the time left on a
// 100 ms ticker, so a suspension or a jump of the clock is caught up on the
// next tick. The last 10 seconds of the "game" stage blink in the skin's
// blink colour; the other stages never blink.
//
// Origin: the right end of the text's top edge (the text is right-aligned).
// Invisible until the first "game" stage.
#include <cstdint>
#include <functional>
#include <string>

#include "client/app/controls/classic/fade.h"
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Text;
}

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

// Minutes, a colon and two-digit seconds: 1:05, 0:09, 2:59. Below 0 shows
// 0:00. From 180 s on the minutes simply grow (3:00, 12:34, 60:00), so the
// lobby panels can show a long wait the same way.
std::string format_clock(std::int64_t seconds);

// The stages of a round, in their order; none before the first.
enum class Stage { none, game, answers, results };

class Timer : public engine::Group {
public:
    static constexpr double kFontSize = 60;
    static constexpr std::int64_t kTickMs = 100;
    static constexpr std::int64_t kBlinkFrom = 10;       // seconds left in "game"
    static constexpr std::int64_t kBlinkPeriodMs = 2000;  // one blink

    static Timer& create(engine::Engine& engine, engine::Group& parent);
    explicit Timer(engine::Engine& engine);
    std::string_view type_name() const override { return "timer"; }

    // Called with the stage once, at the first tick that finds it over.
    void setListener(std::function<void(Stage stage)> listener);
    // The stage ends at now + 1 + seconds.
    void setTime(Stage stage, std::int64_t seconds);
    // End moment - now in seconds: negative after the end; before any stage
    // started, minus the wall clock's reading (far below any stage's end).
    std::int64_t getTime() const;
    Stage getCurrrentStage() const { return stage_; }
    void showTime(std::int64_t seconds);
    void hide();
    void cancel();

    const engine::Text& label() const { return *text_; }
    bool blinking() const { return static_cast<bool>(blink_); }

private:
    engine::Engine& engine_;
    void tick();
    void start_blink();
    void stop_blink();
    std::int64_t now() const;

    engine::Text* text_;
    std::function<void(Stage)> listener_;
    Stage stage_ = Stage::none;
    std::int64_t end_ = 0;  // wall seconds; 0: no stage yet
    engine::Handle ticker_, blink_;
    Fade fade_;
};

}  // namespace wz::app::classic
