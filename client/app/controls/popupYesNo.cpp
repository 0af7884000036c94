/*
 * Asks a question with two buttons and reports the answer once as a bool. The yes button has its
 * own tap handler, and one on the whole dialog takes the other taps as a no. Both lead to
 * answer(), where begin_close() lets only the first through.
 */
#include "client/app/controls/popupYesNo.h"

#include "client/app/helpers/sounds.h"

namespace wz::app {

PopupYesNo& PopupYesNo::create(engine::Engine& engine, engine::Group& parent, const std::string& title,
                               const std::string& message, const std::string& yes_label, const std::string& no_label,
                               bool yes_styled, std::function<void(bool)> on_result) {
    return parent.add<PopupYesNo>(engine, title, message, yes_label, no_label, yes_styled, std::move(on_result));
}

PopupYesNo::PopupYesNo(engine::Engine& engine, const std::string& title, const std::string& message,
                       const std::string& yes_label, const std::string& no_label, bool yes_styled,
                       std::function<void(bool)> on_result)
    : DialogFrame(engine), on_result_(std::move(on_result)) {
    set_name("popupYesNo");
    // The order matters: build() returns the groups in the order given, so buttons[1] below is the
    // yes button.
    auto buttons = build(title, message,
                         {{no_label, ButtonStyle::button3, "popupNo"},
                          {yes_label, yes_styled ? ButtonStyle::button2 : ButtonStyle::button1, "popupYes"}});
    buttons[1]->on_tap([this](engine::TapEvent&) {
        answer(true);
        return true;
    });
    on_tap([this](engine::TapEvent&) {
        answer(false);
        return true;
    });
    sounds().playGfx("popup");
}

// The callback runs before the dialog is removed, but after it has stopped counting as open.
void PopupYesNo::answer(bool yes) {
    if (!begin_close()) return;
    sounds().playGfx("button");
    auto done = std::move(on_result_);
    if (done) done(yes);
    if (parent() && !removing()) engine::Node::remove();
}

}  // namespace wz::app
