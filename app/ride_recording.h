#pragma once
// Records a run's input as an input script that replays it exactly: every event the input state
// applied, with the frame it began and that frame's time, the length of every frame, the screen,
// and how the run began (scene, seed, settings, the saved progress it started from).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "runtime/input/input_state.h"

namespace pf {

class Store;

struct RecordingStart {
    std::string scene;
    std::optional<unsigned> seed;
    std::vector<std::string> settings;  // NAME=VALUE, in the order the run applied them
};

class RideRecorder {
public:
    RideRecorder(RecordingStart start, const Store& progress, Vec2 screen);

    // Frame `frame` began at `now` (unscaled seconds) with `applied` and lasted `seconds`.
    void frame_played(long frame, double now, float seconds, const std::vector<InputState::Event>& applied);
    void set_screen(Vec2 screen) { screen_ = screen; }
    // The latest ride began in frame `frame` (its level scene opened then): a playback gets there
    // without waiting.
    void mark_ride_start(long frame) { start_["ride_from_frame"] = frame; }

    nlohmann::json to_json() const;
    // False, with `error` set, when the file cannot be written.
    bool write(const std::string& path, std::string& error) const;

private:
    nlohmann::json start_;
    Vec2 screen_;
    nlohmann::json events_ = nlohmann::json::array();
    std::vector<FrameRun> frames_;
};

// The saved progress a recording began with, as stored keys and values.
nlohmann::json progress_snapshot(const Store& progress);
// Fills `progress` with a snapshot's keys; false (with `error`) when it is not one.
bool restore_progress(const nlohmann::json& snapshot, Store& progress, std::string& error);

}  // namespace pf
