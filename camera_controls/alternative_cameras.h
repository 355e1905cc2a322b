#pragma once
// Cameras and movers that a scene can put on any object, apart from the ride camera: an orbit
// around a target that trails behind its turns (`Circle`), a camera turned by the tilt of the device
// (`TiltAround`) or by its gyroscope (`GyroRotate`), an object that stands where another stands
// (`follow`), and a demonstration orbit about a centre object (`getdir`).

#include "platform/component.h"
#include "platform/object.h"

// Each frame the orbit angle grows by a degree; the object eases round to the target's heading plus
// that angle and up to `height` above it, stands `distance` behind on that heading and looks at the
// target.
class Circle : public pf::Component {
public:
    static void describe(pf::Describe<Circle>& d);
    void update() override;

    pf::Handle<pf::Object> player;
    float angle = 0;
    float height = 2;
    float rotationDamping = 2;
    float heightDamping = 2;
    float distance = 2;
};

// Tilting the device turns the object: sideways tilt about y, forward tilt about x.
class TiltAround : public pf::Component {
public:
    static void describe(pf::Describe<TiltAround>& d);
    void start() override;
    void update() override;

    pf::Quat localRotation;
    float speed = 1;
};

// Turns the object by the device's rotation rate: pitch about its own right axis, heading about the
// world's up axis; small rates (within 0.1) are taken as none. On a device without a gyroscope it
// stays off.
class GyroRotate : public pf::Component {
public:
    static void describe(pf::Describe<GyroRotate>& d);
    void awake() override;
    void update() override;

    bool onDebug = false;
    bool enabledGyro = false;
    static inline float sensitivity = 5;  // degrees per unit of rotation rate and second
    float x = 0, y = 0;

    static constexpr float k_dead_band = 0.1f;

private:
    void debug_line(const std::string& line, bool error = false) const;
};

class follow : public pf::Component {
public:
    static void describe(pf::Describe<follow>& d);
    void update() override;

    pf::Handle<pf::Object> target;
};

// `Sph` circles 5 units from a point 5 units above `Cube` (along its up axis), 2 degrees a frame, on
// a circle tilted across x and z.
class getdir : public pf::Component {
public:
    static void describe(pf::Describe<getdir>& d);
    void start() override;
    void update() override;

    pf::Handle<pf::Object> Sph, Cube;
    pf::Vec3 pos;
    int angle = 0;

    static constexpr float k_radius = 5;
};
