/*
 * Draws a track and lays the fill over it, both once in the constructor.
 */
#include "client/app/controls/progress.h"

#include <algorithm>
#include <cmath>

#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"

namespace wz::app {

Progress::Progress(double percent) {
    const auto& style = skin().default_.progress;
    // std::clamp would pass NaN through, so NaN counts as 0.
    const double p = std::isnan(percent) ? 0 : std::clamp(percent, 0.0, 100.0);
    // Rounded up to a whole point: 1 percent gives 2.72, drawn as 3.
    fill_w_ = std::ceil(kWidth * p / 100);

    auto& track = add<engine::RoundedRect>(kWidth, kHeight, style.getRadius());
    track.set_fill(style.background.getFill());
    track.set_anchor(0, 0);
    track.set_name("progressTrack");
    if (fill_w_ > 0) {
        auto& fill = add<engine::RoundedRect>(fill_w_, kHeight, style.getRadius());
        fill.set_fill(style.progress.getFill());
        fill.set_anchor(0, 0);
        fill.set_name("progressFill");
    }
}

}  // namespace wz::app
