/*
 * Turns the command-line words into an Options value and settles the skin name for a run. Parsing
 * is one pass from left to right that ends at the first bad argument, so the caller gets either
 * complete options or a message and no half-filled set. The skin choice reads and writes the
 * settings store, so a name drawn once is found again by a later call.
 */
#include "client/app/startup.h"

#include <charconv>

#include "client/app/helpers/settings.h"

namespace wz::app {

std::string usage(const std::string& program) {
    return "usage: " + program +
           " [--config F] [--data-dir D] [--resources-dir D] [--device NAME] [--simulator] [--headless] [--script F|-]"
           " [--manual-clock EPOCH] [--tracking allow|deny]\n";
}

wz::Result<Options> parse_arguments(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Hands out the word after the current one and moves i onto it, so the loop does not read
        // it again as an option. `a` is bound to the element in args and still names the option
        // after the move. A value may itself begin with a dash, which is how "--script -" gets
        // through.
        auto value = [&](const char* what) -> wz::Result<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return wz::failure(a + " needs " + what);
            return args[++i];
        };
        if (a == "--simulator") {
            o.simulator = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--config" || a == "--data-dir" || a == "--resources-dir" || a == "--device" || a == "--script") {
            auto v = value(a == "--device" ? "a device profile name" : a == "--script" ? "a file or -" : "a path");
            if (!v.ok()) return v.error();
            if (a == "--config") o.config_file = *v;
            if (a == "--data-dir") o.data_dir = *v;
            if (a == "--resources-dir") o.resources_dir = *v;
            if (a == "--device") o.device = *v;
            if (a == "--script") o.script = *v;
        } else if (a == "--tracking") {
            auto v = value("allow or deny");
            if (!v.ok()) return v.error();
            if (*v != "allow" && *v != "deny") return wz::failure("--tracking: '" + *v + "' is neither allow nor deny");
            o.tracking = *v;
        } else if (a == "--manual-clock") {
            auto v = value("the start time in seconds since the epoch");
            if (!v.ok()) return v.error();
            std::int64_t epoch = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), epoch);
            // The whole word has to be consumed: "12x" stops at the x and is refused, "-5" parses
            // but is negative, and a number too large for 64 bits sets ec.
            if (ec != std::errc{} || end != v->data() + v->size() || epoch < 0)
                return wz::failure("--manual-clock: '" + *v + "' is not a whole number of seconds since the epoch");
            o.manual_clock = epoch;
        } else {
            return wz::failure("unknown argument '" + a + "'");
        }
    }
    return o;
}

std::string choose_skin_name(Settings& settings, std::mt19937& rng) {
    std::optional<std::string> name = settings.getString("global_skin");
    if (!name) {
        // The generator is used just when nothing is stored; later launches leave its state alone.
        name = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? "default2" : "royale";
        settings.setValue("global_skin", *name);
    }
    // The skin's old name from before it was renamed.
    if (*name == "battleroyale") {
        name = "royale";
        settings.setValue("global_skin", *name);
    }
    return *name;
}

}  // namespace wz::app
