/*
 * Turns the player train's telemetry into two lines of text and a coloured bar. start decides
 * whether the readout stays active; update then takes the current reading, has readout_face work
 * out what to show without touching a scene object, and copies that onto whichever widgets are
 * set.
 */
#include "level_ui/ride_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "menus/saved_progress.h"
#include "platform/describe.h"
#include "platform/store.h"

namespace {

constexpr pf::Color k_calm{0.3f, 0.85f, 0.35f, 1};
constexpr pf::Color k_warning{1, 0.7f, 0.1f, 1};
constexpr pf::Color k_danger{0.95f, 0.15f, 0.1f, 1};
// The bar is full at this sideways pull, past what any coaster survives.
constexpr float k_full_bar_g = 2.5f;

}  // namespace

void RideReadout::describe(pf::Describe<RideReadout>& d) {
    d.field("speed_text", &RideReadout::speed_text)
        .field("pull_text", &RideReadout::pull_text)
        .field("sideways_bar", &RideReadout::sideways_bar)
        .field("full_bar_width", &RideReadout::full_bar_width);
}

void RideReadout::start() {
    if (pf::saved_progress().get_int(game::k_ride_readout_key) != 1) object().set_active(false);
}

void RideReadout::update() {
    const game::RideTelemetry* telemetry = game::player_train_telemetry();
    // With no telemetry to read, the widgets keep what they last showed.
    if (!telemetry) return;
    const game::Readoutface face = game::readout_face(telemetry->now());
    if (speed_text) speed_text->text = face.speed;
    if (pull_text) pull_text->text = face.pull;
    if (sideways_bar) {
        if (auto* rect = sideways_bar->object().get_component<pf::UiRect>())
            rect->size.x = full_bar_width * face.bar_fraction;
        // The three bar colours all have alpha 1, so the image's own alpha is put aside and
        // restored; otherwise each update would undo a transparency set elsewhere.
        const float alpha = sideways_bar->color.a;
        sideways_bar->color = face.bar_color;
        sideways_bar->color.a = alpha;
    }
}

namespace game {

Readoutface readout_face(const Ridereading& r) {
    Readoutface face;
    char line[96];
    std::snprintf(line, sizeof line, "%.0f m/s", r.speed);
    face.speed = line;
    const float sideways = std::fabs(r.g.x);
    std::snprintf(line, sizeof line, "side %.1f g   up %.1f g   fwd %.1f g", sideways, r.g.y, r.g.z);
    face.pull = line;
    // The sign was dropped above, so both sides fill the bar alike: -1.25 g gives 0.5, which is
    // 120 of the default width of 240, and 2.5 g or more gives 1.
    face.bar_fraction = std::min(1.0f, sideways / k_full_bar_g);
    face.bar_color = sideways >= RideTelemetry::k_sideways_danger    ? k_danger
                     : sideways >= RideTelemetry::k_sideways_warning ? k_warning
                                                                     : k_calm;
    return face;
}

}  // namespace game
