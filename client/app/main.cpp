// wyrazomat: the game client.
#include <iostream>
#include <string>
#include <vector>

#include "client/app/app.h"
#include "client/app/gallery.h"
#include "client/app/helpers/resources.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "wyrazomat";
    // Set before the gallery branch, which returns without parsing the ordinary options and so
    // relies on this default.
    wz::app::set_resources_dir(wz::app::default_resources_dir(program));
    if (argc >= 2 && (std::string(argv[1]) == "--gallery" || std::string(argv[1]) == "--skin-previews"))
        return wz::app::gallery_main(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    // The program name is skipped only when there is one; with argc at 0 the range is empty
    // instead of starting past its end.
    auto options = wz::app::parse_arguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!options.ok()) {
        std::cerr << "wyrazomat: " << options.error().message << "\n" << wz::app::usage(program);
        return wz::app::kExitBadUsage;
    }
    if (options->help) {
        std::cout << wz::app::usage(program);
        return 0;
    }
    // An explicit directory replaces the default and must be in place before run_app starts.
    if (options->resources_dir) wz::app::set_resources_dir(*options->resources_dir);
    return wz::app::run_app(*options);
}
