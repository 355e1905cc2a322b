#pragma once
// Why the ride ended early, told in one line on the fail screen. Each way a ride can go wrong notes
// itself where it begins; the first note of a ride stands, so the time running out after a crash
// does not hide the crash. A new train starts a new account.

#include <string>

#include "ride/ride_telemetry.h"

namespace game {

enum class Rideendcause { None, Offtrack, Obstacle, Computertrain, Timeup, Quit };

struct Rideend {
    Rideendcause cause = Rideendcause::None;
    Ridereading sideways;         // the strongest sideways pull just before it (off the track)
    Ridereading lightest;         // the least vertical pull just before it (off the track)
    bool after_junction = false;  // the lead car had passed a junction
};

// Starts the account of a new ride.
void clear_ride_end();
// The lead car went through a junction volume.
void note_junction_passed();
// Notes why the ride ends, unless an earlier cause was noted; off the track, it reads the train's
// telemetry of the last seconds.
void note_ride_end(Rideendcause cause);
const Rideend& ride_end();

// The account as a player reads it, or empty when nothing went wrong.
std::string ride_end_line(const Rideend& end);

}  // namespace game
