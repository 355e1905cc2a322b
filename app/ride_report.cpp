/*
 * Builds the ride report by comparing the game's state after each frame with what was last seen.
 * The marks already read, the ended flag and the scene name carry over between calls, so a change
 * is reported once and not on every frame. Samples follow a separate count of whole seconds.
 */
#include "app/ride_report.h"

#include <algorithm>
#include <cmath>

#include "app/json_output.h"
#include "camera_controls/camfollow.h"
#include "platform/scene.h"
#include "ride/ride_end.h"
#include "ride/ride_telemetry.h"

namespace pf {

namespace {

using nlohmann::json;

// Hundredths are all a reader needs.
double rounded(double x) { return std::round(x * 100) / 100; }
json rounded(Vec3 v) { return json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }

}  // namespace

void RideReport::frame_played(double now) {
    const game::RideTelemetry* telemetry = game::player_train_telemetry();
    if (telemetry != telemetry_) telemetry_ = telemetry, marks_read_ = 0;  // a new train, after a reload
    if (telemetry) {
        for (; marks_read_ < telemetry->marks().size(); ++marks_read_) {
            const game::Ridemark& m = telemetry->marks()[marks_read_];
            events_.push_back({{"t", rounded(m.time)}, {"kind", m.kind}, {"volume", m.volume}});
        }
        // Not reset for a new train, so the peak covers the whole run, retries included.
        peak_sideways_ = std::max(peak_sideways_, telemetry->peak_sideways());
    }
    const game::Rideend& end = game::ride_end();
    if (end.cause != game::Rideendcause::None && !ended_) {
        events_.push_back({{"t", rounded(now)}, {"kind", "ride end"}, {"line", game::ride_end_line(end)}});
        ended_ = true;
    }
    // Clearing the flag once the cause is gone lets the end of a retry be reported too.
    if (end.cause == game::Rideendcause::None) ended_ = false;
    if (std::string name = scene::active().name; name != scene_now_) {
        // The first scene seen is only remembered, since nothing changed.
        if (!scene_now_.empty()) events_.push_back({{"t", rounded(now)}, {"kind", "scene"}, {"name", name}});
        scene_now_ = name;
    }
    // A long frame can pass several seconds: going from 1.9 to 4.2 adds samples 2, 3 and 4, all
    // with the state at 4.2. The small tolerance keeps a sum of frame times just short of a whole
    // second from delaying its sample by a frame.
    while (now + 1e-9 >= static_cast<double>(next_second_)) {
        json sample = {{"t", next_second_}};
        if (telemetry) {
            const game::Ridereading& r = telemetry->now();
            sample["position"] = rounded(telemetry->object().position());
            sample["speed"] = rounded(r.speed);
            sample["g"] = rounded(r.g);
        }
        if (Camfollow::Obj) sample["camera_view"] = Camfollow::Obj->Camview;
        samples_.push_back(std::move(sample));
        ++next_second_;
    }
}

json RideReport::to_json() const {
    return {{"scene", scene_},
            {"peak_sideways_g", rounded(peak_sideways_)},
            {"samples", samples_},
            {"events", events_}};
}

bool RideReport::write(const std::string& path, std::string& error) const {
    return write_json_file(path, to_json(), "ride report", error);
}

}  // namespace pf
