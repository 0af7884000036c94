#pragma once
// `word`: the letters being traced, one line above the board, on a rounded
// pill that is hidden while the text is empty. The owner places it: x is
// the horizontal centre, y the vertical centre of the line.
#include <string>

#include "client/engine/node.h"

namespace wz::engine {
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::app::classic {

class Word : public engine::Group {
public:
    static constexpr double kFontSize = 30;
    static constexpr double kPadX = 12, kPadY = 4;

    static Word& create(engine::Group& parent);
    Word();
    std::string_view type_name() const override { return "word"; }

    void setText(const std::string& text);
    const std::string& getText() const;

    const engine::RoundedRect& pill() const { return *pill_; }
    const engine::Text& label() const { return *label_; }

private:
    engine::RoundedRect* pill_ = nullptr;
    engine::Text* label_ = nullptr;
};

}  // namespace wz::app::classic
