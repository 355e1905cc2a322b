/*
 * Moves, turns, scales and shakes objects by writing their transforms. Each track takes a snapshot
 * of the transform in begin() and computes every pose in apply() from that snapshot and p, not
 * from the previous pose, so steps do not add up errors and p may go back or overshoot. begin()
 * must therefore run before apply(). Vector and Euler tracks also work out their target at that
 * moment, while turns and punches carry a fixed amount. What other code writes to the same value
 * during a run is overwritten by the next apply().
 */
#include "runtime/tween/tracks.h"

namespace pf::tween {

Vec3 read_channel(const Object& object, Channel channel) {
    switch (channel) {
        case Channel::Position:
            return object.position();
        case Channel::LocalPosition:
            return object.local_position();
        case Channel::LocalScale:
            return object.local_scale();
    }
    // Reached only for a value outside the enum, as the switch covers each Channel.
    return {};
}

void write_channel(Object& object, Channel channel, Vec3 value) {
    switch (channel) {
        case Channel::Position:
            object.set_position(value);
            break;
        case Channel::LocalPosition:
            object.set_local_position(value);
            break;
        case Channel::LocalScale:
            object.set_local_scale(value);
            break;
    }
}

namespace {

class VectorTrack : public Track {
public:
    VectorTrack(Channel channel, Resolve target) : channel_(channel), target_(std::move(target)) {}
    bool begin(Object& object) override {
        from_ = read_channel(object, channel_);
        // Needs from_ to be read first, since relative targets are built on it.
        to_ = target_(object, from_);
        return true;
    }
    // Progress outside 0..1 extrapolates: from 0 to 10, p = 1.1 gives 11.
    void apply(Object& object, float p) override { write_channel(object, channel_, mix(from_, to_, p)); }

private:
    Channel channel_;
    Resolve target_;
    Vec3 from_, to_;
};

class EulerTrack : public Track {
public:
    EulerTrack(bool local, Resolve target) : local_(local), target_(std::move(target)) {}
    bool begin(Object& object) override {
        from_ = local_ ? object.local_euler_angles() : object.euler_angles();
        to_ = target_(object, from_);
        // The signed short way on each axis: from 350 to 10 is a turn of +20, not -340.
        for (int i = 0; i < 3; ++i) turn_[i] = delta_angle(from_[i], to_[i]);
        return true;
    }
    void apply(Object& object, float p) override {
        // The sum would end at 370 in that case, so the last step uses the target angles as given.
        const Vec3 angles = p == 1 ? to_ : from_ + turn_ * p;
        if (local_)
            object.set_local_euler_angles(angles);
        else
            object.set_euler_angles(angles);
    }

private:
    bool local_;
    Resolve target_;
    Vec3 from_, to_, turn_;
};

class TurnTrack : public Track {
public:
    TurnTrack(Vec3 degrees, bool world_axes) : degrees_(degrees), world_axes_(world_axes) {}
    bool begin(Object& object) override {
        start_ = world_axes_ ? object.rotation() : object.local_rotation();
        return true;
    }
    void apply(Object& object, float p) override {
        // The angles are scaled before the quaternion is built, so turns over 360 survive: 720
        // degrees at p = 0.25 is 180. Blending between two quaternions would lose the whole turns.
        const Quat turn = Quat::euler(degrees_ * p);
        // Multiplying on the left turns about the world axes, on the right about the object's own.
        // start_ was read in the matching space.
        if (world_axes_)
            object.set_rotation(turn * start_);
        else
            object.set_local_rotation(start_ * turn);
    }

private:
    Vec3 degrees_;
    bool world_axes_;
    Quat start_;
};

// Punches run with linear progress; the wave gives the shake and is 0 at both ends.
class PunchTrack : public Track {
public:
    PunchTrack(Kind kind, Vec3 amount) : kind_(kind), amount_(amount) {}
    // All three are kept whatever the kind; a position punch needs the rotation too.
    bool begin(Object& object) override {
        position_ = object.local_position();
        rotation_ = object.local_rotation();
        scale_ = object.local_scale();
        return true;
    }
    void apply(Object& object, float p) override {
        const Vec3 offset = amount_ * punch_wave(p);
        switch (kind_) {
            case Kind::PunchPosition:
                // The offset follows the object's axes as they were at the start. With amount (0,
                // 2, 0) and a wave of 0.5 it is 1 along its y; at p = 1 the wave is 0 and the
                // object is back in place.
                object.set_local_position(position_ + rotation_ * offset);
                break;
            case Kind::PunchRotation:
                object.set_local_rotation(rotation_ * Quat::euler(offset));
                break;
            // Stands for PunchScale; any other kind passed in would shake the scale as well.
            default:
                object.set_local_scale(scale_ + offset);
                break;
        }
    }

private:
    Kind kind_;
    Vec3 amount_;
    Vec3 position_, scale_;
    Quat rotation_;
};

}  // namespace

std::unique_ptr<Track> vector_track(Channel channel, Resolve target) {
    return std::make_unique<VectorTrack>(channel, std::move(target));
}
std::unique_ptr<Track> euler_track(bool local, Resolve target) {
    return std::make_unique<EulerTrack>(local, std::move(target));
}
std::unique_ptr<Track> turn_track(Vec3 degrees, bool world_axes) {
    return std::make_unique<TurnTrack>(degrees, world_axes);
}
std::unique_ptr<Track> punch_track(Kind kind, Vec3 amount) {
    return std::make_unique<PunchTrack>(kind, amount);
}

}  // namespace pf::tween
