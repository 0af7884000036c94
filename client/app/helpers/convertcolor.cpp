/*
 * Converts colours by passing every red, green and blue value through channel(), so hex text and
 * numbers agree, while opacity goes around it unchanged.
 */
#include "client/app/helpers/convertcolor.h"

#include <algorithm>
#include <cmath>

namespace wz::app::convertcolor {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Out-of-range input is clamped first. 0x80 gives 12800 / 255 = 50, so 0.5; 0x74 gives 11600 / 255
// = 45, so 0.45.
double channel(int c) {
    c = std::clamp(c, 0, 255);
    // Integer division is the floor here and keeps 0x80 from landing on 0.49.
    return static_cast<double>(100 * c / 255) / 100.0;
}

std::optional<engine::Color> try_hex(std::string_view text, std::optional<double> opacity) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Short forms are not expanded: "#fff" leaves three characters and is refused.
    if (text.size() < 6) return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hex_digit(text[2 * i]);
        const int lo = hex_digit(text[2 * i + 1]);
        // hex_digit marks a bad character with -1, which must not reach the sum below.
        if (hi < 0 || lo < 0) return std::nullopt;
        v[i] = hi * 16 + lo;
    }
    engine::Color c{static_cast<float>(channel(v[0])), static_cast<float>(channel(v[1])),
                    static_cast<float>(channel(v[2])), 1.0f};
    if (opacity) c.a = static_cast<float>(*opacity);
    return c;
}

// The fallback is opaque magenta, whatever opacity was asked for.
engine::Color hex(std::string_view text, std::optional<double> opacity) {
    return try_hex(text, opacity).value_or(kMagenta);
}

engine::Color rgb(int red, int green, int blue) {
    return {static_cast<float>(channel(red)), static_cast<float>(channel(green)), static_cast<float>(channel(blue)),
            1.0f};
}

// The opacity is not clamped, unlike the three channels.
engine::Color rgba(int red, int green, int blue, double opacity) {
    engine::Color c = rgb(red, green, blue);
    c.a = static_cast<float>(opacity);
    return c;
}

}  // namespace wz::app::convertcolor
