/*
 * Stacks a play button, a separator and a strip that shows whether a private game is on, and sends
 * all their events through one handler. A touch on the strip only asks for a change:
 * strip_released sends an event and leaves private_ alone, and the owner answers with setPrivate.
 * Both setPrivate and invalidate end in fit_labels, because a new code or a new font changes the
 * widths of the labels.
 */
#include "client/app/controls/lobby/privatePlayButton.h"

#include <algorithm>
#include <cctype>

#include "client/app/controls/lobby/buttonShape.h"
#include "client/app/controls/lobby/playButton.h"
#include "client/app/controls/lobby/press.h"
#include "client/app/helpers/skin.h"
#include "client/app/helpers/sounds.h"
#include "client/engine/text.h"

namespace wz::app::lobby {
namespace {

// Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
// negative values other than EOF.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

PrivatePlayButton& PrivatePlayButton::create(engine::Engine& engine, engine::Group& parent, double width,
                                             EventHandler on_event) {
    return parent.add<PrivatePlayButton>(engine, width, std::move(on_event));
}

PrivatePlayButton::PrivatePlayButton(engine::Engine& engine, double width, EventHandler on_event)
    : width_(width), on_event_(std::move(on_event)) {
    set_name("privatePlayButton");
    const auto& style = skin().lobby.buttonPlay;
    play_ = &add<PlayButton>(
        engine, width,
        [this](const std::string& id) {
            if (on_event_) on_event_(id);
        },
        RoundedCorners::top);

    separator_ = &add<engine::Rect>(width, kSeparator);
    separator_->set_anchor(0, 0).set_y(PlayButton::kHeight);
    separator_->set_name("separator");

    strip_ = &add<engine::Group>();
    strip_->set_name("privateStrip");
    // The strip starts at 56 + 2 = 58.
    strip_->set_y(PlayButton::kHeight + kSeparator);
    strip_background_ = &add_button_shape(*strip_, width, kStrip, style.getRadius(), RoundedCorners::bottom);
    off_label_ = &strip_->add<engine::Text>("GRA PRYWATNA: WYŁ", style.getFont2(), kLabelSize);
    off_label_->set_position(width / 2, kStrip / 2).set_name("privateOff");
    on_label_ = &strip_->add<engine::Text>("GRA PRYWATNA:", style.getFont2(), kLabelSize);
    on_label_->set_anchor(0, 0.5).set_position(kLabelInset, kStrip / 2).set_name("privateOn");
    code_label_ = &strip_->add<engine::Text>("", style.getFont2(), kLabelSize);
    // Anchored at its right edge, so a longer code grows to the left, towards the "on" label.
    code_label_->set_anchor(1, 0.5).set_position(width - kLabelInset, kStrip / 2).set_name("privateCode");
    on_press(engine, *strip_, {nullptr, [this](const engine::TouchEvent& event) { strip_released(event); }});

    // Both calls use the children without checks, so they come after all of them exist.
    setPrivate(false, "");
    invalidate();
}

// 56 + 2 + 32 = 90 points, the same for any width.
double PrivatePlayButton::height() const { return PlayButton::kHeight + kSeparator + kStrip; }

// Either the centred label or the two side labels are visible. While off, the code is ignored and
// its label emptied.
void PrivatePlayButton::setPrivate(bool on, const std::string& code) {
    private_ = on;
    off_label_->set_visible(!on);
    on_label_->set_visible(on);
    code_label_->set_visible(on);
    code_label_->set_text(on ? upper(code) : "");
    fit_labels();
}

// "GRA PRYWATNA:" and a wide code overflow a narrow strip at 16 points:
// both shrink alike until they fit side by side.
void PrivatePlayButton::fit_labels() {
    // At a width of 200 the room is 200 - 24 - 8 = 168. Labels of 120 and 72 need 192, so both get
    // the scale 168 / 192 = 0.875; labels that fit get 1, which also undoes an earlier shrink.
    const double room = width_ - 2 * kLabelInset - kLabelGap;
    const double needed = on_label_->width() + code_label_->width();
    const double scale = needed > room && needed > 0 ? room / needed : 1;
    on_label_->set_scale(scale);
    code_label_->set_scale(scale);
}

void PrivatePlayButton::invalidate() {
    const auto& style = skin().lobby.buttonPlay;
    play_->invalidate();
    separator_->set_fill(style.separator.getFill());
    strip_background_->set_fill(style.getFill());
    for (engine::Text* label : {off_label_, on_label_, code_label_}) {
        label->set_font(style.getFont2(), kLabelSize);
        label->set_color(style.getTextColor2());
    }
    // The font set above may be wider or narrower than the last one.
    fit_labels();
}

void PrivatePlayButton::strip_released(const engine::TouchEvent& event) {
    if (!private_) {
        sounds().playGfx("button");
        if (on_event_) on_event_("private_on");
        return;
    }
    // Where the finger lifted, in the strip's own points.
    double x = event.x;
    // Without an inverse the untransformed x is used.
    if (const auto inverse = strip_->world_transform().inverse()) x = inverse->apply({event.x, event.y}).x;
    // At a width of 300 the border is 200: x = 199 sends "private_off" and x = 200 "private_code".
    // The focus lets a touch end outside the strip, so anything further left or right counts to
    // that side.
    if (x < width_ * 2 / 3) {
        sounds().playGfx("button");
        if (on_event_) on_event_("private_off");
    } else if (on_event_) {
        on_event_("private_code");
    }
}

}  // namespace wz::app::lobby
