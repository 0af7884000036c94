#pragma once
// Hex and 0..255 colours turned into the display toolkit's 0..1 channels.
//
// Every channel is floored to hundredths (floor(100 * c / 255) / 100), so
// "#743b83" is exactly (0.45, 0.23, 0.51) wherever it is converted: in a
// skin, in a swatch, in a test. An opacity is never floored.
#include <optional>
#include <string_view>

#include "client/engine/color.h"

namespace wz::app::convertcolor {

// The colour shown for anything that could not be read: (1, 0, 1).
inline constexpr engine::Color kMagenta{1, 0, 1, 1};

// An optional "#" and then six hexadecimal digits (red, green, blue);
// anything after the sixth digit is ignored. Nothing for shorter text or
// a character that is not a hexadecimal digit.
std::optional<engine::Color> try_hex(std::string_view text, std::optional<double> opacity = std::nullopt);

// As try_hex, but magenta for unreadable text, so a typo in a literal shows
// on screen instead of passing for black. Without an opacity the colour is
// opaque (three numbers); with one, it is the fourth number unchanged.
engine::Color hex(std::string_view text, std::optional<double> opacity = std::nullopt);

// Channels 0..255 (values outside are clamped).
engine::Color rgb(int red, int green, int blue);
engine::Color rgba(int red, int green, int blue, double opacity);

// floor(100 * c / 255) / 100 for c in 0..255.
double channel(int c);

}  // namespace wz::app::convertcolor
