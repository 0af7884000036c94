#pragma once
// `popupApiError`: the server error dialogs, in the same words on every
// screen, and never more than one of them on screen.
//
// A request that comes while one of these dialogs is open is dropped: no
// dialog, and its close action never runs. The close action of a shown
// dialog runs after the dialog has closed and the next error may show. A
// dialog removed with its screen without being closed also lets the next
// error show, so a screen left by the back key cannot silence them for good.
#include <functional>
#include <optional>
#include <string>

#include "client/app/api/apiEvent.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

struct ErrorText {
    std::string title;
    std::string message;
    bool operator==(const ErrorText&) const = default;
};

// The texts for an event; nothing for a success (isError false, code 200).
std::optional<ErrorText> auth_error_text(const ApiEvent& event);
std::optional<ErrorText> generic_error_text(const ApiEvent& event);

void showConnectionError(engine::Engine& engine, engine::Group& parent, std::function<void()> on_close = {});
void showAuthError(engine::Engine& engine, engine::Group& parent, const ApiEvent& event,
                   std::function<void()> on_close = {});
void showGenericError(engine::Engine& engine, engine::Group& parent, const ApiEvent& event,
                      std::function<void()> on_close = {});

// Whether one of these dialogs is open now.
bool api_error_shown();

}  // namespace wz::app
