/*
 * Shows the score and the word count as two right-aligned blocks, one above the other. Each block
 * has its own group and Fade, so it stays invisible until its own setter brings it in, while hide
 * fades out both.
 */
#include "client/app/controls/classic/points.h"

#include <string>

#include "client/app/helpers/skin.h"
#include "client/engine/text.h"

namespace wz::app::classic {

namespace {

// A right-aligned label over its value; returns the value.
engine::Text& add_block(engine::Group& block, const std::string& label, double value_size) {
    const auto& look = skin().classicGame;
    auto& title = block.add<engine::Text>(label, look.textPointsLabel.getFont(), Points::kLabelSize);
    title.set_color(look.textPointsLabel.getTextColor()).set_align(engine::TextAlign::right);
    // Anchored at the right edge, so longer values grow to the left and x = 0 stays the common
    // right margin.
    title.set_anchor(1, 0);
    auto& value = block.add<engine::Text>("0", look.textPoints.getFont(), value_size);
    value.set_color(look.textPoints.getTextColor()).set_align(engine::TextAlign::right);
    value.set_anchor(1, 0).set_y(title.height());
    return value;
}

}  // namespace

Points& Points::create(engine::Engine& engine, engine::Group& parent, bool show_total) {
    return parent.add<Points>(engine, show_total);
}

Points::Points(engine::Engine& engine, bool show_total) : engine_(engine), show_total_(show_total) {
    set_name("points");
    // The longer "points/total" form gets smaller type and a wider gap.
    const double value_size = show_total ? 30 : 36, gap = show_total ? 12 : 6;
    score_ = &add<engine::Group>();
    score_->set_name("pointsScore");
    score_value_ = &add_block(*score_, "Punkty:", value_size);
    words_ = &add<engine::Group>();
    words_->set_name("pointsWords");
    words_value_ = &add_block(*words_, "Słowa:", value_size);
    // Starts below the score's value, whose y already includes the label's height.
    words_->set_y(score_value_->y() + score_value_->height() + gap);
    score_->set_alpha(0);
    words_->set_alpha(0);
    showScore();
}

void Points::setPoints(int points, std::optional<int> total) {
    points_ = points;
    // Only a call with a total fades the score in, even if the total is not displayed. Later calls
    // may leave it out and the last one is kept: with show_total, setPoints(0, 450) and then
    // setPoints(12) gives "12/450".
    if (total) {
        total_ = *total;
        score_fade_.to(engine_, *score_, 1);
    }
    showScore();
}

void Points::showScore() {
    score_value_->set_text(show_total_ ? std::to_string(points_) + "/" + std::to_string(total_)
                                       : std::to_string(points_));
}

void Points::setWords(int found, int all) {
    words_value_->set_text(std::to_string(found) + "/" + std::to_string(all));
    words_fade_.to(engine_, *words_, 1);
}

void Points::hide() {
    score_fade_.to(engine_, *score_, 0);
    words_fade_.to(engine_, *words_, 0);
}

}  // namespace wz::app::classic
