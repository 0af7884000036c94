#pragma once
// The app's one random number generator. Start-up seeds it with the current
// time in seconds; everything that draws (skin choice, identifiers, dealt
// words) uses it, so a test can seed it and get a repeatable run.
#include <cstdint>
#include <random>

namespace wz::app {

std::mt19937& random_engine();
void seed_random(std::uint32_t seed);
// A whole number in [low, high].
int random_int(int low, int high);

}  // namespace wz::app
