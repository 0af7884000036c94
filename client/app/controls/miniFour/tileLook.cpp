/*
 * Picks the font for Mini Four tiles and fades their nodes, with one handle per node so that two
 * fades never compete for its alpha.
 */
#include "client/app/controls/miniFour/tileLook.h"

#include "client/app/appServices.h"
#include "client/app/helpers/settings.h"
#include "client/engine/engine.h"

namespace wz::app::miniFour {

std::string letter_font(const skin_kinds::Tile& element) {
    if (settings().getBool("global_bold").value_or(false))
        if (auto bold = element.getFont1()) return *bold;
    return element.getFont();
}

void fadeTo(engine::Engine& engine, engine::Node& node, engine::Handle& running, double alpha, std::int64_t ms) {
    engine.tweens().cancel(running);
    // Stored in the caller's handle, so the next call can stop this fade.
    running = engine.tween(node, engine::TweenTargets().fade_to(alpha), engine::TweenOptions::over(ms));
}

}  // namespace wz::app::miniFour
