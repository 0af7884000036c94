#pragma once
// `popup`: the message dialog (title, message, one button), and the frame it
// shares with the question dialog (popupYesNo.h).
//
// A dialog places itself on top of the group it is given, normally the
// scene's view, so it goes with the scene; it swallows every touch below it
// and closes on any tap. Only the first tap counts.
//
// open_dialogs() counts the dialogs on screen, for code that must not act
// under one (the back key). A dialog stops counting when it closes and when
// it is destroyed with its scene, so no "dialog open" state outlives it.
#include <functional>
#include <string>
#include <vector>

#include "client/engine/geometry.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

int open_dialogs();

class DialogFrame : public engine::Group {
public:
    static constexpr double kBoxWidth = 272, kHeaderHeight = 56, kButtonHeight = 56;
    static constexpr double kTextMargin = 12, kTextGap = 12, kButtonGap = 36;

    ~DialogFrame() override;
    bool closed() const { return closed_; }
    // The box (header, message and buttons) in the parent's coordinates.
    engine::Bounds box() const { return box_; }
    // Bounds of the message text, in the parent's coordinates.
    engine::Bounds message_bounds() const { return message_; }

protected:
    enum class ButtonStyle { button1, button2, button3 };
    struct ButtonSpec {
        std::string label;
        ButtonStyle style;
        std::string name;
    };

    explicit DialogFrame(engine::Engine& engine);
    // Lays out shade, header, message and the buttons side by side (left to
    // right); returns each button's group.
    std::vector<engine::Group*> build(const std::string& title, const std::string& message,
                                      const std::vector<ButtonSpec>& buttons);
    // True the first time only; the dialog no longer counts as open.
    bool begin_close();

    engine::Engine& engine_;

private:
    bool closed_ = false;
    engine::Bounds box_, message_;
};

class Popup : public DialogFrame {
public:
    static Popup& create(engine::Engine& engine, engine::Group& parent, const std::string& title,
                         const std::string& message, const std::string& button_label,
                         std::function<void()> on_close = {});
    Popup(engine::Engine& engine, const std::string& title, const std::string& message, const std::string& button_label,
          std::function<void()> on_close);
    std::string_view type_name() const override { return "popup"; }

    // What any tap on the dialog does.
    void close();

private:
    std::function<void()> on_close_;
};

}  // namespace wz::app
