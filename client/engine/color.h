#pragma once
// Colours (channels 0..1) and fills: solid, two-colour gradient or image.
#include <string>

namespace wz::engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct Fill {
    enum class Kind { none, solid, gradient, image };
    // Where the gradient's first colour sits; the second is on the opposite side.
    enum class From { top, bottom, left, right };

    Kind kind = Kind::none;
    Color color;         // solid colour, or the gradient's first colour
    Color color2;        // the gradient's second colour
    From from = From::top;
    std::string image;   // image fill: picture file stretched over the shape's box

    static Fill none() { return {}; }
    static Fill solid(Color c) { return {Kind::solid, c, c, From::top, {}}; }
    static Fill gradient(Color first, Color second, From from = From::top) {
        return {Kind::gradient, first, second, from, {}};
    }
    static Fill picture(std::string file) { return {Kind::image, {}, {}, From::top, std::move(file)}; }
};

}  // namespace wz::engine
