#pragma once
// `textButton`: a labelled button in one of the skin's button styles
// (default.button1, button2, button3), centred on its position. A tap plays
// nothing itself: the action decides, as some actions are refused silently.
#include <functional>
#include <string>

#include "client/app/helpers/skin.h"
#include "client/engine/node.h"

namespace wz::engine {
class Text;
}

namespace wz::app {

class TextButton : public engine::Group {
public:
    static constexpr double kLabelSize = 24;

    TextButton(const skin_kinds::Button& style, const std::string& label, double width, double height,
               std::function<void()> action);
    std::string_view type_name() const override { return "textButton"; }
    const engine::Text& label() const { return *label_; }

private:
    engine::Text* label_ = nullptr;
};

}  // namespace wz::app
