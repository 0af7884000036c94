#pragma once
// `popupKeyboard`: the modal box for typing a private room code: the code
// field with delete, new-code and confirm keys, and 36 character keys
// (A-Z, 1-9, 0) six to a row. Keys act at the release or cancel of a touch.
//
// The result is the six-character code in lower case; a tap on the shade or
// the close icon ends it with nothing. Only the first ending counts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/app/controls/popup.h"

namespace wz::engine {
class Image;
class RoundedRect;
class Text;
}  // namespace wz::engine

namespace wz::engine {
class Engine;
}

namespace wz::app {

class PopupKeyboard : public DialogFrame {
public:
    static constexpr std::size_t kCodeLength = 6;
    static constexpr double kBoxWidth = 296, kMargin = 13, kKey = 40, kPitch = 46;
    static constexpr double kFieldWidth = 132, kIcon = 24, kClose = 30;
    static constexpr const char* kKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    using ResultHandler = std::function<void(const std::optional<std::string>& code)>;

    static PopupKeyboard& create(engine::Engine& engine, engine::Group& parent, const std::string& code,
                                 ResultHandler on_result);
    PopupKeyboard(engine::Engine& engine, const std::string& code, ResultHandler on_result);
    std::string_view type_name() const override { return "popupKeyboard"; }

    // The field's text, upper case.
    const std::string& field() const;
    // Ends without a result (shade, close icon).
    void dismiss();

private:
    enum class Action { character, erase, renew, confirm };
    struct Key {
        engine::RoundedRect* background = nullptr;
        engine::Text* label = nullptr;   // character keys
        engine::Image* icon = nullptr;   // function keys
    };

    // face: the character, or the picture of a function key; keys are named "key <name>".
    void add_key(engine::Group& box, double x, double y, Action action, const std::string& face,
                 const std::string& name);
    void paint(const Key& key, bool pressed) const;
    void press(Action action) const;
    void release(Action action, char character);
    void set_field(std::string text);
    void finish(const std::optional<std::string>& code);

    ResultHandler on_result_;
    engine::Text* field_ = nullptr;
    std::vector<Key> keys_;
};

}  // namespace wz::app
