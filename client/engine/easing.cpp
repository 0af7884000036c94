/*
 * Maps progress to eased progress by choosing a curve. A family is mostly written once, as its
 * "in" form: "out" mirrors it as 1 - f(1 - t), and in_out() joins the two. Bounce goes the other
 * way, from "out" to "in". Apart from rounding, the curves start at 0 and end at 1.
 */
#include "client/engine/easing.h"

#include <algorithm>
#include <cmath>

namespace wz::engine {
namespace {

constexpr double kBack = 1.70158;  // the usual overshoot of about 10 %

// Four parabolas that meet at height 1; the shifts centre the later three on their low points
// 0.75, 0.9375 and 0.984375. At t = 0.5 the second applies: 0.5 - 0.5455 squared, times n, is
// about 0.0156, giving 0.7656.
double out_bounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5 / d, n * t * t + 0.75;
    if (t < 2.5 / d) return t -= 2.25 / d, n * t * t + 0.9375;
    return t -= 2.625 / d, n * t * t + 0.984375;
}

// Builds in-out from the in curve: first half in, second half mirrored.
template <typename In>
double in_out(In in, double t) {
    // With quad and t = 0.75, in(0.5) is 0.25, so the result is 1 - 0.125 = 0.875. Both halves
    // give 0.5 at the middle, so there is no jump.
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

}  // namespace

double ease(Easing e, double t) {
    // Progress beyond either end counts as the end itself; the result may still leave 0..1 on the
    // back curves.
    t = std::clamp(t, 0.0, 1.0);
    auto quad = [](double x) { return x * x; };
    auto cubic = [](double x) { return x * x * x; };
    auto quint = [](double x) { return x * x * x * x * x; };
    auto sine = [](double x) { return 1 - std::cos(x * M_PI / 2); };
    // The power is 2^-10 at x = 0, not 0, so the start is set by hand; out_expo does the same at t
    // = 1.
    auto expo = [](double x) { return x == 0 ? 0 : std::pow(2, 10 * (x - 1)); };
    // Negative until x reaches kBack / (kBack + 1), about 0.63, which makes the pull backwards.
    auto back = [](double x) { return x * x * ((kBack + 1) * x - kBack); };
    auto bounce = [](double x) { return 1 - out_bounce(1 - x); };
    switch (e) {
        case Easing::linear: return t;
        case Easing::in_quad: return quad(t);
        case Easing::out_quad: return 1 - quad(1 - t);
        case Easing::in_out_quad: return in_out(quad, t);
        case Easing::in_cubic: return cubic(t);
        case Easing::out_cubic: return 1 - cubic(1 - t);
        case Easing::in_out_cubic: return in_out(cubic, t);
        case Easing::in_quint: return quint(t);
        case Easing::out_quint: return 1 - quint(1 - t);
        case Easing::in_out_quint: return in_out(quint, t);
        case Easing::in_sine: return sine(t);
        case Easing::out_sine: return 1 - sine(1 - t);
        case Easing::in_out_sine: return in_out(sine, t);
        case Easing::in_expo: return expo(t);
        case Easing::out_expo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Easing::in_out_expo: return t == 0 || t == 1 ? t : in_out(expo, t);
        case Easing::in_back: return back(t);
        case Easing::out_back: return 1 - back(1 - t);
        case Easing::in_out_back: return in_out(back, t);
        case Easing::in_bounce: return bounce(t);
        case Easing::out_bounce: return out_bounce(t);
        case Easing::in_out_bounce: return in_out(bounce, t);
    }
    return t;
}

}  // namespace wz::engine
