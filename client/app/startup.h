#pragma once
// What `wyrazomat` is asked to do on its command line, and the start-up steps
// that are pure enough to test on their own.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/result.h"

namespace wz::app {

class Settings;

struct Options {
    std::string config_file = "config/wyrazomat.json";
    std::string data_dir = "var/client";
    std::string device = "phone-small";
    std::optional<std::string> resources_dir;  // default: default_resources_dir
    bool simulator = false;
    bool headless = false;
    std::optional<std::string> script;  // a file, or "-" for standard input
    std::optional<std::int64_t> manual_clock;
    std::optional<std::string> tracking;  // "allow" or "deny": the tracking prompt's answer, preset
    bool help = false;
};

// argv without the program name. Errors say which argument is wrong.
wz::Result<Options> parse_arguments(const std::vector<std::string>& args);
std::string usage(const std::string& program);

// The skin name for this run. First launch (nothing stored) draws "default2"
// or "royale" with even odds and stores it; the old name "battleroyale" is
// stored as "royale"; anything else is kept as it is.
std::string choose_skin_name(Settings& settings, std::mt19937& rng);

}  // namespace wz::app
