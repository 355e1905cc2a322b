#pragma once
// Our own mixer. Every frame it renders the sound of that frame's length from every playing source
// (resampled by pitch, scaled by volume and distance to the listener) and hands it to the sound
// device, if there is one. Without a device no sample is mixed: every playing source's place in its
// clip moves on as the rendering would move it, so sources end and loop exactly as they would with one.

#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/world.h"

namespace pf {

class AudioDevice;

class AudioMixer : public System {
public:
    static constexpr int k_sample_rate = 44100;
    explicit AudioMixer(World& world) : System(SystemOrder::Sound), world_(world) {}
    ~AudioMixer() override;

    void add(AudioSource& s) { sources_.push_back(&s); }
    void remove(AudioSource& s) { std::erase(sources_, &s); }
    void add(AudioListener& l) { listeners_.push_back(&l); }
    void remove(AudioListener& l) { std::erase(listeners_, &l); }
    // Where positional sources are heard from: the enabled listener that comes first in the scene's
    // hierarchy, else the main camera; null when there is neither.
    const Object* listener() const;

    // Where a source is in its clip, in samples, and whether it plays: made on first use and kept
    // until the source is destroyed.
    struct Voice {
        double cursor = 0;
        bool playing = false;
    };
    Voice& voice(const AudioSource& s) { return voices_[&s]; }
    Voice* find_voice(const AudioSource& s);
    void forget(const AudioSource& s) { voices_.erase(&s); }

    // Renders `frames` stereo frames (interleaved left, right) and advances every playing source.
    void render(float* stereo, int frames);
    // Moves every playing source on by `frames` output frames, as `render` does, without mixing.
    void advance(int frames);
    // Per frame: renders the frame's worth of sound (unscaled time) and queues it on the device;
    // without a device, advances the sources by as much.
    void on_animate(float dt, float unscaled_dt) override;
    // Opens the default sound device; false (and silence) where there is none.
    bool open_device();
    bool has_device() const { return device_ != nullptr; }

    // The gain for a positional source at `distance`: 1 up to min, linearly down to 0 at max.
    static float distance_gain(float distance, float min_distance, float max_distance);

private:
    // `listener`: where positional sources are heard from (null: nowhere, at full gain).
    void mix_source(const AudioSource& s, Voice& v, const Object* listener, float* stereo, int frames);
    float gain_of(const AudioSource& s, const Object* listener) const;
    void sound_frame(float unscaled_dt);
    void playing_sources(std::vector<std::pair<AudioSource*, Voice*>>& out);

    World& world_;
    std::vector<AudioSource*> sources_;      // the enabled ones
    std::vector<AudioListener*> listeners_;  // the enabled ones
    std::unordered_map<const AudioSource*, Voice> voices_;
    std::vector<float> buffer_;
    std::vector<std::pair<AudioSource*, Voice*>> playing_;
    double owed_frames_ = 0;
    AudioDevice* device_ = nullptr;
};

}  // namespace pf
