/*
 * Opens a stereo float output through SDL and feeds it by pushing blocks into SDL's queue. A
 * caller gets the object from open, asks frames_wanted how much to render, and passes the result
 * to queue.
 */
#include "runtime/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace pf {

AudioDevice* AudioDevice::open(int sample_rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warning(std::string("audio: no sound system: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // The zeroed callback selects queueing, and allowing no changes makes SDL convert to the
    // hardware's format itself.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!id) {
        log_warning(std::string("audio: no sound device: ") + SDL_GetError());
        return nullptr;
    }
    SDL_PauseAudioDevice(id, 0);
    return new AudioDevice(id, sample_rate);
}

AudioDevice::~AudioDevice() { SDL_CloseAudioDevice(id_); }

int AudioDevice::frames_wanted(int due) const {
    // Keep about 60 ms queued: enough to ride out a slow frame, little enough to feel immediate.
    int queued = int(SDL_GetQueuedAudioSize(id_) / (2 * sizeof(float)));
    // At 44100 Hz the target is 2646 frames: with 1000 queued and 735 due, 1646 are wanted.
    int target = sample_rate_ * 60 / 1000;
    return std::max(due, target - queued);
}

void AudioDevice::queue(const float* stereo, int frames) {
    SDL_QueueAudio(id_, stereo, Uint32(frames * 2 * sizeof(float)));
}

}  // namespace pf
