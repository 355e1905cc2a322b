#pragma once
// The input state behind platform/input.h. Drivers (the SDL window, the headless script player,
// tests) queue events at any time; they are applied at the start of the next frame, so a whole frame
// sees one consistent state and "went down this frame" flags last exactly one frame.

#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/input.h"
#include "platform/world.h"

namespace pf {

class InputState : public System {
public:
    explicit InputState(World&) : System(SystemOrder::Input) {}

    struct MouseButton {
        int button;
        bool pressed;
        Vec2 position;
    };
    struct MouseMove {
        Vec2 position;
    };
    struct TouchEvent {
        int finger_id;
        input::TouchPhase phase;
        Vec2 position;
    };
    struct KeyEvent {
        std::string name;
        bool pressed;
    };
    struct Sensors {
        Vec3 acceleration;
        Vec3 rotation_rate;
    };
    struct MouseScroll {
        Vec2 notches;
    };
    using Event = std::variant<MouseButton, MouseMove, TouchEvent, KeyEvent, Sensors, MouseScroll>;

    void queue(Event e) { queued_.push_back(std::move(e)); }
    // The events the latest frame began with, in the order they were applied.
    const std::vector<Event>& applied() const { return applied_; }
    void set_screen_size(Vec2 size) { screen_size_ = size; }
    void on_frame_begin() override;

    // Read by platform/input.h.
    bool mouse_held[3] = {};
    bool mouse_down[3] = {};
    bool mouse_up[3] = {};
    Vec2 mouse_position;
    Vec2 mouse_scroll;  // this frame's wheel turns, summed
    std::vector<input::Touch> touches;
    std::unordered_set<std::string> keys_held, keys_down, keys_up;
    Vec3 acceleration, rotation_rate;
    bool multi_touch = true;
    bool gyro = false;          // switched on, and reporting
    bool gyro_present = false;  // the device has a gyroscope that can be switched on
    Vec2 screen_size_{1280, 720};

private:
    void apply(const Event& e);
    std::vector<Event> queued_;
    std::vector<Event> applied_;
};

// The input state of the current world (created on first use).
InputState& input_state();

}  // namespace pf
