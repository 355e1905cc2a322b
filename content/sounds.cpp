#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/synth.h"

namespace game {

namespace {

using pf::synth::envelope;
using pf::synth::k_tau;
using pf::synth::Noise;
using pf::synth::note;
using pf::synth::Shape;
using pf::synth::Smoothed;

// A clip's length and the shape of its sound over that time.
struct Recipe {
    float seconds;
    Shape shape;
};

// Whole cycles in one second so the hum loops without a click; pitch 1 is the cruising note.
Recipe engine_hum() {
    return Recipe{1.0f, [](float t, Noise& n) {
                      return 0.35f * std::sin(k_tau * 110 * t) + 0.2f * std::sin(k_tau * 220 * t) +
                             0.1f * std::sin(k_tau * 55 * t) + 0.03f * n.next();
                  }};
}

// A screech that wavers seven times a second.
Recipe brake() {
    return Recipe{1.2f, [](float t, Noise& n) {
                      float f = 2400 + 300 * std::sin(k_tau * 7 * t);
                      return envelope(t, 0.05f, 1.2f) * (0.35f * std::sin(k_tau * f * t) + 0.1f * n.next());
                  }};
}

// Soft noise that swells and ebbs every two seconds.
Recipe wind() {
    Smoothed s;
    return Recipe{2.0f, [s](float t, Noise& n) mutable {
                      float swell = 0.6f + 0.4f * std::sin(k_tau * 0.5f * t);
                      return std::min(1.0f, t / 0.2f) * swell * 1.5f * s.next(n, 0.05f);
                  }};
}

// A noise burst over a low thud, both dying away within the second.
Recipe crash() {
    Smoothed s;
    return Recipe{1.0f, [s](float t, Noise& n) mutable {
                      float e = std::exp(-5 * t);
                      return e *
                             (0.6f * s.next(n, 0.4f) + 0.4f * std::sin(k_tau * 60 * t) * std::exp(-10 * t));
                  }};
}

// A falling whistle.
Recipe fall() {
    return Recipe{1.2f, [](float t, Noise& n) {
                      float f = 900 * std::exp(-1.5f * t);
                      return envelope(t, 0.02f, 1.2f) * (0.4f * std::sin(k_tau * f * t) + 0.05f * n.next());
                  }};
}

// A bar-by-bar tune: each entry is a note (semitones from A4) held for one beat, over a bass note
// that changes every four beats.
Recipe tune(const std::vector<int>& notes, float beat, float bass_offset) {
    float length = notes.size() * beat;
    return Recipe{length, [notes, beat, bass_offset](float t, Noise&) {
                      size_t i = std::min(notes.size() - 1, size_t(t / beat));
                      float local = t - i * beat;
                      float f = note(float(notes[i]));
                      float e = std::exp(-3 * local) * std::min(1.0f, local / 0.01f) *
                                std::min(1.0f, (beat - local) / 0.01f);
                      float bass = 0.15f * std::sin(k_tau * note(float(notes[i / 4 * 4]) + bass_offset) * t);
                      return e * 0.3f * (std::sin(k_tau * f * t) + 0.3f * std::sin(k_tau * 2 * f * t)) + bass;
                  }};
}

// The menu's music, a loop.
Recipe menu_music() { return tune({0, 4, 7, 12, 7, 4, 0, 4, 5, 9, 12, 9, 7, 4, 2, -1}, 0.25f, -24); }

// The level's music, a loop.
Recipe level_music() { return tune({0, 0, 7, 7, 9, 9, 7, 5, 5, 4, 4, 2, 2, 0, 7, 12}, 0.2f, -24); }

// Four falling notes.
Recipe fail_jingle() {
    return Recipe{1.6f, [](float t, Noise&) {
                      const int notes[] = {3, 2, 1, -2};
                      int i = std::min(3, int(t / 0.4f));
                      float local = t - i * 0.4f;
                      return std::exp(-2.5f * local) * 0.4f * std::sin(k_tau * note(float(notes[i])) * t);
                  }};
}

// Four rising notes, the last held: a level won.
Recipe complete_jingle() {
    return Recipe{1.6f, [](float t, Noise&) {
                      const int notes[] = {3, 7, 10, 15};
                      int i = std::min(3, int(t / 0.2f));
                      float local = t - i * 0.2f;
                      float f = note(float(notes[i]));
                      float e = std::exp(-(i == 3 ? 2.0f : 6.0f) * local) * std::min(1.0f, local / 0.01f);
                      return e * 0.35f * (std::sin(k_tau * f * t) + 0.3f * std::sin(k_tau * 2 * f * t));
                  }};
}

// A short high tick that dies within a few hundredths of a second.
Recipe click() {
    return Recipe{0.06f,
                  [](float t, Noise&) { return std::exp(-80 * t) * 0.7f * std::sin(k_tau * 1800 * t); }};
}

// A wavering voice that rises.
Recipe scream() {
    return Recipe{1.0f, [](float t, Noise& n) {
                      float f = 700 + 250 * std::sin(k_tau * 5 * t) + 200 * t;
                      float voice =
                          std::sin(k_tau * f * t) + 0.5f * std::sin(k_tau * 2 * f * t) + 0.2f * n.next();
                      return envelope(t, 0.08f, 1.0f) * 0.3f * voice;
                  }};
}

struct Sound {
    const char* name;
    Recipe (*recipe)();
};

// The coaster's clips (the Mainengine templates), the HUD's (its template hands out the passengers'
// two), the menu's, then the results scene's.
constexpr Sound k_sounds[] = {
    {"Coasterengine", engine_hum}, {"Coasterbrake1", brake},
    {"Coasterbrake2", brake},      {"Coasterwindup", wind},
    {"Coasterwindside", wind},     {"Coastercrash", crash},
    {"Coasterfall", fall},         {"Playbg", level_music},
    {"Levelfail", fail_jingle},    {"Passengerscream", scream},
    {"Passengercrash", crash},     {"Menumusic", menu_music},
    {"Menuclick", click},          {"Levelcomplete", complete_jingle},
};

}  // namespace

const std::vector<std::string>& game_sound_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Sound& s : k_sounds) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

std::unique_ptr<pf::AudioClip> make_game_sound(std::string_view name) {
    for (const Sound& s : k_sounds) {
        if (name != s.name) continue;
        Recipe r = s.recipe();
        const size_t frames = pf::synth::frames(r.seconds);
        return std::make_unique<pf::AudioClip>(
            s.name, frames, [r = std::move(r)] { return pf::synth::render(r.seconds, r.shape); },
            pf::synth::k_sample_rate);
    }
    return nullptr;
}

void register_game_sounds(pf::Resources& store) {
    for (const std::string& name : game_sound_names())
        store.register_procedural(pf::AudioClip::asset_kind, name, [name] { return make_game_sound(name); });
}

}  // namespace game
