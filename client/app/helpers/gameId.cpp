/*
 * Draws room codes from the shared random generator, which the first create() of the run seeds.
 */
#include "client/app/helpers/gameId.h"

#include <cstdint>
#include <ctime>
#include <random>

#include "client/app/helpers/random.h"
#include "client/engine/engine.h"

namespace wz::app::gameId {
namespace {

std::uint32_t time_seed() {
    auto* e = engine::Engine::current();
    const std::int64_t wall = e ? e->clock().wall_seconds() : static_cast<std::int64_t>(std::time(nullptr));
    const auto cpu_ms = static_cast<std::int64_t>(1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    // The cast keeps the low 32 bits, the ones that change fastest: 1000 s and 250 ms give
    // 1000250.
    return static_cast<std::uint32_t>(wall * 1000 + cpu_ms);
}

}  // namespace

std::string create(std::size_t length) {
    static bool seeded = false;
    if (!seeded) {
        seed_random(time_seed());
        seeded = true;
    }
    // Both bounds are inclusive, hence size() - 1: indexes run from 0 to 35.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string code;
    code.reserve(length);
    for (std::size_t i = 0; i < length; ++i) code += kAlphabet[pick(random_engine())];
    return code;
}

}  // namespace wz::app::gameId
