/*
 * Maps a tween's progress t, from 0 to 1, to an eased fraction, and finds that mapping by name.
 * Templates build the out and in-out curves from the in curves at compile time, so the table holds
 * plain function pointers. Names are normalized before the lookup, so one spelling per ease is
 * enough in the table.
 */
#include "runtime/tween/ease.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/math.h"

namespace pf::tween {

namespace {

// Each family is written as its "in" curve; "out" and "inOut" are derived from it.
float in_quad(float t) { return t * t; }
float in_cubic(float t) { return t * t * t; }
float in_quart(float t) { return t * t * t * t; }
float in_quint(float t) { return t * t * t * t * t; }
float in_sine(float t) { return 1 - std::cos(t * k_pi / 2); }
// Without the guard, t = 0 would give 2^-10, about 0.001, instead of exactly 0.
float in_expo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float in_circ(float t) { return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t)); }
float in_back(float t) {
    const float c1 = 1.70158f;
    return (c1 + 1) * t * t * t - c1 * t * t;
}
float in_elastic(float t) {
    const float c4 = 2 * k_pi / 3;
    return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c4);
}
float out_bounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    // The comma operator first shifts t to the centre of this arc, then returns the height, which
    // is lowest here at 0.75.
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}
float in_bounce(float t) { return 1 - out_bounce(1 - t); }

template <EaseFn In>
float out(float t) {
    return 1 - In(1 - t);
}
template <EaseFn In>
float in_out(float t) {
    // Each half runs the in curve at double speed and half height; with in_quad, 0.25 gives 0.125
    // and 0.75 gives 0.875.
    return t < 0.5f ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

// A quick rise that overshoots and settles, like a panel dropping onto a spring.
float spring(float t) {
    // t must not exceed 1: a negative base with a fractional exponent makes pow return NaN.
    return (std::sin(t * k_pi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
           (1 + 1.2f * (1 - t));
}

struct NamedEase {
    const char* name;
    EaseFn fn;
};

// Adjacent literals join, so "quad" yields "easeinquad"; family must be a literal in normalized
// form.
#define PF_EASE_FAMILY(family, in_fn) \
    {"easein" family, in_fn}, {"easeout" family, out<in_fn>}, { "easeinout" family, in_out<in_fn> }

const NamedEase k_eases[] = {
    {"linear", ease_linear},
    {"spring", spring},
    PF_EASE_FAMILY("quad", in_quad),
    PF_EASE_FAMILY("cubic", in_cubic),
    PF_EASE_FAMILY("quart", in_quart),
    PF_EASE_FAMILY("quint", in_quint),
    PF_EASE_FAMILY("sine", in_sine),
    PF_EASE_FAMILY("expo", in_expo),
    PF_EASE_FAMILY("circ", in_circ),
    PF_EASE_FAMILY("back", in_back),
    PF_EASE_FAMILY("elastic", in_elastic),
    PF_EASE_FAMILY("bounce", in_bounce),
};

#undef PF_EASE_FAMILY

}  // namespace

float ease_linear(float t) { return t; }
float ease_out_expo(float t) { return out<in_expo>(t); }

// A decaying sine: at 0.075, a quarter period, it is about 0.59. The check makes both ends exactly
// 0.
float punch_wave(float t) {
    if (t <= 0 || t >= 1) return 0;
    const float period = 0.3f;
    return std::pow(2.0f, -10 * t) * std::sin(t * 2 * k_pi / period);
}

std::string normalized_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

EaseFn find_ease(std::string_view name) {
    const std::string key = normalized_name(name);
    for (const NamedEase& e : k_eases)
        if (key == e.name) return e.fn;
    return nullptr;
}

}  // namespace pf::tween
