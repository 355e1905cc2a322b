/*
 * Interpolates between two plain values without touching the object. TweenSystem::apply calls the
 * track's apply and then reads current() to hand the result to the on_update callback.
 */
#include "runtime/tween/tracks.h"

namespace pf::tween {

namespace {

using tween::mix;
Vec2 mix(Vec2 a, Vec2 b, float p) { return {tween::mix(a.x, b.x, p), tween::mix(a.y, b.y, p)}; }
Color mix(Color a, Color b, float p) {
    return {tween::mix(a.r, b.r, p), tween::mix(a.g, b.g, p), tween::mix(a.b, b.b, p),
            tween::mix(a.a, b.a, p)};
}

// Whole numbers given for a float tween count as floats.
Value as_float_if_number(const Value& v) { return v.is<int>() ? Value(v.to_float()) : v; }

// Both ends must hold the same type once whole numbers have become floats, because at() reads the
// end value as the type of the start value. From 1 to 2.5 works: at p = 0.5 it gives 1.75.
class ValueTrack : public Track {
public:
    ValueTrack(Value from, Value to) : from_(as_float_if_number(from)), to_(as_float_if_number(to)) {}
    // The start value is given rather than read from the object, so there is nothing that could
    // fail.
    bool begin(Object&) override { return true; }
    void apply(Object&, float p) override {
        current_ = std::visit([&](const auto& a) { return at(a, p); }, from_.data);
    }
    Value current() const override { return current_; }

private:
    template <class T>
    Value at(const T& a, float p) const {
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                      std::is_same_v<T, Color>)
            return Value(mix(a, *to_.as<T>(), p));
        else
            return {};
    }

    Value from_, to_, current_;
};

}  // namespace

// Accepts int because the track turns it into a float; at() itself has no branch for int.
bool is_tweenable_value(const Value& v) {
    return v.is<float>() || v.is<int>() || v.is<Vec2>() || v.is<Vec3>() || v.is<Color>();
}

std::unique_ptr<Track> value_track(Value from, Value to) { return std::make_unique<ValueTrack>(from, to); }

}  // namespace pf::tween
