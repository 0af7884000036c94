/*
 * Lays out a modal box once, in the constructor, and after that reacts to button presses. The box
 * height depends on the wrapped texts, so these are created and measured first, and the box and
 * the dimming sheet are then moved behind them. A button is an invisible tap area that passes its
 * index to press(), which marks the alert closed and detaches it before it runs the caller's
 * callback.
 */
#include "client/engine/widgets/alert.h"

#include <cassert>

namespace wz::engine {
namespace {

constexpr double kBoxWidth = 270;
constexpr double kPadding = 16;
constexpr double kTitleSize = 17;
constexpr double kMessageSize = 13;
constexpr double kButtonHeight = 44;
const Color kDim{0, 0, 0, 0.4f};
const Color kBoxColor{0.96f, 0.96f, 0.96f, 1};
const Color kTextColor{0, 0, 0, 1};
const Color kButtonColor{0, 0.48f, 1, 1};
const Color kSeparator{0.78f, 0.78f, 0.8f, 1};

}  // namespace

Alert::Alert(Bounds screen, std::string title, std::string message, std::vector<std::string> buttons,
             OnButton on_button, const AlertStyle& style)
    : title_(std::move(title)), message_(std::move(message)), labels_(std::move(buttons)),
      on_button_(std::move(on_button)) {
    // The labels are checked through labels_ because the parameter has already been moved from.
    // With NDEBUG defined the check is gone, so callers have to keep to the range themselves.
    assert(!labels_.empty() && labels_.size() <= 3 && "an alert has one to three buttons");
    set_name("alert");
    const std::string& bold = style.bold_font.empty() ? style.font : style.bold_font;

    auto& dim = add<Rect>(screen.w, screen.h);
    dim.set_anchor(0, 0).set_position(screen.x, screen.y);
    dim.set_fill(kDim);
    // Modal: whatever is below sees neither touches nor taps.
    dim.on_touch([](TouchEvent&) { return true; });
    dim.on_tap([](TapEvent&) { return true; });

    const double inner = kBoxWidth - 2 * kPadding;
    auto& title_text = add<Text>(title_, bold, kTitleSize);
    // The wrap width, 270 - 2 * 16 = 238 points, has to be set before height() is read below, or
    // the box would be sized for unwrapped text.
    title_text.set_wrap_width(inner).set_align(TextAlign::centre);
    title_text.set_color(kTextColor);
    auto& message_text = add<Text>(message_, style.font, kMessageSize);
    message_text.set_wrap_width(inner).set_align(TextAlign::centre);
    message_text.set_color(kTextColor);

    // Three labels get a full-width row each, 3 * 44 = 132 points in all; one or two share a
    // single 44-point row.
    const bool stacked = labels_.size() > 2;
    const double text_h = title_text.height() + 4 + message_text.height();
    const double buttons_h = stacked ? kButtonHeight * static_cast<double>(labels_.size()) : kButtonHeight;
    // With text 50 points high and a single row this gives 16 + 50 + 16 + 44 = 126.
    const double box_h = kPadding + text_h + kPadding + buttons_h;
    const double box_x = screen.x + (screen.w - kBoxWidth) / 2;
    const double box_y = screen.y + (screen.h - box_h) / 2;

    box_ = &add<RoundedRect>(kBoxWidth, box_h, 13);
    box_->set_anchor(0, 0).set_position(box_x, box_y);
    box_->set_fill(kBoxColor);
    // The order of these two calls matters: the sheet goes back last and so ends up beneath the
    // box, with the texts above both.
    to_back(*box_);
    to_back(dim);

    title_text.set_anchor(0.5, 0).set_position(box_x + kBoxWidth / 2, box_y + kPadding);
    message_text.set_anchor(0.5, 0).set_position(box_x + kBoxWidth / 2, box_y + kPadding + title_text.height() + 4);

    const double buttons_y = box_y + kPadding + text_h + kPadding;
    // A pair splits the box into halves of 135 points, the second starting at box_x + 135.
    const double button_w = stacked || labels_.size() == 1 ? kBoxWidth : kBoxWidth / 2;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const double bx = stacked ? box_x : box_x + button_w * static_cast<double>(i);
        const double by = stacked ? buttons_y + kButtonHeight * static_cast<double>(i) : buttons_y;
        auto& line = add<Rect>(button_w, 0.5);
        line.set_anchor(0, 0).set_position(bx, by);
        line.set_fill(kSeparator);
        if (!stacked && i > 0) {
            auto& v = add<Rect>(0.5, kButtonHeight);
            v.set_anchor(0, 0).set_position(bx, by);
            v.set_fill(kSeparator);
        }
        auto& hit = add<Rect>(button_w, kButtonHeight);
        hit.set_anchor(0, 0).set_position(bx, by);
        // Alpha 0 hides the area, and the hit-test flag keeps it tappable all the same.
        hit.set_alpha(0).set_hit_test_invisible(true);
        hit.set_name("alertButton" + std::to_string(i));
        const int index = static_cast<int>(i);
        hit.on_tap([this, index](TapEvent&) {
            press(index);
            return true;
        });
        // The last button of a pair or stack reads as the default one.
        const bool emphasised = labels_.size() > 1 && i == labels_.size() - 1;
        auto& label = add<Text>(labels_[i], emphasised ? bold : style.font, kTitleSize);
        label.set_color(kButtonColor);
        label.set_position(bx + button_w / 2, by + kButtonHeight / 2);
    }
}

void Alert::press(int index) {
    // A second tap, or a press() call from inside the callback, stops here, so the callback runs
    // at most once.
    if (closed_ || index < 0 || index >= static_cast<int>(labels_.size())) return;
    closed_ = true;
    // The node is only parked by remove(), so `this` stays valid for the call;
    // the callback may well open the next alert.
    OnButton callback = std::move(on_button_);
    // An alert without a parent has nothing to leave, but press() still closes it and calls back.
    if (parent()) Node::remove();
    if (callback) callback(index);
}

}  // namespace wz::engine
