// Sounds made in code: a few oscillators and noise, shaped by envelopes. Every clip is generated
// from a fixed seed, so the same kind always gives the same samples.

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/audio.h"

namespace pf::audio {

namespace {

constexpr int k_rate = 44100;
constexpr float k_tau = 6.2831853f;

struct Noise {
    uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

using Shape = std::function<float(float t, Noise& noise)>;

std::vector<float> render(float seconds, const Shape& shape) {
    std::vector<float> out(size_t(seconds * k_rate));
    Noise noise;
    for (size_t i = 0; i < out.size(); ++i) out[i] = shape(float(i) / k_rate, noise);
    return out;
}

float envelope(float t, float attack, float length) {
    if (t < attack) return t / attack;
    return std::max(0.0f, 1 - (t - attack) / std::max(0.001f, length - attack));
}

// A low-passed noise: each sample moves part of the way toward fresh noise.
struct Smoothed {
    float value = 0;
    float next(Noise& n, float k) { return value += (n.next() - value) * k; }
};

// Whole cycles in one second so the hum loops without a click; pitch 1 is the cruising note.
std::vector<float> engine_hum() {
    return render(1.0f, [](float t, Noise& n) {
        return 0.35f * std::sin(k_tau * 110 * t) + 0.2f * std::sin(k_tau * 220 * t) +
               0.1f * std::sin(k_tau * 55 * t) + 0.03f * n.next();
    });
}

std::vector<float> brake() {
    return render(1.2f, [](float t, Noise& n) {
        float f = 2400 + 300 * std::sin(k_tau * 7 * t);
        return envelope(t, 0.05f, 1.2f) * (0.35f * std::sin(k_tau * f * t) + 0.1f * n.next());
    });
}

std::vector<float> wind() {
    Smoothed s;
    return render(2.0f, [s](float t, Noise& n) mutable {
        float swell = 0.6f + 0.4f * std::sin(k_tau * 0.5f * t);
        return std::min(1.0f, t / 0.2f) * swell * 1.5f * s.next(n, 0.05f);
    });
}

std::vector<float> crash() {
    Smoothed s;
    return render(1.0f, [s](float t, Noise& n) mutable {
        float e = std::exp(-5 * t);
        return e * (0.6f * s.next(n, 0.4f) + 0.4f * std::sin(k_tau * 60 * t) * std::exp(-10 * t));
    });
}

std::vector<float> fall() {
    return render(1.2f, [](float t, Noise& n) {
        float f = 900 * std::exp(-1.5f * t);
        return envelope(t, 0.02f, 1.2f) * (0.4f * std::sin(k_tau * f * t) + 0.05f * n.next());
    });
}

std::vector<float> click() {
    return render(0.06f, [](float t, Noise&) { return std::exp(-80 * t) * 0.7f * std::sin(k_tau * 1800 * t); });
}

float note(float semitones_from_a4) { return 440.0f * std::pow(2.0f, semitones_from_a4 / 12.0f); }

// A bar-by-bar tune: each entry is a note (semitones from A4) held for one beat.
std::vector<float> tune(const std::vector<int>& notes, float beat, float bass_offset) {
    float length = notes.size() * beat;
    return render(length, [&, beat, bass_offset](float t, Noise&) {
        size_t i = std::min(notes.size() - 1, size_t(t / beat));
        float local = t - i * beat;
        float f = note(float(notes[i]));
        float e = std::exp(-3 * local) * std::min(1.0f, local / 0.01f) * std::min(1.0f, (beat - local) / 0.01f);
        float bass = 0.15f * std::sin(k_tau * note(float(notes[i / 4 * 4]) + bass_offset) * t);
        return e * 0.3f * (std::sin(k_tau * f * t) + 0.3f * std::sin(k_tau * 2 * f * t)) + bass;
    });
}

std::vector<float> fail_jingle() {
    return render(1.6f, [](float t, Noise&) {
        const int notes[] = {3, 2, 1, -2};
        int i = std::min(3, int(t / 0.4f));
        float local = t - i * 0.4f;
        return std::exp(-2.5f * local) * 0.4f * std::sin(k_tau * note(float(notes[i])) * t);
    });
}

std::vector<float> scream() {
    return render(1.0f, [](float t, Noise& n) {
        float f = 700 + 250 * std::sin(k_tau * 5 * t) + 200 * t;
        float voice = std::sin(k_tau * f * t) + 0.5f * std::sin(k_tau * 2 * f * t) + 0.2f * n.next();
        return envelope(t, 0.08f, 1.0f) * 0.3f * voice;
    });
}

std::vector<float> cheer() {
    Smoothed s;
    return render(2.0f, [s](float t, Noise& n) mutable {
        float crowd = s.next(n, 0.25f) * (1 + 0.3f * std::sin(k_tau * 3 * t));
        return envelope(t, 0.3f, 2.0f) * 0.8f * crowd;
    });
}

const std::map<std::string, std::function<std::vector<float>()>, std::less<>>& makers() {
    static const std::map<std::string, std::function<std::vector<float>()>, std::less<>> m = {
        {"engine", engine_hum},
        {"brake", brake},
        {"wind", wind},
        {"crash", crash},
        {"fall", fall},
        {"click", click},
        {"menu_music", [] { return tune({0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 9, 7, 4, 2, -1}, 0.25f, -24); }},
        {"level_music", [] { return tune({0, 0, 7, 7, 9, 9, 7, 5, 5, 4, 4, 2, 2, 0, 7, 12}, 0.2f, -24); }},
        {"fail", fail_jingle},
        {"scream", scream},
        {"cheer", cheer},
    };
    return m;
}

}  // namespace

std::unique_ptr<AudioClip> synthesize(std::string_view kind, std::string name) {
    auto it = makers().find(kind);
    if (it == makers().end()) return nullptr;
    return std::make_unique<AudioClip>(name.empty() ? std::string(kind) : std::move(name), it->second(), k_rate);
}

std::vector<std::string> synthesized_kinds() {
    std::vector<std::string> out;
    for (const auto& [k, v] : makers()) out.push_back(k);
    return out;
}

}  // namespace pf::audio
