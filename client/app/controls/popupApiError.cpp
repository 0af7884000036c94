/*
 * Turns a server event into a title and message and shows them in a one-button dialog. The public
 * show functions pick the text and pass it to show(), which gives up if an earlier error dialog is
 * still open. That dialog is tracked by a weak reference kept in the app services, so the limit
 * holds across screens.
 */
#include "client/app/controls/popupApiError.h"

#include "client/app/api/accountTypes.h"
#include "client/app/appServices.h"
#include "client/app/controls/popup.h"

namespace wz::app {
namespace {

constexpr const char* kClose = "Zamknij";
constexpr const char* kConnectionTitle = "Błąd połączenia";
constexpr const char* kConnectionMessage = "Wystąpił nieoczekiwany błąd połączenia z serwerem.";
constexpr const char* kAuthTitle = "Błąd autoryzacji";

// The open dialog, held weakly: a dialog freed with its scene reads as closed.
engine::NodeRef<Popup>& open_dialog() { return app_services().api_error_dialog; }

// An event without a code is not a success either, since an empty optional never equals 200.
bool is_success(const ApiEvent& e) { return !e.isError && e.code == 200; }

void show(engine::Engine& engine, engine::Group& parent, const ErrorText& text, std::function<void()> on_close) {
    if (api_error_shown()) return;
    auto& popup = Popup::create(engine, parent, text.title, text.message, kClose, [on_close = std::move(on_close)] {
        // Cleared before on_close runs: the callback may show another error, and clearing
        // afterwards would wipe the reference to that new dialog.
        open_dialog() = {};
        if (on_close) on_close();
    });
    open_dialog() = engine::NodeRef<Popup>(popup);
}

}  // namespace

// A dialog can still exist after it has closed or while it is being removed; neither state blocks
// the next error.
bool api_error_shown() {
    const Popup* p = open_dialog().get();
    return p && !p->closed() && !p->removing();
}

// A missing account type counts as a device account. With isError set, only Facebook and Apple get
// their own text and the rest read as a connection failure; without it, each type has its own
// authorisation text.
std::optional<ErrorText> auth_error_text(const ApiEvent& e) {
    if (is_success(e)) return std::nullopt;
    const int type = e.accountType.value_or(accountTypes::device);
    if (e.isError) {
        if (type == accountTypes::facebook) return ErrorText{kAuthTitle, "Wystąpił nieoczekiwany błąd autoryzacji Facebooka."};
        if (type == accountTypes::apple) return ErrorText{kAuthTitle, "Wystąpił nieoczekiwany błąd autoryzacji Apple."};
        return ErrorText{kConnectionTitle, kConnectionMessage};
    }
    switch (type) {
        case accountTypes::email:
            return ErrorText{kAuthTitle, "Wystąpił nieoczekiwany błąd autoryzacji."};
        case accountTypes::facebook:
            return ErrorText{kAuthTitle, "Wystąpił nieoczekiwany błąd autoryzacji Facebook."};
        case accountTypes::apple:
            return ErrorText{kAuthTitle, "Wystąpił nieoczekiwany błąd autoryzacji Apple."};
        default:
            return ErrorText{kAuthTitle, "Wystąpił nieoczekiwany błąd autoryzacji urządzenia."};
    }
}

std::optional<ErrorText> generic_error_text(const ApiEvent& e) {
    if (is_success(e)) return std::nullopt;
    // Also guards the dereferences below, which need a code. From here 401 gets the token text,
    // and 503 gives "[Kod: 503]".
    if (e.isError || !e.code) return ErrorText{kConnectionTitle, kConnectionMessage};
    if (*e.code == 401) return ErrorText{kAuthTitle, "Wystąpił nieoczekiwany błąd autoryzacji tokena."};
    return ErrorText{"Błąd serwera",
                     "Wystąpił nieoczekiwany błąd odpowiedzi serwera [Kod: " + std::to_string(*e.code) + "]"};
}

void showConnectionError(engine::Engine& engine, engine::Group& parent, std::function<void()> on_close) {
    show(engine, parent, ErrorText{kConnectionTitle, kConnectionMessage}, std::move(on_close));
}

void showAuthError(engine::Engine& engine, engine::Group& parent, const ApiEvent& event,
                   std::function<void()> on_close) {
    if (auto text = auth_error_text(event)) show(engine, parent, *text, std::move(on_close));
}

void showGenericError(engine::Engine& engine, engine::Group& parent, const ApiEvent& event,
                      std::function<void()> on_close) {
    if (auto text = generic_error_text(event)) show(engine, parent, *text, std::move(on_close));
}

}  // namespace wz::app
