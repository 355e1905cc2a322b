/*
 * Moves or turns scene objects a little each frame, from a target's pose or from the device's
 * sensors. The components are independent of each other and share no changing state; a scene sets
 * them up through the names registered in their describe methods. Values needed before the first
 * update, such as a base rotation, a centre point or the gyroscope's state, are taken in start or
 * awake. Some steps scale with the frame time, while the two orbit angles advance by a fixed
 * amount per frame and so run faster at higher frame rates.
 */
#include "camera_controls/alternative_cameras.h"

#include <cmath>

#include "platform/describe.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

void Circle::describe(pf::Describe<Circle>& d) {
    d.field("player", &Circle::player).field("angle", &Circle::angle).field("height", &Circle::height);
    d.field("rotationDamping", &Circle::rotationDamping).field("heightDamping", &Circle::heightDamping);
    d.field("distance", &Circle::distance);
}

void Circle::update() {
    if (!player) return;
    const float dt = pf::time::delta();
    const pf::Vec3 target = player->position();
    const float wanted_angle = player->euler_angles().y + angle;
    const float wanted_height = target.y + height;
    // The heading is read back from the object's own rotation, which look_at set last frame, so
    // the easing needs no field of its own.
    float current_angle = object().euler_angles().y;
    float current_height = target.y;
    current_angle = pf::lerp_angle(current_angle, wanted_angle, rotationDamping * dt);
    current_height = pf::lerp(current_height, wanted_height, heightDamping * dt);
    // Only the heading turns the offset, so it lies level and `distance` long; the eased height
    // then replaces y.
    pf::Vec3 at = target - pf::Quat::euler({0, current_angle, 0}) * pf::Vec3::forward() * distance;
    at.y = current_height;
    object().set_position(at);
    object().look_at(target);
    angle += 1;
}

void TiltAround::describe(pf::Describe<TiltAround>& d) {
    d.field("localRotation", &TiltAround::localRotation).field("speed", &TiltAround::speed);
}

void TiltAround::start() { localRotation = object().rotation(); }

// The tilt is added to the rotation's components as they stand, not as an angle.
void TiltAround::update() {
    const float dt = pf::time::delta();
    const pf::Vec3 tilt = pf::input::acceleration();
    // The change adds up over time: a steady tilt of 0.5 at speed 1 adds 0.5 to the component each
    // second.
    localRotation.y += dt * speed * tilt.x;
    localRotation.x += dt * speed * tilt.y;
    object().set_rotation(localRotation);
}

void GyroRotate::describe(pf::Describe<GyroRotate>& d) {
    d.field("onDebug", &GyroRotate::onDebug).field("enabledGyro", &GyroRotate::enabledGyro);
    d.field("x", &GyroRotate::x).field("y", &GyroRotate::y);
}

void GyroRotate::debug_line(const std::string& line, bool error) const {
    if (!onDebug) return;
    const std::string text = "GyroRotate: \n" + line;
    if (error)
        pf::log_error(text);
    else
        pf::log(text);
}

// Asks for the gyroscope, then reads back whether it is really on; update does nothing until
// enabledGyro is set.
void GyroRotate::awake() {
    pf::input::set_gyro_enabled(true);
    if (pf::input::gyro_enabled())
        enabledGyro = true;
    else
        debug_line("The device's gyroscope can't be detected", true);
    debug_line(std::string("Gyro Enabled: ") + (enabledGyro ? "true" : "false"));
}

namespace {
// The limit itself counts as rest, and rates beyond it pass unreduced: 0.1 gives 0, but 0.11 gives
// 0.11.
float outside_dead_band(float rate) { return std::fabs(rate) <= GyroRotate::k_dead_band ? 0 : rate; }
}  // namespace

void GyroRotate::update() {
    if (!enabledGyro) return;
    const pf::Vec3 rate = pf::input::gyro_rotation_rate();
    x = rate.x;
    y = rate.y;
    const float dt = pf::time::delta();
    // Pitching about the object's own axis but heading about the world's keeps the horizon from
    // rolling. A rate of 1 at sensitivity 5 turns 5 degrees in a second. The fields x and y keep
    // the raw rates.
    object().rotate({-(dt * outside_dead_band(x) * sensitivity), 0, 0}, pf::Space::Self);
    object().rotate({0, -(dt * outside_dead_band(y) * sensitivity), 0}, pf::Space::World);
}

void follow::describe(pf::Describe<follow>& d) { d.field("target", &follow::target); }

void follow::update() {
    if (target) object().set_position(target->position());
}

void getdir::describe(pf::Describe<getdir>& d) {
    d.field("Sph", &getdir::Sph)
        .field("Cube", &getdir::Cube)
        .field("pos", &getdir::pos)
        .field("angle", &getdir::angle);
}

// The centre is taken once, so moving `Cube` later does not shift the orbit.
void getdir::start() {
    if (Cube) pos = Cube->position() + Cube->up() * k_radius;
}

void getdir::update() {
    angle += 2;
    if (!Sph) return;
    // At 0 degrees the object is 5 units below the centre's x and z values; at 90 it is straight
    // beneath the centre by 5. A turn takes 180 frames.
    const float theta = angle * 3.14159265f / 180;
    Sph->set_position({pos.x + std::cos(theta) * -k_radius, pos.y + std::sin(theta) * -k_radius,
                       pos.z + std::cos(theta) * -k_radius});
}
