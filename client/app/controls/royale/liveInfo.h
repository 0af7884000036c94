#pragma once
// `liveInfo`: the banner that shows the server's answer to a score report:
// it pops up just above the board, stays a second, slides off to the left
// and hides. A message that comes while one is on screen is dropped, so a
// burst of reports never stacks banners.
//
// Origin: the banner's centre; it sits centred on x = 160 of the parent
// (the parent spans the 320-point content width), 6 points above board_top_y.
#include <string>

#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::royale {

class LiveInfo : public engine::Group {
public:
    static constexpr double kFontSize = 15, kPadX = 20, kPadY = 10, kGap = 6;
    static constexpr double kCentreX = 160;
    static constexpr std::int64_t kPopMs = 300, kStayMs = 1000, kSlideMs = 500;

    static LiveInfo& create(engine::Engine& engine, engine::Group& parent, double board_top_y);
    LiveInfo(engine::Engine& engine, double board_top_y);
    std::string_view type_name() const override { return "liveInfo"; }

    // Does nothing while a banner is visible (Node::visible()).
    void show(const std::string& text);

    const engine::Text& label() const { return *text_; }
    const engine::RoundedRect& box() const { return *box_; }

private:
    engine::Engine& engine_;
    double board_top_;
    engine::RoundedRect* box_;
    engine::Text* text_;
    engine::Handle motion_;
};

}  // namespace wz::app::royale
