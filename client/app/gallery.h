#pragma once
// The gallery: every shared control and dialog, and the judged letters of
// Mini Word, drawn headless in every skin on the small and the notched
// phone, into PNG files a reviewer can look through; and the skins' preview
// cards of the shop, drawn from the app itself. No scene is involved in the
// gallery's pages.
#include <string>
#include <vector>

#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app {

// The page names, in drawing order; "controls" is the busiest.
std::vector<std::string> gallery_pages();
// Builds one page into root (an empty group at the stage's origin of this
// engine) with the current skin. False for an unknown page.
bool build_gallery_page(engine::Engine& engine, const std::string& page, engine::Group& root);

// `wyrazomat --gallery OUTDIR [--skin NAME]... [--device NAME]...` writes
// OUTDIR/<skin>/<device>-<page>.png;
// `wyrazomat --skin-previews OUTDIR` writes OUTDIR/<skin>.png at the shop
// card's 130 x 211 proportion. Gives the process's exit code.
int gallery_main(const std::string& mode, const std::vector<std::string>& args);

}  // namespace wz::app
