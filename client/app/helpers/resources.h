#pragma once
// The folder the app reads its own files from (skins, sounds, fonts,
// pictures, word lists). Start-up sets it once, from --resources-dir or the
// `resources` folder next to the program; until then, as in tests, it is
// the checkout's folder.
#include <filesystem>

namespace wz::app {

const std::filesystem::path& resources_dir();
void set_resources_dir(std::filesystem::path dir);

// `resources` beside the program when that folder exists, otherwise the
// checkout's. `program` is argv[0]; the running executable wins where the
// system names it.
std::filesystem::path default_resources_dir(const std::filesystem::path& program);

}  // namespace wz::app
