#include <atomic>

#include "platform/describe.h"
#include "runtime/audio/mixer.h"

namespace pf {

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("Clip", &AudioSource::clip)
        .field("Volume", &AudioSource::volume_)
        .field("Pitch", &AudioSource::pitch)
        .field("Loop", &AudioSource::loop)
        .field("Playonawake", &AudioSource::play_on_awake)
        .field("Mute", &AudioSource::mute)
        .field("Spatialblend", &AudioSource::spatial_blend)
        .field("Mindistance", &AudioSource::min_distance)
        .field("Maxdistance", &AudioSource::max_distance);
    d.method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop)
        .method("Pause", &AudioSource::pause);
}

void AudioSource::awake() {
    if (play_on_awake) play();
}

void AudioSource::on_enable() { world().system<AudioMixer>().add(*this); }
void AudioSource::on_disable() {
    world().system<AudioMixer>().remove(*this);
    stop();
}

void AudioSource::play() {
    cursor_ = 0;
    playing_ = clip.get() != nullptr;
}

void AudioSource::stop() {
    playing_ = false;
    cursor_ = 0;
}

void AudioSource::pause() { playing_ = false; }

float AudioSource::time() const {
    const AudioClip* c = clip.get();
    return c ? float(cursor_ / c->sample_rate) : 0;
}

void AudioSource::set_time(float seconds) {
    const AudioClip* c = clip.get();
    if (c) cursor_ = std::max(0.0, double(seconds) * c->sample_rate);
}

void AudioListener::describe(Describe<AudioListener>&) {}
void AudioListener::on_enable() { world().system<AudioMixer>().add(*this); }
void AudioListener::on_disable() { world().system<AudioMixer>().remove(*this); }

namespace audio {
namespace {
std::atomic<float> g_master{1};
}
void set_master_volume(float v) { g_master = clamp01(v); }
float master_volume() { return g_master; }
}  // namespace audio

void register_audio_types() {
    TypeRegistry::global().add<AudioSource>("AudioSource");
    TypeRegistry::global().add<AudioListener>("AudioListener");
}

}  // namespace pf
