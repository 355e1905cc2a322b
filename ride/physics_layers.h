#pragma once
// The physics layers the ride relies on. Scene data puts objects on them by number ("layer": 9);
// what the numbers mean is fixed here.

#include <cstdint>

#include "platform/physics.h"

namespace game::layers {

// The player's train: its cars, wheels and couplings. A computer train that touches either layer
// crashes the player; the off-track ray passes through both.
constexpr int k_train = 8;
constexpr int k_train_extra = 11;
// The track surface: the off-track ray counts a hit on it as track under the train.
constexpr int k_track = 9;
// Passed through by the off-track ray. The computer trains' own tracks lie on it: the player's train
// passes through them where they cross its track.
constexpr int k_unseen_by_track_check = 13;
constexpr int k_computer_track = k_unseen_by_track_check;
// The computer trains' cars, wheels and couplings. They ride their own tracks and pass through the
// player's, but touch the player's train.
constexpr int k_computer_train = 12;
// Passengers. They stop colliding with the train once it crashes or leaves the track.
constexpr int k_passengers = 14;

// What the off-track ray can hit: every layer but the train's own two and 13.
constexpr uint32_t k_track_check_mask = pf::physics::k_all_layers & ~pf::physics::layer_bit(k_train) &
                                        ~pf::physics::layer_bit(k_train_extra) &
                                        ~pf::physics::layer_bit(k_unseen_by_track_check);

}  // namespace game::layers
