#pragma once
// Joints between the rigid body on the joint's own object and a connected body (or the world when
// none is set). The joint is placed where the bodies stand when it joins the simulation: the anchor
// is in the own object's axes and the connected side takes the same world point.
// A joint whose force exceeds its break force breaks: it is destroyed at once. A joint whose own or
// connected body leaves the simulation (destroyed, disabled) no longer couples anything.

#include <limits>

#include "platform/physics.h"

namespace pf {

class Joint : public Component {
public:
    ~Joint() override;
    static void describe(Describe<Joint>& d);

    const Handle<RigidBody>& connected_body() const { return connected_body_; }
    void set_connected_body(Handle<RigidBody> body);
    Vec3 anchor() const { return anchor_; }
    void set_anchor(Vec3 a) { anchor_ = a; }
    // In newtons; infinity (the default) never breaks.
    float break_force() const { return break_force_; }
    void set_break_force(float f);
    // Whether the two joined bodies collide with each other (off by default).
    bool enable_collision() const { return enable_collision_; }
    void set_enable_collision(bool on);
    // The RigidBody on this joint's own object.
    RigidBody* body() const;

    void on_enable() override;
    void on_disable() override;
    virtual const char* joint_name() const = 0;

protected:
    Handle<RigidBody> connected_body_;
    Vec3 anchor_;
    float break_force_ = std::numeric_limits<float>::infinity();
    bool enable_collision_ = false;
};

// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
public:
    static void describe(Describe<FixedJoint>& d);
    const char* joint_name() const override { return "fixed"; }
};

// Lets the bodies turn about one axis (in the own object's axes) through the anchor.
class HingeJoint : public Joint {
public:
    static void describe(Describe<HingeJoint>& d);
    Vec3 axis() const { return axis_; }
    void set_axis(Vec3 a) { axis_ = a; }
    // Angle limits in degrees, from the pose at joining.
    bool use_limits() const { return use_limits_; }
    void set_limits(bool on, float min_degrees = 0, float max_degrees = 0) {
        use_limits_ = on;
        min_angle_ = min_degrees;
        max_angle_ = max_degrees;
    }
    float min_angle() const { return min_angle_; }
    float max_angle() const { return max_angle_; }
    const char* joint_name() const override { return "hinge"; }

private:
    Vec3 axis_ = Vec3::right();
    bool use_limits_ = false;
    float min_angle_ = 0;
    float max_angle_ = 0;
};

// Keeps the anchor points together and lets the bodies turn freely about it.
class BallJoint : public Joint {
public:
    static void describe(Describe<BallJoint>& d);
    const char* joint_name() const override { return "ball"; }
};

}  // namespace pf
