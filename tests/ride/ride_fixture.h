#pragma once
// A world with the test level's ground and track (read from content/templates/Testlevel.json) or a
// short straight track, and helpers to place a train, drive it with the shared throttle and watch
// whether its wheels are still in the rail grooves.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "camera_controls/controlsdrag.h"
#include "content/track/rail_profile.h"
#include "content/track/track_builder.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/world.h"
#include "ride/coaster_template.h"
#include "ride/engine.h"
#include "ride/engineref.h"
#include "ride/physics_layers.h"
#include "runtime/scene/scene_flow.h"
#include "runtime/scene/scene_reader.h"
#include "tests/support/scene_context.h"

#ifndef RIDE_CONTENT_DIR
#define RIDE_CONTENT_DIR "content"
#endif

namespace ridetest {

using test_support::k_step;

// The track of the test level as its level content lists it.
inline game::track::Layout test_level_layout(pf::Vec3* spawn = nullptr) {
    std::ifstream file(std::string(RIDE_CONTENT_DIR) + "/templates/Testlevel.json");
    nlohmann::json doc = nlohmann::json::parse(file);
    game::track::Layout layout;
    for (const auto& o : doc["template"]["children"]) {
        if (o["name"] == "Track") {
            const auto& b = o["build"];
            layout.start = {b["start"][0], b["start"][1], b["start"][2]};
            layout.heading = b["heading"];
            for (const auto& s : b["segments"]) {
                game::track::Segment seg;
                game::track::parse_segment_kind(s[0], seg.kind);
                bool curve =
                    seg.kind == game::track::SegmentKind::Left || seg.kind == game::track::SegmentKind::Right;
                if (curve)
                    seg.radius = s[1], seg.angle = s[2];
                else
                    seg.length = s[1], seg.height = s.size() > 2 ? float(s[2]) : 0.0f;
                layout.segments.push_back(seg);
            }
        }
        if (o["name"] == "Spawn" && spawn) *spawn = {o["position"][0], o["position"][1], o["position"][2]};
    }
    return layout;
}

// Frames of exactly one physics step each.
class RideTest : public test_support::SceneTest {
protected:
    RideTest() : SceneTest(k_step) {}

    // The test level's track on its ground; the spawn point is returned.
    pf::Vec3 build_test_level() {
        pf::Vec3 spawn;
        layout = test_level_layout(&spawn);
        build(layout, true);
        return spawn;
    }

    // A straight, level track of `length` metres from the origin along +z.
    void build_straight(float length) {
        layout = {};
        layout.segments = {{game::track::SegmentKind::Straight, length}};
        build(layout, false);
    }

    void build(const game::track::Layout& l, bool ground) {
        path.emplace(l);
        pf::Object* holder = world.create_object("Track");
        holder->set_layer(game::layers::k_track);
        game::track::build_track(*holder, l);
        if (!ground) return;
        pf::Object* g = world.create_object("Ground");
        g->set_position({130, -0.5f, 85});
        g->add_component<pf::BoxCollider>()->set_size({400, 1, 340});
    }

    // Instances a train from the store, or one built to `shape`, at the track line point `at`, facing
    // along `rotation`'s forward.
    Engine* place_train(pf::Vec3 at, const game::coaster::Shape* shape = nullptr,
                        pf::Quat rotation = pf::Quat::identity()) {
        pf::Object* source = nullptr;
        if (shape) {
            source = world.create_template("Customtrain");
            game::coaster::build_train(*source, *shape);
        } else {
            source = pf::resources().find_template("Mainengine1");
        }
        train = world.instantiate(*source, at, rotation);
        return train->get_component<Engine>();
    }

    // How far the wheel `body` is from its seat in the nearest groove: sideways and up.
    pf::Vec2 seat_error(const pf::RigidBody& wheel) const {
        const pf::Vec3 p = wheel.position();
        const game::track::Sample s = path->closest(p);
        const pf::Vec3 d = p - s.position;
        const float across = std::abs(pf::dot(d, s.right)) - game::track::k_rail_half_gauge;
        const float up = pf::dot(d, s.up) - game::track::wheel_seat_height();
        return {across, up};
    }

    // Every wheel of the kept cars sits within `tolerance` of its groove seat.
    bool on_rails(const Engine& e, float tolerance = 0.08f) const {
        for (const auto& w : e.Allwheels)
            if (w) {
                pf::Vec2 err = seat_error(*w);
                if (std::abs(err.x) > tolerance || std::abs(err.y) > tolerance) return false;
            }
        return true;
    }

    float lead_speed(const Engine& e) const { return e.Myrigidbody[0]->velocity().length(); }
    float lead_distance(const Engine& e) const {
        return path->closest(e.Myrigidbody[0]->position()).distance;
    }

    game::track::Layout layout;
    std::optional<game::track::Path> path;
    pf::Object* train = nullptr;
};

}  // namespace ridetest
