/*
 * Builds modal dialogs out of scene nodes and keeps one shared count of those still open. A
 * derived constructor calls build() for the layout, then attaches its own tap handlers. Every
 * ending passes through begin_close(), whose first call lowers the count and lets the caller go on
 * to sound, callback and removal. The destructor lowers it for a dialog that never closed.
 */
#include "client/app/controls/popup.h"

#include <cmath>

#include "client/app/appServices.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/engine.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::app {
namespace {

// A function-local static shared by all dialogs: the DialogFrame constructor raises it, and
// begin_close() or the destructor lowers it, once per dialog.
int& open_count() {
    static int n = 0;
    return n;
}

// A rectangle whose chosen corners are rounded: the dialog's header rounds
// only its top, its buttons only the outer bottom corners.
struct Corners {
    bool tl = false, tr = false, br = false, bl = false;
};

// Walks the corners clockwise from the top left. A square corner gives one point, a rounded one
// steps + 1: with w 272, h 56 and r 10, steps is 5, so a header rounded only at the top has 6 + 6
// + 1 + 1 = 14 points.
std::vector<engine::Point> rounded_outline(double w, double h, double r, Corners c) {
    // Half the shorter side is the limit, so neighbouring arcs cannot overlap. A negative radius
    // becomes 0, which makes every corner square.
    r = std::clamp(r, 0.0, std::min(w, h) / 2);
    const int steps = std::clamp(static_cast<int>(r / 2), 4, 16);
    std::vector<engine::Point> pts;
    auto corner = [&](bool round, double cx, double cy, double start_deg, double px, double py) {
        if (!round || r <= 0) {
            pts.push_back({px, py});
            return;
        }
        for (int i = 0; i <= steps; ++i) {
            // The top left arc starts at 180 degrees, at (0, r), and ends at 270, at (r, 0), where
            // the top edge begins.
            const double a = (start_deg + 90.0 * i / steps) * M_PI / 180;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    corner(c.tl, r, r, 180, 0, 0);
    corner(c.tr, w - r, r, 270, w, 0);
    corner(c.br, w - r, h - r, 0, w, h);
    corner(c.bl, r, h - r, 90, 0, h);
    return pts;
}

engine::Polygon& add_panel(engine::Group& g, double x, double y, double w, double h, double r, Corners c,
                           const engine::Fill& fill) {
    auto& p = g.add<engine::Polygon>(rounded_outline(w, h, r, c));
    p.set_anchor(0, 0).set_position(x, y);
    p.set_fill(fill);
    return p;
}

}  // namespace

int open_dialogs() { return open_count(); }

DialogFrame::DialogFrame(engine::Engine& engine) : engine_(engine) {
    ++open_count();
    // The box fades in nowhere, but a dialog must block touches from its first frame.
    set_hit_test_invisible(true);
}

DialogFrame::~DialogFrame() {
    // begin_close() has already lowered the count for a closed dialog; a second decrement would
    // hide another open one.
    if (!closed_) --open_count();
}

// The flag is set before the caller runs any callback, so a close made from inside that callback
// gets false and stops.
bool DialogFrame::begin_close() {
    if (closed_) return false;
    closed_ = true;
    --open_count();
    return true;
}

// The wrapped message is measured first because its height sets the box height: a text 40 high
// gives 56 + 12 + 40 + 36 + 56 = 200. The box is then centred in the content area, while the shade
// covers the whole screen.
std::vector<engine::Group*> DialogFrame::build(const std::string& title, const std::string& message,
                                               const std::vector<ButtonSpec>& buttons) {
    const auto& style = skin().default_.popup;
    const double radius = style.getRadius();

    engine::ScreenLayout screen;
    screen = engine_.screen();
    auto& shade = add<engine::Rect>(screen.width, screen.height);
    shade.set_anchor(0, 0).set_position(screen.left, screen.top).set_name("popupShade");
    shade.set_fill(style.background.getFill());

    auto& text = add<engine::Text>(message, style.content.getFont(), 20);
    text.set_wrap_width(kBoxWidth - 2 * kTextMargin).set_align(engine::TextAlign::centre);
    text.set_color(style.content.getTextColor());
    const double text_h = text.height();

    const double box_h = kHeaderHeight + kTextGap + text_h + kButtonGap + kButtonHeight;
    const double left = std::ceil(engine::kContentWidth / 2 - kBoxWidth / 2);
    const double top = std::ceil(engine::kContentHeight / 2 - box_h / 2);
    box_ = {left, top, kBoxWidth, box_h};

    // The message was made first to measure it; the panels go under it.
    auto panels = std::make_unique<engine::Group>();
    engine::Group& back = *panels;
    // Index 1 is right after the shade, which must therefore be the first child: nothing may be
    // added to the dialog before build().
    insert(std::move(panels), 1);
    add_panel(back, left, top, kBoxWidth, kHeaderHeight, radius, {true, true, false, false},
              style.header.getFill()).set_name("popupHeader");
    const double content_h = kTextGap + text_h + kButtonGap;
    add_panel(back, left, top + kHeaderHeight, kBoxWidth, content_h, 0, {}, style.content.getFill())
        .set_name("popupContent");

    auto& heading = add<engine::Text>(title, style.header.getFont(), 24);
    heading.set_color(style.header.getTextColor());
    heading.set_position(left + kBoxWidth / 2, top + kHeaderHeight / 2).set_name("popupTitle");

    text.set_anchor(0.5, 0).set_position(left + kBoxWidth / 2, top + kHeaderHeight + kTextGap);
    text.set_name("popupMessage");
    message_ = {left + kTextMargin, top + kHeaderHeight + kTextGap, kBoxWidth - 2 * kTextMargin, text_h};

    std::vector<engine::Group*> out;
    const double button_y = top + kHeaderHeight + content_h;
    // The buttons share the width equally, two getting 136 each. The list must not be empty, as
    // its size is the divisor.
    const double w = kBoxWidth / static_cast<double>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& entry = buttons[i];
        const auto& look = entry.style == ButtonStyle::button1   ? style.button1
                           : entry.style == ButtonStyle::button2 ? style.button2
                                                                : style.button3;
        auto& button = add<engine::Group>();
        button.set_name(entry.name);
        // A single button is both first and last, so it gets both bottom corners rounded.
        const Corners corners{false, false, i + 1 == buttons.size(), i == 0};
        add_panel(button, left + w * static_cast<double>(i), button_y, w, kButtonHeight, radius, corners,
                  look.getFill());
        auto& label = button.add<engine::Text>(entry.label, look.getFont(), 20);
        label.set_color(look.getTextColor());
        label.set_position(left + w * (static_cast<double>(i) + 0.5), button_y + kButtonHeight / 2);
        // Same order as the specs, so callers can pick a button by its index.
        out.push_back(&button);
    }

    // Nothing below a dialog sees a touch.
    on_touch([](engine::TouchEvent&) { return true; });
    return out;
}

Popup& Popup::create(engine::Engine& engine, engine::Group& parent, const std::string& title,
                     const std::string& message, const std::string& button_label, std::function<void()> on_close) {
    return parent.add<Popup>(engine, title, message, button_label, std::move(on_close));
}

Popup::Popup(engine::Engine& engine, const std::string& title, const std::string& message,
             const std::string& button_label, std::function<void()> on_close)
    : DialogFrame(engine), on_close_(std::move(on_close)) {
    set_name("popup");
    build(title, message, {{button_label, ButtonStyle::button1, "popupButton"}});
    on_tap([this](engine::TapEvent&) {
        close();
        return true;
    });
    sounds().playGfx("popup");
}

// The callback runs while the dialog is still attached but already marked closed, so
// open_dialogs() no longer counts it.
void Popup::close() {
    if (!begin_close()) return;
    sounds().playGfx("button");
    auto done = std::move(on_close_);
    if (done) done();
    if (parent() && !removing()) engine::Node::remove();
}

}  // namespace wz::app
