/*
 * Passes each diagnostic line to one process-wide sink, or to stderr while that sink is empty.
 */
#include "client/engine/console.h"

#include <cstdio>
#include <string>

namespace wz::engine {
namespace {
ConsoleSink& sink() {
    static ConsoleSink s;
    return s;
}
}  // namespace

void console_line(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    // Copied because a string_view need not end in a null character, which "%s" relies on.
    std::string l(line);
    std::fprintf(stderr, "%s\n", l.c_str());
    std::fflush(stderr);
}

ConsoleSink set_console_sink(ConsoleSink s) {
    ConsoleSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace wz::engine
