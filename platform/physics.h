#pragma once
// Rigid-body physics: bodies, colliders, contact reports, ray casts and the layer collision matrix.
// Joints are in platform/physics_joints.h.
//
// A RigidBody moves its object and everything below it; colliders on that object or on children
// (down to the next body) are its shape. Colliders with no body above them are static: they stay
// where their transform puts them, and moving that transform moves them. Physics runs once per
// fixed step (0.02 s) after `fixed_update`; dynamic bodies write their pose back to their object
// after each step, and the trigger and collision reports follow in a stable order.
//
// Rules of the step (dt = 0.02 s):
//   - drag k scales the velocity by 1 / (1 + k dt) in every step (angular drag the angular velocity);
//   - a continuous force F (ForceMode::Force) acts over the next step as the acceleration F / mass and
//     is then cleared; ForceMode::Acceleration takes the acceleration itself;
//   - Impulse and VelocityChange change the velocity at once (by F / mass or by F);
//   - a kinematic body holds its place (or follows its transform); bodies jointed to it are held;
//   - no body ever sleeps.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace pf {

class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
public:
    ~RigidBody() override;
    static void describe(Describe<RigidBody>& d);

    float mass() const { return mass_; }
    void set_mass(float kilograms);
    float drag() const { return drag_; }
    void set_drag(float k) { drag_ = k < 0 ? 0 : k; }
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float k) { angular_drag_ = k < 0 ? 0 : k; }
    bool is_kinematic() const { return kinematic_; }
    void set_kinematic(bool kinematic);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on) { use_gravity_ = on; }
    // Drawn between the last two physics poses instead of jumping from step to step.
    bool interpolate() const { return interpolate_; }
    void set_interpolate(bool on) { interpolate_ = on; }
    // A body that stays slower than this (metres per second, and radians per second of turn) for
    // 2 s falls asleep: it stands still and costs the simulation nothing until a force, a set
    // velocity, a move by the game or the touch of an awake body wakes it. 0: it never sleeps.
    // Kinematic bodies never sleep.
    float sleep_speed() const { return sleep_speed_; }
    void set_sleep_speed(float speed) { sleep_speed_ = speed < 0 ? 0 : speed; }
    bool is_sleeping() const;

    // World-space velocities; the angular one in radians per second.
    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);
    // The pose physics holds (the object's transform, except between steps of an interpolated body).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
    void add_relative_force(Vec3 local_force, ForceMode mode = ForceMode::Force);
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(Vec3 local_torque, ForceMode mode = ForceMode::Force);
    // The force also turns the body when `position` is away from its centre of mass.
    void add_force_at_position(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // The centre is lowered by `upward_modifier` to give the direction (from it to the body); the
    // strength falls linearly from the centre to 0 at `radius` (radius 0: no fall-off).
    void add_explosion_force(float strength, Vec3 centre, float radius, float upward_modifier = 0,
                             ForceMode mode = ForceMode::Force);

    void on_enable() override;
    void on_disable() override;

private:
    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    bool kinematic_ = false;
    bool use_gravity_ = true;
    bool interpolate_ = false;
    float sleep_speed_ = 0;
};

class Collider : public Component {
public:
    ~Collider() override;
    static void describe(Describe<Collider>& d);

    // A trigger reports overlaps and pushes nothing; it may be switched at any time.
    bool is_trigger() const { return trigger_; }
    void set_trigger(bool trigger) {
        trigger_ = trigger;
        edited();
    }
    // Offset of the shape in the object's own axes.
    Vec3 center() const { return center_; }
    void set_center(Vec3 c) {
        center_ = c;
        edited();
    }
    // Friction and bounciness of a pair are the products of both colliders' values.
    float friction() const { return friction_; }
    void set_friction(float f) {
        friction_ = f < 0 ? 0 : f;
        edited();
    }
    float bounciness() const { return bounciness_; }
    void set_bounciness(float b) {
        bounciness_ = clamp01(b);
        edited();
    }

    // The body this collider moves with: the nearest simulated RigidBody on its object or above.
    RigidBody* attached_rigidbody() const;

    void on_enable() override;
    void on_disable() override;
    virtual const char* shape_name() const = 0;

protected:
    // Every setter of a collider field ends here, so that the physics looks at the collider again.
    void edited();

    bool trigger_ = false;
    Vec3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0;
};

// Sizes are in the object's own units and scaled by its world scale.
class BoxCollider : public Collider {
public:
    static void describe(Describe<BoxCollider>& d);
    Vec3 size() const { return size_; }
    void set_size(Vec3 s) {
        size_ = s;
        edited();
    }
    const char* shape_name() const override { return "box"; }

private:
    Vec3 size_ = Vec3::one();
};

class SphereCollider : public Collider {
public:
    static void describe(Describe<SphereCollider>& d);
    float radius() const { return radius_; }
    void set_radius(float r) {
        radius_ = r;
        edited();
    }
    const char* shape_name() const override { return "sphere"; }

private:
    float radius_ = 0.5f;
};

enum class Axis { X = 0, Y = 1, Z = 2 };
constexpr std::array<EnumName<Axis>, 3> enum_names(Axis) {
    return {{{Axis::X, "X"}, {Axis::Y, "Y"}, {Axis::Z, "Z"}}};
}

class CapsuleCollider : public Collider {
public:
    static void describe(Describe<CapsuleCollider>& d);
    float radius() const { return radius_; }
    void set_radius(float r) {
        radius_ = r;
        edited();
    }
    // End to end, caps included.
    float height() const { return height_; }
    void set_height(float h) {
        height_ = h;
        edited();
    }
    Axis direction() const { return direction_; }
    void set_direction(Axis a) {
        direction_ = a;
        edited();
    }
    const char* shape_name() const override { return "capsule"; }

private:
    float radius_ = 0.5f;
    float height_ = 2;
    Axis direction_ = Axis::Y;
};

// Triangles in the object's own space: three indices per triangle.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

// A static triangle mesh (track pieces, scenery). It never moves with a body: one placed below a
// rigid body is ignored, with a warning.
class MeshCollider : public Collider {
public:
    static void describe(Describe<MeshCollider>& d);
    const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
        mesh_ = std::move(mesh);
        edited();
    }
    const char* shape_name() const override { return "mesh"; }

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

// ---- reports ----

struct ContactPoint {
    Vec3 point;            // world position of the contact
    Vec3 normal;           // unit normal pointing from the other collider toward this one
    float separation = 0;  // negative when the shapes overlap
    Collider* this_collider = nullptr;
    Collider* other_collider = nullptr;
};

// What `on_collision_enter` receives: everything is about the other side of the contact, except that
// every contact point also names this side's collider. Pointers are valid during the call only.
struct Collision {
    Collider* collider = nullptr;
    Object* object = nullptr;        // the other collider's object
    RigidBody* rigidbody = nullptr;  // the other collider's body, or null for a static collider
    std::vector<ContactPoint> contacts;
    Vec3 relative_velocity;  // the other body's velocity minus this one's, before the step
};

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    Object* object = nullptr;  // the collider's object
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

namespace physics {

constexpr uint32_t k_all_layers = 0xffffffffu;
constexpr float k_infinity = std::numeric_limits<float>::infinity();
constexpr uint32_t layer_bit(int layer) { return 1u << static_cast<uint32_t>(layer); }

// The nearest solid collider on the ray whose object's layer is in `layer_mask`; triggers are not hit.
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = k_infinity,
                                  uint32_t layer_mask = k_all_layers);

// The 32 x 32 layer collision matrix, symmetric, all on at first. A change takes effect from the
// next step; it lasts for the life of the world (scene loads do not reset it).
void set_layer_collision(int a, int b, bool enabled);
bool layer_collision(int a, int b);

Vec3 gravity();
void set_gravity(Vec3 g);

}  // namespace physics

// Registers the physics component types under their names (RigidBody, BoxCollider, ...).
void register_physics_types();

}  // namespace pf

#include "platform/physics_joints.h"
