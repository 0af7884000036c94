#pragma once
// `timer`: the Mini Four clock. It holds the score and the time limit of the
// running board, which shrinks by 1000 ms every tenth word down to 5000 ms,
// and draws the time left as an arc on its circle.
//
// Elapsed time is read from the engine's monotonic clock at every 100 ms
// tick, never counted in ticks, so a late tick cannot lengthen a board.
#include <cstdint>
#include <functional>

#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Line;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::miniFour {

// What the n-th word of a game scores: the whole part of 1.045^(n - 1).
std::int64_t points_for_word(std::int64_t n);

class Timer : public engine::Group {
public:
    static constexpr double kRadius = 60;
    static constexpr std::int64_t kTickMs = 100, kMinLimitMs = 5000, kLimitStepMs = 1000;
    static constexpr int kArcSegments = 100;

    // The clock centred on (x, y); on_timeout runs once when a board's time is over.
    static Timer& create(engine::Engine& engine, engine::Group& parent, double x, double y,
                         std::function<void()> on_timeout);
    Timer(engine::Engine& engine, double x, double y, std::function<void()> on_timeout);
    std::string_view type_name() const override { return "timer"; }

    // Starts the current board's time, first lowering the limit at every
    // tenth word (0 included) while it is above 5000 ms.
    void start();
    void incrementResult();
    std::int64_t getResult() const { return result; }
    // Back to a fresh game's score and limit; a running tick goes on.
    void resetResult();
    void destroy();
    bool running() const;

    std::int64_t wordsCount = 0;
    std::int64_t result = 0;
    std::int64_t timeLimit = 15000;
    std::int64_t currentTimeLimit = 15000;
    std::int64_t startTime = 0;  // monotonic ms

    const engine::Text& score() const { return *score_; }
    const engine::Line& arc() const { return *arc_; }

private:
    engine::Engine& engine_;
    void tick();
    void draw_arc(double fraction);
    void show_score();

    std::function<void()> on_timeout_;
    engine::Text* score_ = nullptr;
    engine::Line* arc_ = nullptr;
    engine::Handle tick_;
};

}  // namespace wz::app::miniFour
