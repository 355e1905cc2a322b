/*
 * Translates SDL events into queued input events, with positions counted from the bottom of the
 * window. feed sorts events by type and passes fingers and sensors to their own methods, which
 * keep state between events: the id and last position of each finger that is down, and the latest
 * reading of each sensor kind.
 */
#include "runtime/window/sdl_input.h"

#include <algorithm>
#include <cctype>

namespace pf {

std::string key_name(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        default:
            break;
    }
    std::string name = SDL_GetKeyName(key);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
    // non-ASCII key names can be.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

namespace {
// The game counts left, right, middle as 0, 1, 2, whereas SDL puts the middle button second. Other
// buttons give -1, and feed drops them.
int mouse_button(uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}
}  // namespace

void SdlInput::feed(const SDL_Event& e, Vec2 window) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = mouse_button(e.button.button);
            // In a window 720 high, SDL's y of 20 becomes 700.
            Vec2 at{float(e.button.x), window.y - float(e.button.y)};
            if (b >= 0) input_.queue(InputState::MouseButton{b, e.type == SDL_MOUSEBUTTONDOWN, at});
            break;
        }
        case SDL_MOUSEMOTION:
            input_.queue(InputState::MouseMove{{float(e.motion.x), window.y - float(e.motion.y)}});
            break;
        case SDL_MOUSEWHEEL: {
            // With a flipped wheel SDL reports the opposite sign, so both axes are turned back.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input_.queue(InputState::MouseScroll{{flip * float(e.wheel.x), flip * float(e.wheel.y)}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            feed_finger(e.tfinger, window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!e.key.repeat)
                input_.queue(InputState::KeyEvent{key_name(e.key.keysym.sym), e.type == SDL_KEYDOWN});
            break;
        case SDL_SENSORUPDATE:
            feed_sensor(e.sensor);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) cancel_touches();
            break;
        default:
            break;
    }
}

// Fingers get small ids, the lowest free one, like the touches of a phone.
int SdlInput::finger_id(SDL_FingerID id) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    int next = 0;
    // With ids 0 and 1 down, lifting the first frees 0, and the next finger gets 0 again while the
    // other keeps 1.
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == next; }))
        ++next;
    return fingers_[id] = next;
}

void SdlInput::feed_finger(const SDL_TouchFingerEvent& f, Vec2 window) {
    // SDL gives finger positions as fractions of the window, so they are scaled to pixels here.
    Vec2 at{f.x * window.x, (1 - f.y) * window.y};
    input::TouchPhase phase = f.type == SDL_FINGERDOWN ? input::TouchPhase::Began
                              : f.type == SDL_FINGERUP ? input::TouchPhase::Ended
                                                       : input::TouchPhase::Moved;
    // Moves and lifts of unknown fingers are dropped, such as those that follow cancel_touches.
    // Without this, finger_id would hand them a new id and a touch would appear that had not
    // begun.
    if (phase != input::TouchPhase::Began && !fingers_.count(f.fingerId)) return;
    input_.queue(InputState::TouchEvent{finger_id(f.fingerId), phase, at});
    finger_positions_[f.fingerId] = at;
    if (phase == input::TouchPhase::Ended) {
        // Erased only after the event is queued, since finger_id still needs the entry to give the
        // same id.
        fingers_.erase(f.fingerId);
        finger_positions_.erase(f.fingerId);
    }
}

void SdlInput::cancel_touches() {
    // Each touch is canceled at its last known place, as losing the focus brings no position of
    // its own.
    for (const auto& [sdl_id, id] : fingers_)
        input_.queue(InputState::TouchEvent{id, input::TouchPhase::Canceled, finger_positions_[sdl_id]});
    fingers_.clear();
    finger_positions_.clear();
}

// Accelerometers report m/s^2; the game reads g. Gyroscopes already give radians per second.
void SdlInput::feed_sensor(const SDL_SensorEvent& s) {
    // A sensor that is not open yields null and counts as unknown, so its event is ignored.
    SDL_Sensor* sensor = SDL_SensorFromInstanceID(s.which);
    SDL_SensorType type = sensor ? SDL_SensorGetType(sensor) : SDL_SENSOR_UNKNOWN;
    Vec3 v{s.data[0], s.data[1], s.data[2]};
    if (type == SDL_SENSOR_ACCEL)
        acceleration_ = v / SDL_STANDARD_GRAVITY;
    else if (type == SDL_SENSOR_GYRO)
        rotation_rate_ = v;
    else
        return;
    // The event carries both readings, so an update of one sensor repeats the last value of the
    // other.
    input_.queue(InputState::Sensors{acceleration_, rotation_rate_});
}

}  // namespace pf
