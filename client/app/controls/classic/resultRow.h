#pragma once
// `resultRow`: one bar of the round results and of the rankings (Classic
// and royale), from the clients' decoded rows; the lists differ only in what
// a row shows (RowLook).
#include <cstdint>
#include <optional>
#include <string>

#include "client/app/api/roundData.h"
#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::classic {

// 22 characters (UTF-8) are shown whole, longer names as their first 20 and
// "...".
std::string short_name(const std::string& name);

// The whole number a row's points show (a server may send 12.0).
std::int64_t whole_points(double points);

using RowData = ScoreRow;

enum class RowStyle { plain, even, own };
RowStyle row_style(std::int64_t place, bool own);

// What a list's rows show besides place, avatar, name and points. With the
// longest word the name sits in the bar's upper half, on one line; without
// it the name is centred and wraps at 146 points. Either way it keeps clear
// of the points.
struct RowLook {
    bool longest = false;
    std::string (*points)(double) = nullptr;  // the points' text; the whole number when unset
};

class ResultRow : public engine::Group {
public:
    static constexpr double kWidth = 295, kHeight = 50, kPitch = 55;
    static constexpr double kPlaceX = 22, kAvatarX = 69, kAvatarSize = 50, kNameX = 102;
    static constexpr double kNameWidth = 146, kNameGap = 6, kMinNameRoom = 40, kPointsX = 286;

    ResultRow(engine::Engine& engine, const RowData& row, bool own, const RowLook& look);
    std::string_view type_name() const override { return "resultRow"; }

    RowStyle style() const { return style_; }
    const engine::RoundedRect& bar() const { return *bar_; }
    const engine::Text& place_text() const { return *place_; }
    const engine::Text& name_text() const { return *name_; }
    const engine::Text& points_text() const { return *points_; }
    // Only in rows that show the longest word.
    const engine::Text* longest_text() const { return longest_; }

private:
    RowStyle style_;
    engine::RoundedRect* bar_ = nullptr;
    engine::Text* place_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* points_ = nullptr;
    engine::Text* longest_ = nullptr;
};

}  // namespace wz::app::classic
