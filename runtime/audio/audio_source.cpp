/*
 * Turns play, stop, pause and seeking into edits of a voice, the cursor and playing flag that the
 * mixer keeps for each source and moves on as it renders. Starting or seeking creates the voice if
 * needed, while the other calls only look it up. Enabling puts sources and listeners on the
 * mixer's lists, and disabling takes them off.
 */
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

const std::vector<float>& AudioClip::samples() const {
    // The recipe runs on the first request only; its result is cut or padded with silence to
    // exactly frames_ samples.
    if (recipe_) {
        samples_ = recipe_();
        samples_.resize(frames_, 0.0f);
        recipe_ = nullptr;
    }
    return samples_;
}

namespace {
// The source's voice, if it has one yet; sources never played have none and are stopped.
AudioMixer::Voice* voice_of(const AudioSource& s) {
    AudioMixer* mixer = s.world().find_system<AudioMixer>();
    return mixer ? mixer->find_voice(s) : nullptr;
}
AudioMixer::Voice& voice_for(AudioSource& s) { return s.world().system<AudioMixer>().voice(s); }
}  // namespace

AudioSource::~AudioSource() {
    // Voices are keyed by address, so an entry left behind could be picked up by a later source at
    // the same address.
    if (AudioMixer* mixer = world().find_system<AudioMixer>()) mixer->forget(*this);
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
    AudioMixer::Voice& v = voice_for(*this);
    v.cursor = 0;
    v.playing = clip.get() != nullptr;
}

void AudioSource::stop() {
    if (AudioMixer::Voice* v = voice_of(*this)) *v = {};
}

void AudioSource::pause() {
    if (AudioMixer::Voice* v = voice_of(*this)) v->playing = false;
}

bool AudioSource::is_playing() const {
    const AudioMixer::Voice* v = voice_of(*this);
    return v && v->playing;
}

float AudioSource::time() const {
    const AudioClip* c = clip.get();
    const AudioMixer::Voice* v = voice_of(*this);
    // The cursor counts clip samples, so pitch plays no part: 22050 in a 44100 Hz clip is 0.5 s.
    return c && v ? float(v->cursor / c->sample_rate) : 0;
}

void AudioSource::set_time(float seconds) {
    const AudioClip* c = clip.get();
    // Negative times become 0; a time past the end is kept, and the mixer then wraps or ends the
    // source.
    if (c) voice_for(*this).cursor = std::max(0.0, double(seconds) * c->sample_rate);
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
