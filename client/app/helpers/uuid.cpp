/*
 * Builds an identifier by drawing 16 random bytes, fixing the version and variant bits, and
 * printing them as hex.
 */
#include "client/app/helpers/uuid.h"

#include <array>
#include <cstdint>

#include "client/app/helpers/random.h"

namespace wz::app::uuid {

std::string create() {
    std::array<std::uint8_t, 16> bytes{};
    secure_random_bytes(bytes.data(), bytes.size());
    // The upper four bits become 4, so 0xab turns into 0x4b; in byte 8 the top two become 10, so
    // 0xff turns into 0xbf.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0x0f]);
    }
    return out;
}

}  // namespace wz::app::uuid
