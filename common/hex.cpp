/*
 * Turns bytes into hex text, high four bits first: 0x3f becomes "3f", and no bytes give an empty
 * string.
 */
#include "common/hex.h"

namespace wz {

std::string hex_lower(const unsigned char* bytes, std::size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string out(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace wz
