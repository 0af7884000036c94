#pragma once
// What the letter pad and the word display share in drawing their tiles.
#include <cstdint>
#include <string>

#include "client/app/helpers/skin.h"
#include "client/engine/handle.h"
#include "client/engine/node.h"

namespace wz::engine {
class Engine;
}

namespace wz::app::miniFour {

// The element's font, or its bold font when `global_bold` is on and the skin
// gives one.
std::string letter_font(const skin_kinds::Tile& element);

// Cancels the tween in `running` and fades the node to `alpha` over ms,
// keeping the new tween there, so a letter shown while its last fade-out
// still runs ends up visible. Without an engine the node takes it at once.
void fadeTo(engine::Engine& engine, engine::Node& node, engine::Handle& running, double alpha, std::int64_t ms);

}  // namespace wz::app::miniFour
