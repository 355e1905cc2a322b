// Movement along a Catmull-Rom curve through a list of points.
#include <algorithm>
#include <cmath>
#include <optional>

#include "runtime/tween/tracks.h"

namespace pf::tween {

namespace {

// The curve through points p[1] .. p[n-2]; p[0] and p[n-1] are extrapolated control points.
class Spline {
public:
    // Needs at least one point. A single point is doubled so that there is one section and
    // through[1] exists. The end controls mirror the neighbouring point: for x = 0 and 10 they are
    // -10 and 20, which makes a curve through two points a straight line at even speed.
    explicit Spline(std::vector<Vec3> through) {
        if (through.size() == 1) through.push_back(through.front());
        points_.reserve(through.size() + 2);
        points_.push_back(through[0] + (through[0] - through[1]));
        points_.insert(points_.end(), through.begin(), through.end());
        const size_t n = through.size();
        points_.push_back(through[n - 1] + (through[n - 1] - through[n - 2]));
    }

    // Progress of 1 or more gives the last point itself, without rounding; section() clamps
    // negative progress to the first. An ease that overshoots therefore never leaves the curve.
    Vec3 at(float t) const {
        if (t >= 1) return points_[points_.size() - 2];
        auto [a, b, c, d, u] = section(t);
        return 0.5f * ((-a + 3 * b - 3 * c + d) * (u * u * u) + (2 * a - 5 * b + 4 * c - d) * (u * u) +
                       (-a + c) * u + 2 * b);
    }

    // The direction of increasing t.
    Vec3 tangent(float t) const {
        // The derivative of the polynomial in at() by u. It is not scaled by the number of
        // sections, so only its direction is meaningful.
        auto [a, b, c, d, u] = section(t);
        return 0.5f *
               ((-a + 3 * b - 3 * c + d) * (3 * u * u) + (2 * a - 5 * b + 4 * c - d) * (2 * u) + (-a + c));
    }

private:
    struct Section {
        Vec3 a, b, c, d;
        float u;
    };
    // Each section gets an equal share of t whatever its length, so widely spaced points are
    // passed faster. With 4 points there are 3 sections: t = 0.5 scales to 1.5, which is section 1
    // at u = 0.5. At t = 1 the min keeps the last section with u = 1 instead of reading past the
    // controls.
    Section section(float t) const {
        const int sections = static_cast<int>(points_.size()) - 3;
        const float scaled = clamp01(t) * sections;
        const int i = std::min(static_cast<int>(std::floor(scaled)), sections - 1);
        return {points_[i], points_[i + 1], points_[i + 2], points_[i + 3], scaled - i};
    }

    std::vector<Vec3> points_;
};

class PathTrack : public Track {
public:
    PathTrack(std::vector<PathPoint> points, PathOptions options)
        : points_(std::move(points)), options_(options) {}

    bool begin(Object& object) override {
        std::vector<Vec3> through;
        const Vec3 start = options_.local ? object.local_position() : object.position();
        for (const PathPoint& p : points_)
            if (!p.from_object || p.object) through.push_back(resolve(object, p));
        // Happens when every marker was destroyed before the start; no spline is built, and
        // returning false keeps apply() from being needed.
        if (through.empty()) return false;
        // Without the start point in front, the object jumps to the first path point. A path that
        // already begins there gets no duplicate, which would add a section from a point to
        // itself.
        if (options_.move_to_path && through.front() != start) through.insert(through.begin(), start);
        spline_.emplace(std::move(through));
        return true;
    }

    // Dereferences spline_, so begin() must have returned true before.
    void apply(Object& object, float p) override {
        const Vec3 position = spline_->at(p);
        Quat facing = options_.local ? object.local_rotation() : object.rotation();
        if (options_.orient) {
            const Vec3 along = spline_->tangent(p);
            // Coinciding points give no direction to look along; the object then keeps the
            // rotation it has.
            if (along.length_squared() > 1e-12f) facing = Quat::look_rotation(along);
        }
        if (options_.local) {
            object.set_local_position(position);
            if (options_.orient) object.set_local_rotation(facing);
        } else if (options_.orient) {
            object.set_position_and_rotation(position, facing);
        } else {
            object.set_position(position);
        }
    }

private:
    Vec3 resolve(const Object& object, const PathPoint& p) const {
        const Object* marker = p.object.get();
        // Only fixed points get here without a marker, since begin() leaves out destroyed ones.
        if (!marker) return p.position;
        const Object* parent = object.parent();
        // The marker's world position is brought into the space of the moved object's parent.
        // Without a parent, local and world positions are the same.
        if (options_.local && parent) return parent->inverse_transform_point(marker->position());
        return marker->position();
    }

    std::vector<PathPoint> points_;
    PathOptions options_;
    std::optional<Spline> spline_;
};

}  // namespace

std::unique_ptr<Track> path_track(std::vector<PathPoint> points, PathOptions options) {
    return std::make_unique<PathTrack>(std::move(points), options);
}

}  // namespace pf::tween
