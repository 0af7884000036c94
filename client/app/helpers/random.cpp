#include "client/app/helpers/random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>

namespace wz::app {

void secure_random_bytes(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        const int chunk = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
        if (RAND_bytes(out, chunk) != 1) {
            // OpenSSL could not seed itself; fall back to the kernel's source directly.
            std::random_device device;
            for (int i = 0; i < chunk; ++i) out[i] = static_cast<std::uint8_t>(device());
        }
        out += chunk;
        count -= static_cast<std::size_t>(chunk);
    }
}

std::mt19937& random_engine() {
    static std::mt19937 engine = [] {
        std::array<std::uint32_t, 8> words{};
        secure_random_bytes(reinterpret_cast<std::uint8_t*>(words.data()), sizeof words);
        std::seed_seq seq(words.begin(), words.end());
        return std::mt19937(seq);
    }();
    return engine;
}

void seed_random(std::uint32_t seed) { random_engine().seed(seed); }

int random_int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_engine()); }

}  // namespace wz::app
