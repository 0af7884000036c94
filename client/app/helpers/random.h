#pragma once
// The app's randomness. The shared generator serves what only has to look
// random (skin choice, dealt letters): it seeds itself once from the system's
// entropy source and nothing in the app reseeds it, so its draws cannot be
// rebuilt from the clock; a test may seed it for a repeatable run. What must
// not be guessed (device identifiers, room codes) draws secure_random_bytes.
#include <cstddef>
#include <cstdint>
#include <random>

namespace wz::app {

std::mt19937& random_engine();
// For tests only.
void seed_random(std::uint32_t seed);
// A whole number in [low, high].
int random_int(int low, int high);

// Fills out with bytes from the operating system's CSPRNG.
void secure_random_bytes(std::uint8_t* out, std::size_t count);

}  // namespace wz::app
