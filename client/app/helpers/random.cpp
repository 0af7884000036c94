/*
 * Seeding and drawing share one generator, built on first use; random_int needs low to be at most
 * high.
 */
#include "client/app/helpers/random.h"

namespace wz::app {

std::mt19937& random_engine() {
    static std::mt19937 engine;
    return engine;
}

void seed_random(std::uint32_t seed) { random_engine().seed(seed); }

int random_int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_engine()); }

}  // namespace wz::app
