/*
 * Lays out one bar completely in its constructor, from left to right except for the name: the
 * points text is built first, because its measured width decides how much room the name gets. The
 * colours follow from the row's style, which is fixed at construction.
 */
#include "client/app/controls/classic/resultRow.h"

#include <algorithm>
#include <cmath>

#include "client/app/helpers/image.h"
#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"
#include "common/utf8.h"

namespace wz::app::classic {
namespace {

constexpr std::size_t kWholeNameMax = 22, kShortNameKeep = 20;

std::string whole_text(double points) { return std::to_string(whole_points(points)); }

// One line kept whole: narrowed to the room when it is wider.
void fit_width(engine::Text& text, double room) {
    // Only the horizontal scale changes, so the letters keep their height: a text 200 wide in a
    // room of 146 is scaled to 0.73. The second test keeps a zero width out of the division.
    if (text.width() > room && text.width() > 0) text.set_scale(room / text.width(), 1);
}

}  // namespace

std::string short_name(const std::string& name) {
    // Length is counted in characters, not bytes, so the cut cannot split a multi-byte letter. A
    // name of 23 characters becomes 20 plus the dots.
    if (utf8::length(name) <= kWholeNameMax) return name;
    return utf8::substring(name, 0, kShortNameKeep) + "...";
}

// Halves round away from zero: 12.5 gives 13.
std::int64_t whole_points(double points) { return std::llround(points); }

RowStyle row_style(std::int64_t place, bool own) {
    // Being the own row wins over the shading. The shade follows the place, not the position in
    // the list, so rows with equal places look alike.
    if (own) return RowStyle::own;
    return place % 2 == 0 ? RowStyle::even : RowStyle::plain;
}

ResultRow::ResultRow(engine::Engine& engine, const RowData& row, bool own, const RowLook& look)
    : style_(row_style(row.place, own)) {
    set_name("resultRow");
    const auto& item = skin().classicGame.resultsItem;
    engine::Fill fill = item.getFill();
    engine::Color color = item.getTextColor();
    if (style_ == RowStyle::own) fill = item.me.getFill(), color = item.me.getTextColor();
    if (style_ == RowStyle::even) fill = item.even.getFill(), color = item.even.getTextColor();
    const double mid = kHeight / 2;

    bar_ = &add<engine::RoundedRect>(kWidth, kHeight, item.getRadius());
    bar_->set_fill(fill);
    bar_->set_anchor(0, 0).set_name("bar");

    place_ = &add<engine::Text>(std::to_string(row.place), item.getFont2(), 20);
    place_->set_color(color);
    place_->set_position(kPlaceX, mid).set_name("place");

    if (!row.avatar.empty()) showImageFromUrl(engine, row.avatar, *this, kAvatarX, mid, kAvatarSize, kAvatarSize);

    points_ = &add<engine::Text>(look.points ? look.points(row.points) : whole_text(row.points), item.getFont2(), 30);
    points_->set_color(color);
    points_->set_align(engine::TextAlign::right);
    points_->set_anchor(1, 0.5).set_position(kPointsX, mid).set_name("points");

    // Big points (a week's sum, a bold skin font) leave the name less room
    // than its 146 points; it must not run under them.
    const double room = std::max(kMinNameRoom, std::min(kNameWidth, kPointsX - points_->width() - kNameGap - kNameX));
    // The room works out as 178 minus the width of the points, held between 40 and 146: points 30
    // wide leave the full 146, points 100 wide leave 78.
    name_ = &add<engine::Text>(short_name(row.user), item.getFont1(), 14);
    name_->set_color(color);
    name_->set_align(engine::TextAlign::left);
    if (look.longest) {
        name_->set_anchor(0, 0.5).set_position(kNameX, 18);
        fit_width(*name_, room);
        longest_ = &add<engine::Text>(utf8::upper(row.longest), item.getFont1(), 11);
        longest_->set_color(color);
        longest_->set_align(engine::TextAlign::left);
        longest_->set_anchor(0, 0.5).set_position(kNameX, 32).set_alpha(0.7).set_name("longest");
        fit_width(*longest_, room);
    } else {
        // Without a second line below it, a long name may wrap here instead of being narrowed.
        name_->set_wrap_width(room);
        name_->set_anchor(0, 0.5).set_position(kNameX, mid);
    }
    name_->set_name("user");
}

}  // namespace wz::app::classic
