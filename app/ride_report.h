#pragma once
// The ride report of --report: once a second the lead car's place, speed and pull and the camera's
// view, and the ride's events (stations, save points and junctions entered, how the ride ended), so
// a level's author can see where it is hard. The report runs on across scene changes (a retry, the
// results scene), which it notes.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pf {

class RideReport {
public:
    explicit RideReport(std::string scene) : scene_(std::move(scene)) {}

    // After each frame, at `now` unscaled seconds.
    void frame_played(double now);
    nlohmann::json to_json() const;
    bool write(const std::string& path, std::string& error) const;

private:
    std::string scene_;
    long next_second_ = 1;
    nlohmann::json samples_ = nlohmann::json::array();
    nlohmann::json events_ = nlohmann::json::array();
    const void* telemetry_ = nullptr;  // the train whose marks are being read
    size_t marks_read_ = 0;
    bool ended_ = false;
    std::string scene_now_;
    float peak_sideways_ = 0;
};

}  // namespace pf
