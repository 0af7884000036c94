#pragma once
// The rules of one mode on the help page: a rounded panel 295 points wide
// with its paragraphs one under the other. Each mode's `about` module gives
// the paragraphs.
#include <string>
#include <vector>

#include "client/engine/node.h"

namespace wz::app {

// How to mark a word on a letter board; three modes explain it alike.
extern const char* const kMarkWordParagraph;

class HelpPanel : public engine::Group {
public:
    static constexpr double kWidth = 295, kInset = 12, kTextWidth = 271, kTextSize = 18;

    static HelpPanel& create(engine::Group& page, const std::vector<std::string>& paragraphs);
    explicit HelpPanel(const std::vector<std::string>& paragraphs);
    std::string_view type_name() const override { return "helpPanel"; }

    std::size_t paragraph_count() const { return count_; }
    double height() const { return height_; }

private:
    std::size_t count_ = 0;
    double height_ = 0;
};

}  // namespace wz::app
