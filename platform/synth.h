#pragma once
// Building blocks for sounds made in code: a steady noise source, low-passed noise, a straight-line
// envelope, equal-tempered notes, and the rendering of a shape over time into samples. Every render
// starts its own noise source from the same seed, so the same shape always gives the same samples.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace pf::synth {

constexpr int k_sample_rate = 44100;
constexpr float k_tau = 6.2831853f;

// A xorshift noise in -1..1; every new one gives the same sequence.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    float next();
};

// Noise low-passed: each sample moves part `k` (0..1) of the way toward fresh noise.
struct Smoothed {
    float value = 0;
    float next(Noise& noise, float k);
};

// The sample at `t` seconds; `noise` is the render's own noise source.
using Shape = std::function<float(float t, Noise& noise)>;

// The number of samples in `seconds` at k_sample_rate, as `render` makes them.
size_t frames(float seconds);
// `seconds` of mono samples at k_sample_rate.
std::vector<float> render(float seconds, const Shape& shape);

// Rises linearly from 0 to 1 over `attack` seconds, then falls linearly to 0 at `length` seconds.
float envelope(float t, float attack, float length);

// The frequency in Hz of the note `semitones` above (negative: below) A4 at 440 Hz.
float note(float semitones_from_a4);

}  // namespace pf::synth
