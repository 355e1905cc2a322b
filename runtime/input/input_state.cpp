/*
 * Turns queued device events into the state that the pf::input functions read from the current
 * world. on_frame_begin wipes whatever lasts a single frame, then passes the queue to apply in
 * arrival order. Held buttons and keys carry over from frame to frame, while presses, releases,
 * scroll and touch movement cover the latest frame only.
 */
#include "runtime/input/input_state.h"

#include <algorithm>

namespace pf {

InputState& input_state() { return World::current().system<InputState>(); }

void InputState::on_frame_begin() {
    std::fill(std::begin(mouse_down), std::end(mouse_down), false);
    std::fill(std::begin(mouse_up), std::end(mouse_up), false);
    mouse_scroll = {};
    keys_down.clear();
    keys_up.clear();
    // Touches that ended last frame are gone; the others stand still until an event moves them.
    std::erase_if(touches, [](const input::Touch& t) {
        return t.phase == input::TouchPhase::Ended || t.phase == input::TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        t.phase = input::TouchPhase::Stationary;
        t.delta_position = {};
    }
    for (const Event& e : queued_) apply(e);
    // The swap keeps this frame's events for applied() and lets the queue reuse the older vector's
    // storage.
    applied_.swap(queued_);
    queued_.clear();
}

void InputState::apply(const Event& e) {
    if (auto* b = std::get_if<MouseButton>(&e)) {
        // The mouse arrays have three entries, so any other button is dropped before it can index
        // them, and its position is ignored too.
        if (b->button < 0 || b->button > 2) return;
        mouse_position = b->position;
        // Only a change counts, so a repeated press sets nothing. A press and release queued for
        // the same frame leave down and up both true and held false.
        if (b->pressed && !mouse_held[b->button]) mouse_down[b->button] = true;
        if (!b->pressed && mouse_held[b->button]) mouse_up[b->button] = true;
        mouse_held[b->button] = b->pressed;
    } else if (auto* m = std::get_if<MouseMove>(&e)) {
        mouse_position = m->position;
    } else if (auto* t = std::get_if<TouchEvent>(&e)) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const input::Touch& x) { return x.finger_id == t->finger_id; });
        // An unknown finger starts a touch whatever its phase, so a move with no earlier Began is
        // still reported as Began. A Began for a known finger is treated as a move.
        if (t->phase == input::TouchPhase::Began || it == touches.end()) {
            // With multi-touch off, a new finger is ignored while any touch is listed, including
            // one that ended this frame.
            if (!multi_touch && !touches.empty() && it == touches.end()) return;
            if (it == touches.end()) {
                touches.push_back({t->finger_id, t->position, {}, input::TouchPhase::Began});
                return;
            }
        }
        // Moves within a frame add up: x going from 10 to 14 and then 20 gives 4 + 6 = 10.
        it->delta_position = it->delta_position + (t->position - it->position);
        it->position = t->position;
        // A touch that began this frame keeps reporting Began until the next frame.
        if (it->phase != input::TouchPhase::Began || t->phase == input::TouchPhase::Ended ||
            t->phase == input::TouchPhase::Canceled)
            it->phase = t->phase;
    } else if (auto* k = std::get_if<KeyEvent>(&e)) {
        // Repeated press events for a held key do not enter it in keys_down again.
        bool held = keys_held.count(k->name) > 0;
        if (k->pressed && !held) {
            keys_down.insert(k->name);
            keys_held.insert(k->name);
        } else if (!k->pressed && held) {
            keys_up.insert(k->name);
            keys_held.erase(k->name);
        }
    } else if (auto* w = std::get_if<MouseScroll>(&e)) {
        mouse_scroll = mouse_scroll + w->notches;
    } else if (auto* s = std::get_if<Sensors>(&e)) {
        acceleration = s->acceleration;
        rotation_rate = s->rotation_rate;
    }
}

}  // namespace pf

namespace pf::input {

namespace {
bool valid(int button) { return button >= 0 && button < 3; }
}  // namespace

bool mouse_button(int b) { return valid(b) && input_state().mouse_held[b]; }
bool mouse_button_down(int b) { return valid(b) && input_state().mouse_down[b]; }
bool mouse_button_up(int b) { return valid(b) && input_state().mouse_up[b]; }
Vec2 mouse_position() { return input_state().mouse_position; }
Vec2 mouse_scroll() { return input_state().mouse_scroll; }
int touch_count() { return static_cast<int>(input_state().touches.size()); }
Touch touch(int index) {
    const auto& t = input_state().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
bool multi_touch_enabled() { return input_state().multi_touch; }
// Affects only fingers that arrive later; touches already listed stay and keep updating.
void set_multi_touch_enabled(bool enabled) { input_state().multi_touch = enabled; }
bool key(std::string_view name) { return input_state().keys_held.count(std::string(name)) > 0; }
bool key_down(std::string_view name) { return input_state().keys_down.count(std::string(name)) > 0; }
bool key_up(std::string_view name) { return input_state().keys_up.count(std::string(name)) > 0; }
Vec3 acceleration() { return input_state().acceleration; }
// Sensor events store the rotation rate even while the gyro is off; callers then get a default
// Vec3 instead.
Vec3 gyro_rotation_rate() { return input_state().gyro ? input_state().rotation_rate : Vec3{}; }
bool gyro_enabled() { return input_state().gyro; }
// A device without a gyroscope keeps it off whatever is asked.
void set_gyro_enabled(bool enabled) { input_state().gyro = enabled && input_state().gyro_present; }
Vec2 screen_size() { return input_state().screen_size_; }

}  // namespace pf::input
