#pragma once
// `bestScore`: the crown and the best score over the Mini Four clock. It
// starts with the stored best and climbs with the score of a record game, so
// it may show more than is stored until the game ends.
#include <cstdint>

#include "client/engine/node.h"

namespace wz::engine {
class Image;
class Text;
}  // namespace wz::engine

namespace wz::app::miniFour {

class BestScore : public engine::Group {
public:
    static constexpr double kHeight = 24, kCrownSize = 24, kGap = 8;

    // Centred on the 320-point screen with its top at y.
    static BestScore& create(engine::Group& parent, double y, std::int64_t best);
    BestScore(double y, std::int64_t best);
    std::string_view type_name() const override { return "bestScore"; }

    // Takes the score when it is at least the number shown.
    void offer(std::int64_t score);
    std::int64_t shown() const { return best_; }
    const engine::Text& number() const { return *number_; }

private:
    void layout();

    std::int64_t best_;
    engine::Image* crown_ = nullptr;
    engine::Text* number_ = nullptr;
};

}  // namespace wz::app::miniFour
