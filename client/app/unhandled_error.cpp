/*
 * Sends an error that nothing caught to stderr, to analytics and to an alert over the screen,
 * whose button is what ends the app, with exit code 1.
 */
#include "client/app/unhandled_error.h"

#include <iostream>

#include "client/app/helpers/analytics.h"
#include "client/app/helpers/fonts.h"
#include "client/engine/widgets/alert.h"

namespace wz::app {
namespace {

void report_to_analytics(const std::string& message, const std::string& trace) {
    analytics().logUnhandledError(message, trace);
}

}  // namespace

void handle_unhandled_error(engine::Engine& engine, platform::System& system, const std::string& message,
                            const std::string& trace) {
    // Written before the analytics and alert steps, so the text is already out if one of those
    // fails.
    std::cerr << "Unhandled error: " << message << (trace.empty() ? "" : "\n" + trace) << "\n";
    report_to_analytics(message, trace);
    const auto& screen = engine.screen();
    // The area starts at screen.left and screen.top, not at zero, because the visible screen need
    // not begin at the logical origin.
    engine::Bounds area{screen.left, screen.top, screen.width, screen.height};
    engine::AlertStyle style{regular_font(), bold_font()};
    platform::System* sys = &system;  // the system outlives the engine's tree
    engine.overlay().add<engine::Alert>(area, kAppName, kUnhandledErrorMessage,
                                        std::vector<std::string>{kCloseButton},
                                        [sys](int) { sys->exit_app(1); }, style);
}

void install_unhandled_error_handler(engine::Engine& engine, platform::System& system) {
    // The stored callback keeps bare pointers, so both objects have to live for as long as the
    // engine can call it.
    engine::Engine* e = &engine;
    platform::System* sys = &system;
    engine.set_unhandled_error_handler(
        [e, sys](const std::string& message, const std::string& trace) { handle_unhandled_error(*e, *sys, message, trace); });
}

}  // namespace wz::app
