/*
 * Turns caught exceptions into readable text for the app's hook, and falls back to a console line
 * when no hook is set or the hook itself throws.
 */
#include "client/engine/errors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "client/engine/console.h"

namespace wz::engine {

std::string ErrorReporter::type_name(const std::exception& e) {
    const char* raw = typeid(e).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so std::free is the deleter; when demangling
    // fails, the raw name is returned. The name is that of the thrown type, not of std::exception,
    // because typeid looks through the reference.
    std::unique_ptr<char, void (*)(void*)> nice(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && nice ? nice.get() : raw;
}

void ErrorReporter::report(const std::string& message, const std::string& trace) {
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
