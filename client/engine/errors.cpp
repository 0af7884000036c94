#include "client/engine/errors.h"

#include "client/engine/console.h"

namespace wz::engine {

void ErrorReporter::report(const std::string& message, const std::string& where) {
    std::string trace = "caught in " + where;
    if (!handler_) {
        console_line("unhandled error: " + message + " (" + trace + ")");
        return;
    }
    // The hook itself must not take the frame loop down.
    try {
        handler_(message, trace);
    } catch (const std::exception& e) {
        console_line("unhandled error in the unhandled-error handler: " + std::string(e.what()) +
                     " (while reporting: " + message + ")");
    } catch (...) {
        console_line("unhandled error in the unhandled-error handler (while reporting: " + message + ")");
    }
}

}  // namespace wz::engine
