#pragma once
// `progress`: a static bar 272 x 10 points filled from its left end.
#include "client/engine/node.h"

namespace wz::app {

class Progress : public engine::Group {
public:
    static constexpr double kWidth = 272, kHeight = 10;

    // The percentage is clamped to 0..100.
    explicit Progress(double percent);
    std::string_view type_name() const override { return "progress"; }
    double fill_width() const { return fill_w_; }

private:
    double fill_w_ = 0;
};

}  // namespace wz::app
