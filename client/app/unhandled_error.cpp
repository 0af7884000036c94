/*
 * Installs the engine's handler for errors nothing else caught. Each error is logged to analytics
 * first; then it either raises the closing alert or, while one is up, just adds to a count and a
 * console line. The state that tells these cases apart is shared between calls of the handler.
 */
#include "client/app/unhandled_error.h"

#include <memory>
#include <string>

#include "client/app/helpers/analytics.h"
#include "client/app/helpers/fonts.h"
#include "client/engine/console.h"
#include "client/engine/widgets/alert.h"

namespace wz::app {
namespace {

// The closing alert while it is up, and the errors that came meanwhile.
struct ShownAlert {
    engine::NodeRef<engine::Alert> alert;
    int more = 0;

    // No node counts as not up, as before the first error. A closed alert counts the same even if
    // its node still exists, so the next error can raise a new one.
    bool up() const {
        const engine::Alert* a = alert.get();
        return a && !a->closed();
    }
};

void show_closing_alert(engine::Engine& engine, platform::System& system, ShownAlert& shown) {
    const auto& screen = engine.screen();
    engine::Bounds area{screen.left, screen.top, screen.width, screen.height};
    engine::AlertStyle style{regular_font(), bold_font()};
    platform::System* sys = &system;  // the system outlives the engine's tree
    shown.alert = &engine.overlay().add<engine::Alert>(area, kAppName, kUnhandledErrorMessage,
                                                       std::vector<std::string>{kCloseButton},
                                                       [sys](int) { sys->exit_app(1); }, style);
    shown.more = 0;
}

}  // namespace

void install_unhandled_error_handler(engine::Engine& engine, platform::System& system) {
    engine::Engine* e = &engine;
    platform::System* sys = &system;
    // std::function may copy the lambda; through the shared pointer its copies keep one alert and
    // one count.
    auto shown = std::make_shared<ShownAlert>();
    engine.set_unhandled_error_handler([e, sys, shown](const std::string& message, const std::string& trace) {
        const std::string details = message + (trace.empty() ? "" : "\n" + trace);
        analytics().logUnhandledError(message, trace);
        // A failure that repeats would otherwise stack alerts without end.
        if (shown->up()) {
            ++shown->more;
            engine::console_line("Unhandled error (" + std::to_string(shown->more) +
                                 " since the alert was shown): " + details);
            return;
        }
        engine::console_line("Unhandled error: " + details);
        show_closing_alert(*e, *sys, *shown);
    });
}

}  // namespace wz::app
