#pragma once
// `privatePlayButton`: the Classic panel's play button with the private-game
// strip under it, drawn from its top-left corner: the "GRAJ" part (56 high),
// a 2-point separator and the 32-point strip.
//
// Events: "play" from the play part; from the strip "private_on" while
// private games are off, and while they are on "private_off" (left two
// thirds) or "private_code" (right third, the code). All come at the release
// or cancel of the touch; all but "private_code" play "button".
#include <functional>
#include <string>

#include "client/engine/node.h"

namespace wz::engine {
class Rect;
class Shape;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app::lobby {

class PlayButton;

class PrivatePlayButton : public engine::Group {
public:
    static constexpr double kSeparator = 2, kStrip = 32, kLabelInset = 12, kLabelSize = 16, kLabelGap = 8;
    using EventHandler = std::function<void(const std::string& id)>;

    static PrivatePlayButton& create(engine::Engine& engine, engine::Group& parent, double width,
                                     EventHandler on_event);
    PrivatePlayButton(engine::Engine& engine, double width, EventHandler on_event);
    std::string_view type_name() const override { return "privatePlayButton"; }

    // code: shown in upper case while on.
    void setPrivate(bool on, const std::string& code);
    // Takes the look of the current skin again.
    void invalidate();

    double height() const;
    // The centred "off" label and the two labels of the "on" form.
    const engine::Text& off_label() const { return *off_label_; }
    const engine::Text& on_label() const { return *on_label_; }
    const engine::Text& code_label() const { return *code_label_; }

private:
    void strip_released(const engine::TouchEvent& event);
    void fit_labels();

    double width_;
    EventHandler on_event_;
    bool private_ = false;
    PlayButton* play_ = nullptr;
    engine::Rect* separator_ = nullptr;
    engine::Group* strip_ = nullptr;
    engine::Shape* strip_background_ = nullptr;
    engine::Text* off_label_ = nullptr;
    engine::Text* on_label_ = nullptr;
    engine::Text* code_label_ = nullptr;
};

}  // namespace wz::app::lobby
