#pragma once
// The one place where exceptions from app code stop. Every call the engine
// makes into handlers, timers, tweens, frame listeners and network callbacks
// goes through guard(); what escapes is handed to the app's hook with a
// description of where it was caught, and the frame goes on (a timer or frame
// listener that threw is stopped, so it cannot throw at every beat).
#include <exception>
#include <functional>
#include <string>

namespace wz::engine {

using UnhandledErrorHandler = std::function<void(const std::string& message, const std::string& trace)>;

class ErrorReporter {
public:
    void set_handler(UnhandledErrorHandler h) { handler_ = std::move(h); }

    // Runs f; returns false when it threw.
    template <typename F>
    bool guard(const std::string& where, F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            report(e.what(), type_name(e) + " caught in " + where);
        } catch (...) {
            report("unknown exception", "a non-standard exception caught in " + where);
        }
        return false;
    }

    // trace: what was thrown and where the engine caught it.
    void report(const std::string& message, const std::string& trace);
    static std::string type_name(const std::exception& e);

private:
    UnhandledErrorHandler handler_;
};

}  // namespace wz::engine
