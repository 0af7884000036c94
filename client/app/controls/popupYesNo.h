#pragma once
// `popupYesNo`: the question dialog. The no button (left) and the yes button
// (right); only the yes button answers true, any other tap (no button, box,
// shade) answers false.
#include <functional>
#include <string>

#include "client/app/controls/popup.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

class PopupYesNo : public DialogFrame {
public:
    // yes_styled: the yes button takes the warning look (leaving a running
    // game, signing out, deleting the account).
    static PopupYesNo& create(engine::Engine& engine, engine::Group& parent, const std::string& title,
                              const std::string& message, const std::string& yes_label, const std::string& no_label,
                              bool yes_styled, std::function<void(bool)> on_result = {});
    PopupYesNo(engine::Engine& engine, const std::string& title, const std::string& message,
               const std::string& yes_label, const std::string& no_label, bool yes_styled,
               std::function<void(bool)> on_result);
    std::string_view type_name() const override { return "popupYesNo"; }

    void answer(bool yes);

private:
    std::function<void(bool)> on_result_;
};

}  // namespace wz::app
