#pragma once
// The SDL sound device, fed by queueing from the main thread (no callback thread to share state with).

namespace pf {

class AudioDevice {
public:
    // Null where no sound device can be opened.
    static AudioDevice* open(int sample_rate);
    ~AudioDevice();
    // How many frames to render now: what is due, topped up so the queue never runs dry.
    int frames_wanted(int due) const;
    void queue(const float* stereo, int frames);

private:
    explicit AudioDevice(unsigned id, int sample_rate) : id_(id), sample_rate_(sample_rate) {}
    unsigned id_;
    int sample_rate_;
};

}  // namespace pf
