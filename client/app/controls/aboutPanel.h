#pragma once
// The "O NAS" page of the help screen: a word about the game, the credit of
// the dictionary the servers use with its licence, and the game's social
// pages. Every link plays "button" and opens its address in the browser.
#include "client/engine/node.h"

namespace wz::app {

class AboutPanel : public engine::Group {
public:
    static constexpr double kWidth = 295, kInset = 12, kTextWidth = 271, kSectionGap = 24;
    static constexpr double kIconHeight = 40;

    static AboutPanel& create(engine::Group& page);
    AboutPanel();
    std::string_view type_name() const override { return "aboutPanel"; }

    double height() const { return height_; }

private:
    engine::Node& add_link(engine::Node& node, std::string url);
    double height_ = 0;
};

}  // namespace wz::app
