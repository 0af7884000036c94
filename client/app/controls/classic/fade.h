#pragma once
// `fade`: one alpha animation per node at a time. A widget that fades in and
// out keeps one Fade per part, so a hide right after a show (or the other way
// round) ends where the last call said instead of two tweens fighting.
#include <cstdint>

#include "client/engine/handle.h"

namespace wz::engine {
class Engine;
class Node;
}

namespace wz::app::classic {

inline constexpr std::int64_t kFadeMs = 500;

class Fade {
public:
    // Stops the running fade and animates node's alpha to `alpha`; with 0 ms
    // the alpha is set at once.
    void to(engine::Engine& engine, engine::Node& node, double alpha, std::int64_t ms = kFadeMs);
    void stop(engine::Engine& engine);

private:
    engine::Handle running_;
};

}  // namespace wz::app::classic
