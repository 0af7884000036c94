/*
 * Stacks paragraphs of help text on a rounded box. Each text is wrapped and measured in turn, and
 * the sum of the heights gives the height of the box.
 */
#include "client/app/controls/helpPanel.h"

#include "client/app/helpers/skin.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {

const char* const kMarkWordParagraph =
    "Aby zaznaczyć słowo, dotknij pierwszej litery i nie odrywając palca przesuń go po kolejnych literach. "
    "Puść, gdy słowo się podświetli.";

HelpPanel& HelpPanel::create(engine::Group& page, const std::vector<std::string>& paragraphs) {
    return page.add<HelpPanel>(paragraphs);
}

HelpPanel::HelpPanel(const std::vector<std::string>& paragraphs) : count_(paragraphs.size()) {
    set_name("helpPanel");
    const auto& d = skin().default_;
    // Added first so that it lies behind the texts; its height is set once they have been
    // measured.
    auto& box = add<engine::RoundedRect>(kWidth, 0, d.group.getRadius());
    box.set_fill(d.group.getFill());
    box.set_anchor(0, 0);
    double y = kInset;
    for (const auto& text : paragraphs) {
        auto& p = add<engine::Text>(text, d.text1.getFont(), kTextSize);
        p.set_color(d.text1.getTextColor());
        p.set_align(engine::TextAlign::left);
        p.set_wrap_width(kTextWidth);
        p.set_anchor(0, 0).set_position(kInset, y);
        p.set_name("paragraph");
        // The wrap width must be set before the height is read. Each step adds one inset, so the
        // last paragraph has the same margin below it as the first has above; with no paragraphs
        // the height is a single inset.
        y += p.height() + kInset;
    }
    height_ = y;
    box.set_size(kWidth, height_);
}

}  // namespace wz::app
