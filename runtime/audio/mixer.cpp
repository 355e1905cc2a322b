#include "runtime/audio/mixer.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/camera.h"
#include "runtime/audio/audio_device.h"

namespace pf {

AudioMixer::~AudioMixer() { delete device_; }

float AudioMixer::distance_gain(float d, float min_distance, float max_distance) {
    if (d <= min_distance) return 1;
    if (d >= max_distance || max_distance <= min_distance) return 0;
    return 1 - (d - min_distance) / (max_distance - min_distance);
}

namespace {
// Where an object stands in the hierarchy: the index of its root among the scene's roots, then its
// index among its siblings at every level down to it.
std::vector<int> hierarchy_place(const Object& o, const std::vector<Object*>& roots) {
    std::vector<int> place;
    const Object* top = &o;
    for (; top->parent(); top = top->parent()) place.push_back(top->sibling_index());
    place.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), top) - roots.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}
}  // namespace

const Object* AudioMixer::listener() const {
    if (listeners_.size() == 1) return &listeners_.front()->object();
    if (listeners_.empty()) {
        Camera* main = Camera::main();
        return main ? &main->object() : nullptr;
    }
    const std::vector<Object*> roots = world_.roots();
    const AudioListener* first = nullptr;
    std::vector<int> first_place;
    for (const AudioListener* l : listeners_) {
        std::vector<int> place = hierarchy_place(l->object(), roots);
        if (!first || place < first_place) first = l, first_place = std::move(place);
    }
    return &first->object();
}

float AudioMixer::gain_of(const AudioSource& s, const Object* listener) const {
    if (s.mute) return 0;
    float gain = s.volume() * audio::master_volume();
    if (s.spatial_blend <= 0) return gain;
    if (!listener) return gain;
    float d = distance(listener->position(), s.object().position());
    float positional = distance_gain(d, s.min_distance, s.max_distance);
    return gain * (1 - s.spatial_blend + s.spatial_blend * positional);
}

AudioMixer::Voice* AudioMixer::find_voice(const AudioSource& s) {
    auto it = voices_.find(&s);
    return it == voices_.end() ? nullptr : &it->second;
}

// Linear interpolation between neighbouring samples; the cursor steps by pitch (and rate ratio).
void AudioMixer::mix_source(const AudioSource& s, Voice& v, const Object* listener, float* stereo,
                            int frames) {
    const AudioClip* clip = s.clip.get();
    if (!clip || clip->frames() == 0) {
        v.playing = false;
        return;
    }
    const auto& samples = clip->samples();
    const double length = double(samples.size());
    const double step = std::max(0.0f, s.pitch) * double(clip->sample_rate) / k_sample_rate;
    const float gain = gain_of(s, listener);
    double cursor = v.cursor;
    for (int i = 0; i < frames; ++i) {
        if (cursor >= length) {
            if (!s.loop) {
                v.cursor = 0;
                v.playing = false;
                return;
            }
            cursor = std::fmod(cursor, length);
        }
        auto at = size_t(cursor);
        size_t next = at + 1 < samples.size() ? at + 1 : (s.loop ? 0 : at);
        float t = float(cursor - double(at));
        float sample = (samples[at] + (samples[next] - samples[at]) * t) * gain;
        stereo[2 * i] += sample;
        stereo[2 * i + 1] += sample;
        cursor += step;
    }
    v.cursor = cursor;
}

// A source may stop (and so leave nothing to do) while mixing: the list is taken first.
void AudioMixer::playing_sources(std::vector<std::pair<AudioSource*, Voice*>>& out) {
    out.clear();
    for (AudioSource* s : sources_)
        if (auto it = voices_.find(s); it != voices_.end() && it->second.playing)
            out.emplace_back(s, &it->second);
}

void AudioMixer::render(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    playing_sources(playing_);
    // The listener is looked for once a render, and only when a positional source plays: nothing moves
    // while the sound is mixed.
    const bool positional = std::any_of(playing_.begin(), playing_.end(),
                                        [](const auto& p) { return p.first->spatial_blend > 0; });
    const Object* listener = positional ? this->listener() : nullptr;
    for (auto [s, v] : playing_) mix_source(*s, *v, listener, stereo, frames);
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
}

namespace {

// The cursor after `frames` steps of `step`, taken as one sum where that gives the same double as the
// steps one by one and none of them reaches `length`; otherwise -1. The steps are all exact when the
// cursor lies on the grid of step's lowest set bit and the sum stays below 2^53 of that grid.
double steps_at_once(double cursor, double step, int frames, double length) {
    if (!(step > 0) || !(cursor >= 0) || frames <= 0) return -1;
    int exponent = 0;
    const double fraction = std::frexp(step, &exponent);  // step = fraction * 2^exponent
    const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 53));
    const int low_zeros = std::countr_zero(significand);
    const double grid = std::ldexp(1.0, exponent - 53 + low_zeros);
    if (std::fmod(cursor, grid) != 0) return -1;
    const double after = cursor + double(frames) * step;
    if (!(after < std::ldexp(1.0, exponent + low_zeros))) return -1;
    if (!(after - step < length)) return -1;  // the last step starts before the end
    return after;
}

}  // namespace

// The cursor takes the same steps as in `mix_source`, so a source ends or wraps on the same frame.
void AudioMixer::advance(int frames) {
    playing_sources(playing_);
    for (auto [s, v] : playing_) {
        const AudioClip* clip = s->clip.get();
        if (!clip || clip->frames() == 0) {
            v->playing = false;
            continue;
        }
        const double length = double(clip->frames());
        const double step = std::max(0.0f, s->pitch) * double(clip->sample_rate) / k_sample_rate;
        double cursor = v->cursor;
        if (const double after = steps_at_once(cursor, step, frames, length); after >= 0) {
            v->cursor = after;
            continue;
        }
        bool ended = false;
        for (int i = 0; i < frames; ++i) {
            if (cursor >= length) {
                if (!s->loop) {
                    ended = true;
                    break;
                }
                cursor = std::fmod(cursor, length);
            }
            cursor += step;
        }
        if (ended) {
            v->cursor = 0;
            v->playing = false;
        } else {
            v->cursor = cursor;
        }
    }
}

void AudioMixer::on_animate(float dt, float unscaled_dt) {
    const auto began = std::chrono::steady_clock::now();
    sound_frame(unscaled_dt);
    world_.profile().audio += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

void AudioMixer::sound_frame(float unscaled_dt) {
    owed_frames_ += double(unscaled_dt) * k_sample_rate;
    int frames = int(owed_frames_);
    if (device_) frames = device_->frames_wanted(frames);
    if (frames <= 0) return;
    owed_frames_ = std::max(0.0, owed_frames_ - frames);
    if (!device_) {
        advance(frames);
        return;
    }
    buffer_.resize(size_t(frames) * 2);
    render(buffer_.data(), frames);
    device_->queue(buffer_.data(), frames);
}

bool AudioMixer::open_device() {
    if (device_) return true;
    device_ = AudioDevice::open(k_sample_rate);
    return device_ != nullptr;
}

}  // namespace pf
