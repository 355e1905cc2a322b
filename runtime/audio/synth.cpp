/*
 * Builds sample buffers by calling a shape function once per sample with its time and one running
 * noise generator, with envelope and pitch helpers for such shapes.
 */
#include "platform/synth.h"

#include <algorithm>
#include <cmath>

namespace pf::synth {

float Noise::next() {
    // The state must not be zero: shifts and xors would keep it there.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(state) / 2147483648.0f - 1.0f;
}

float Smoothed::next(Noise& noise, float k) { return value += (noise.next() - value) * k; }

size_t frames(float seconds) { return size_t(seconds * k_sample_rate); }

std::vector<float> render(float seconds, const Shape& shape) {
    std::vector<float> out(frames(seconds));
    Noise noise;
    for (size_t i = 0; i < out.size(); ++i) out[i] = shape(float(i) / k_sample_rate, noise);
    return out;
}

float envelope(float t, float attack, float length) {
    // A zero attack skips this division for any t from 0 up.
    if (t < attack) return t / attack;
    return std::max(0.0f, 1 - (t - attack) / std::max(0.001f, length - attack));
}

float note(float semitones_from_a4) { return 440.0f * std::pow(2.0f, semitones_from_a4 / 12.0f); }

}  // namespace pf::synth
