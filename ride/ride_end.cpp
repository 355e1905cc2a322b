#include "ride/ride_end.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

// The off-track check runs once a second, so the pull that threw the train off lies up to about
// two seconds before the check that found it.
constexpr float k_look_back_seconds = 2.5f;
// Below this vertical pull nothing held the train up: it was flying.
constexpr float k_weightless_g = 0.1f;

Rideend current;
bool passed_junction = false;

std::string format(const char* pattern, float a, float b) {
    char line[160];
    std::snprintf(line, sizeof line, pattern, a, b);
    return line;
}

}  // namespace

void clear_ride_end() {
    current = {};
    passed_junction = false;
}

void note_junction_passed() { passed_junction = true; }

void note_ride_end(Rideendcause cause) {
    if (current.cause != Rideendcause::None) return;
    current.cause = cause;
    current.after_junction = passed_junction;
    if (const RideTelemetry* telemetry = player_train_telemetry()) {
        current.sideways = telemetry->hardest_sideways(k_look_back_seconds);
        current.lightest = telemetry->lightest(k_look_back_seconds);
    }
}

const Rideend& ride_end() { return current; }

std::string ride_end_line(const Rideend& end) {
    switch (end.cause) {
        case Rideendcause::None:
            return {};
        case Rideendcause::Offtrack: {
            const float sideways = std::fabs(end.sideways.g.x);
            if (sideways >= RideTelemetry::k_sideways_warning)
                return format("Too fast into the curve: %.0f m/s, %.1f g sideways", end.sideways.speed,
                              sideways);
            // Weightless: over a crest too fast, or off the end of a track.
            if (end.lightest.g.y < k_weightless_g)
                return format("Flew off the track at %.0f m/s", end.lightest.speed, 0);
            return format("Came off the track at %.0f m/s", end.sideways.speed, 0);
        }
        case Rideendcause::Obstacle:
            return end.after_junction ? "Hit an obstacle on the wrong branch"
                                      : "Hit an obstacle on the track";
        case Rideendcause::Computertrain:
            return "Hit by another train";
        case Rideendcause::Timeup:
            return "Out of time before the last station";
        case Rideendcause::Quit:
            return "You left the ride";
    }
    return {};
}

}  // namespace game
