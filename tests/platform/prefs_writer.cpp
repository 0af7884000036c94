// Helper for the durability test: writes preferences in a loop until killed.
// Each round stores counter=i and text="value-i" in one write, then prints i
// on stdout once the write has returned, so the parent knows what is durable.
#include <cstdio>
#include <string>

#include "client/platform/file_preferences.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_writer DATA_DIR\n");
        return 2;
    }
    auto prefs = wz::platform::FilePreferences::open(argv[1]);
    if (!prefs.ok()) {
        std::fprintf(stderr, "%s\n", prefs.error().message.c_str());
        return 1;
    }
    long i = 0;
    if (auto v = prefs.value()->get("counter")) i = static_cast<long>(std::get<double>(*v));
    // Padding makes each write long enough for a kill to land inside it.
    const std::string padding(64 * 1024, 'x');
    for (;;) {
        ++i;
        auto s = prefs.value()->set_many({{"counter", static_cast<double>(i)},
                                          {"text", "value-" + std::to_string(i)},
                                          {"padding", padding}});
        if (!s.ok()) {
            std::fprintf(stderr, "%s\n", s.error().message.c_str());
            return 1;
        }
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
