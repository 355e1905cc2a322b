#pragma once
// Sound: clips (mono samples), sources that play them, and the listener that hears them. Without a
// sound device every source still plays in time, so `is_playing` and positions stay true headless.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/tween_targets.h"

namespace pf {

template <class T>
class Describe;

class AudioClip : public Asset {
public:
    static constexpr const char* asset_kind = "clip";
    using Recipe = std::function<std::vector<float>()>;
    AudioClip(std::string name, std::vector<float> samples, int sample_rate = 44100)
        : Asset(std::move(name)),
          sample_rate(sample_rate),
          frames_(samples.size()),
          samples_(std::move(samples)) {}
    // A clip of `frames` samples that `recipe` renders the first time they are read: a clip that is
    // only played without a sound device (which needs its length alone) is never rendered. The
    // samples are cut or padded with silence to `frames`.
    AudioClip(std::string name, size_t frames, Recipe recipe, int sample_rate = 44100)
        : Asset(std::move(name)), sample_rate(sample_rate), frames_(frames), recipe_(std::move(recipe)) {}
    std::string_view kind() const override { return asset_kind; }
    float length() const { return static_cast<float>(frames_) / sample_rate; }
    size_t frames() const { return frames_; }
    // -1..1, rendered on the first call.
    const std::vector<float>& samples() const;

    int sample_rate;

private:
    size_t frames_;
    mutable std::vector<float> samples_;
    mutable Recipe recipe_;
};

// Plays one clip. Pitch scales the playback rate (2 plays twice as fast, 0 holds still). A positional
// source (spatial_blend 1) is full volume up to `min_distance` from the listener and fades linearly
// to silence at `max_distance`; there is no Doppler shift.
class AudioSource : public Component, public VolumeTarget {
public:
    ~AudioSource() override;
    static void describe(Describe<AudioSource>& d);
    void awake() override;
    void on_enable() override;
    void on_disable() override;

    Handle<AudioClip> clip;
    float pitch = 1;
    bool loop = false;
    bool play_on_awake = false;
    bool mute = false;
    float spatial_blend = 0;  // 0 flat, 1 positional
    float min_distance = 1;
    float max_distance = 500;

    void play();
    void stop();
    void pause();
    bool is_playing() const;
    // Seconds into the clip.
    float time() const;
    void set_time(float seconds);

    float volume() const override { return volume_; }
    void set_volume(float v) override { volume_ = clamp01(v); }

private:
    float volume_ = 1;
};

// Where sound is heard from; without one, the main camera hears.
class AudioListener : public Component {
public:
    static void describe(Describe<AudioListener>& d);
    void on_enable() override;
    void on_disable() override;
};

namespace audio {

// Master volume of everything (0..1).
void set_master_volume(float v);
float master_volume();

}  // namespace audio

void register_audio_types();

}  // namespace pf
