#pragma once
// Easing curves: progress 0..1 in, eased progress out (back and elastic curves overshoot).
#include <string_view>

namespace wz::engine {

enum class Easing {
    linear,
    in_quad, out_quad, in_out_quad,
    in_cubic, out_cubic, in_out_cubic,
    in_quint, out_quint, in_out_quint,
    in_sine, out_sine, in_out_sine,
    in_expo, out_expo, in_out_expo,
    in_back, out_back, in_out_back,
    in_bounce, out_bounce, in_out_bounce,
};

double ease(Easing e, double t);

}  // namespace wz::engine
