/*
 * Builds the shared top part of a ranking screen in one call. The returned struct only points into
 * nodes that belong to the view, so its pointers are good for as long as the view keeps those
 * nodes. Both values start without text and fully transparent; a value shows once it has been
 * given text and passed to fade_in_value.
 */
#include "client/app/controls/classic/rankHeading.h"

#include "client/app/appServices.h"
#include "client/app/controls/background.h"
#include "client/app/helpers/screen.h"
#include "client/app/helpers/skin.h"
#include "client/engine/engine.h"
#include "client/engine/text.h"

namespace wz::app::classic {
namespace {

constexpr double kLabelSize = 20, kValueSize = 30;
constexpr std::int64_t kFadeMs = 500;

// The anchor picks the edge that x refers to: 0 puts the text's left edge at x, 1 its right edge,
// so a right-hand text grows leftwards.
engine::Text& add_label(engine::Group& parent, const std::string& text, double x, double anchor_x,
                       engine::TextAlign align) {
    const auto& style = skin().classicGame.textPointsLabel;
    auto& label = parent.add<engine::Text>(text, style.getFont(), kLabelSize);
    label.set_color(style.getTextColor());
    label.set_align(align);
    label.set_anchor(anchor_x, 0).set_position(x, 0);
    return label;
}

engine::Text& add_value(engine::Group& parent, double x, double anchor_x, engine::TextAlign align) {
    const auto& style = skin().classicGame.textPoints;
    auto& value = parent.add<engine::Text>("", style.getFont(), kValueSize);
    value.set_color(style.getTextColor());
    value.set_align(align);
    value.set_anchor(anchor_x, 0).set_position(x, RankHeading::kValueY).set_alpha(0);
    return value;
}

}  // namespace

RankHeading add_rank_heading(engine::Group& view, const std::string& right_label, std::function<void()> onClose) {
    const ScreenLimits& limits = screen();
    const bool tall = is_tall_layout(limits);
    view.add<Background>();
    if (tall) add_header_logo(view);
    auto& close = add_close_button(view, std::move(onClose));
    if (!tall) close.set_y(RankHeading::kCloseY);

    RankHeading h;
    h.content = &view.add<engine::Group>();
    // Only y is shifted, so limits.minX and limits.maxX can be used unchanged inside the content
    // group.
    h.content->set_position(0, content_top(limits)).set_name("content");
    // With a maxX of 320, the right-hand texts end at 320 in the tall layout and at 280 otherwise.
    const double right = tall ? limits.maxX : limits.maxX - RankHeading::kCloseRoom;
    add_label(*h.content, "Ranking:", limits.minX, 0, engine::TextAlign::left).set_name("rankingLabel");
    h.left_value = &add_value(*h.content, limits.minX, 0, engine::TextAlign::left);
    h.left_value->set_name("rankingValue");
    add_label(*h.content, right_label, right, 1, engine::TextAlign::right).set_name("rightLabel");
    h.right_value = &add_value(*h.content, right, 1, engine::TextAlign::right);
    h.right_value->set_name("rightValue");
    // The close icon stays above the content, which may reach under it.
    view.to_front(close);
    return h;
}

void fade_in_value(engine::Engine& engine, engine::Node& node) {
    engine.tween(node, engine::TweenTargets().fade_to(1), engine::TweenOptions::over(kFadeMs));
}

}  // namespace wz::app::classic
