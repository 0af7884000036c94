#include "client/app/helpers/gameId.h"

#include <array>
#include <cstdint>

#include "client/app/helpers/random.h"

namespace wz::app::gameId {

std::string create(std::size_t length) {
    // Bytes at or above the largest multiple of the alphabet's size are
    // dropped, so every character is equally likely.
    constexpr unsigned kLimit = 256 - 256 % kAlphabet.size();
    std::string code;
    code.reserve(length);
    std::array<std::uint8_t, 16> bytes{};
    while (code.size() < length) {
        secure_random_bytes(bytes.data(), bytes.size());
        for (std::uint8_t b : bytes) {
            if (b >= kLimit) continue;
            code += kAlphabet[b % kAlphabet.size()];
            if (code.size() == length) break;
        }
    }
    return code;
}

}  // namespace wz::app::gameId
