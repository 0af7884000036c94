#pragma once
// `rankHeading`: what the Classic and royale ranking screens share: the
// background, the tall layout's logo, the close icon, and a content group
// (below the header band in the tall layout) with a label and its value at
// the top left and at the top right, the values invisible until shown.
#include <functional>
#include <string>

#include "client/engine/node.h"

namespace wz::engine {
class Engine;
class Text;
}

namespace wz::app::classic {

struct RankHeading {
    static constexpr double kValueY = 22, kListY = 64;
    static constexpr double kListX = (320 - 295) / 2.0;
    // Outside the tall layout the right-hand pair makes room for the close icon.
    static constexpr double kCloseRoom = 40, kCloseY = 32;

    engine::Group* content = nullptr;
    engine::Text* left_value = nullptr;   // under "Ranking:", left-aligned
    engine::Text* right_value = nullptr;  // under the right label, right-aligned
};

// onClose runs after the close icon played "button".
RankHeading add_rank_heading(engine::Group& view, const std::string& right_label, std::function<void()> onClose);

// Fades a value (or the icon beside it) in over 500 ms.
void fade_in_value(engine::Engine& engine, engine::Node& node);

}  // namespace wz::app::classic
