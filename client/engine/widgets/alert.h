#pragma once
// A modal alert in the style of the phone's own: a dimmed screen, a box with
// a title, a message and one to three buttons. It swallows every touch
// beneath it; pressing a button closes it and then calls back with the
// button's index (0 = first).
#include <functional>
#include <string>
#include <vector>

#include "client/engine/node.h"
#include "client/engine/shapes.h"
#include "client/engine/text.h"

namespace wz::engine {

struct AlertStyle {
    std::string font;       // message and buttons
    std::string bold_font;  // title; the regular font when empty
};

class Alert : public Group {
public:
    using OnButton = std::function<void(int index)>;

    // `screen`: the area to dim, in the coordinates of the group the alert is
    // added to (the whole visible screen, letter-box margins included).
    Alert(Bounds screen, std::string title, std::string message, std::vector<std::string> buttons,
          OnButton on_button, const AlertStyle& style);

    std::string_view type_name() const override { return "alert"; }

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& buttons() const { return labels_; }
    // The box, for layout checks: in the alert's coordinates.
    Bounds box() const { return box_->world_bounds(); }

    // Does what a tap on button `index` does. Only the first press counts.
    void press(int index);
    bool closed() const { return closed_; }

private:
    std::string title_, message_;
    std::vector<std::string> labels_;
    OnButton on_button_;
    RoundedRect* box_ = nullptr;
    bool closed_ = false;
};

}  // namespace wz::engine
