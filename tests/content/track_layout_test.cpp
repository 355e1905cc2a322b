// The "Track" builder's arguments: what a good layout reads as, one clear error for each kind of bad
// one, and the errors and markers of the builder as the scene reader reports and places them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/track/track_builder.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "runtime/scene/json_value.h"
#include "runtime/scene/scene_reader.h"
#include "tests/support/scene_context.h"

namespace game::track {
namespace {

// Builder arguments as the scene reader makes them from a build entry.
pf::scene::BuildArgs args_of(const std::string& text) {
    // One argument per top-level key of the JSON object, so a test writes its arguments as they
    // would stand in a build entry. Malformed text makes the parse throw, which fails the test at
    // once instead of handing over half-read arguments.
    pf::scene::BuildArgs args;
    const nlohmann::json j = nlohmann::json::parse(text);
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string why;
        std::optional<pf::Value> v = pf::loose_value_from_json(it.value(), why);
        EXPECT_TRUE(v) << why;
        // The check above only records a failure and carries on, so the value is tested again
        // before it is dereferenced. An argument that did not convert is left out of the result.
        if (v) args[it.key()] = std::move(*v);
    }
    return args;
}

TEST(TrackLayout, AGoodLayoutReadsAsWritten) {
    Layout l;
    // An empty string means success; otherwise the returned text is the error. It is asserted
    // because the fields of a layout that failed to read say nothing. The numbers chosen have
    // exact float values (2.5, 40.5), so plain equality holds below.
    const std::string why = read_layout(args_of(R"({"start": [1, 2.5, -3], "heading": 90,
                    "segments": [["straight", 40], ["right", 35, 90], ["crest", 100, 8], ["ramp", 40.5, -2]]})"),
                                        l);
    ASSERT_EQ(why, "");
    EXPECT_EQ(l.start, (pf::Vec3{1, 2.5f, -3}));
    EXPECT_EQ(l.heading, 90);
    // Asserted, since the lines below index up to segment 3. Each kind fills its own fields: a
    // straight a length, a curve a radius and an angle, a crest or ramp a length and a height. A
    // ramp's height keeps its sign, here 2 m down.
    ASSERT_EQ(l.segments.size(), 4u);
    EXPECT_EQ(l.segments[0].kind, SegmentKind::Straight);
    EXPECT_EQ(l.segments[0].length, 40);
    EXPECT_EQ(l.segments[1].kind, SegmentKind::Right);
    EXPECT_EQ(l.segments[1].radius, 35);
    EXPECT_EQ(l.segments[1].angle, 90);
    EXPECT_EQ(l.segments[2].kind, SegmentKind::Crest);
    EXPECT_EQ(l.segments[2].length, 100);
    EXPECT_EQ(l.segments[2].height, 8);
    EXPECT_EQ(l.segments[3].kind, SegmentKind::Ramp);
    EXPECT_EQ(l.segments[3].length, 40.5f);
    EXPECT_EQ(l.segments[3].height, -2);

    Layout defaults;  // start and heading may be left out
    EXPECT_EQ(read_layout(args_of(R"({"segments": [["left", 20, 30]]})"), defaults), "");
    EXPECT_EQ(defaults.start, pf::Vec3{});
    EXPECT_EQ(defaults.heading, 0);
}

TEST(TrackLayout, EachBadLayoutIsOneClearError) {
    // Errors are compared whole, so the wording counts, and segments are numbered from 1. Some
    // cases show which check answers first: a radius of 0 is "must be positive", while 0.5 passes
    // that and fails the 1 to 10000 m range. The total length counts curves by their arc: radius
    // 10000 through 120 degrees is 10000 * 2.0944 = 20944 m. Two straights of 10000 m and a ramp
    // of 1 m give 20001 m, though each segment alone is within its limit.
    struct Case {
        const char* args;
        const char* error;
    } cases[] = {
        {R"({})", R"("segments" must be a non-empty list)"},
        {R"({"segments": []})", R"("segments" must be a non-empty list)"},
        {R"({"segments": "straight"})", R"("segments" must be a non-empty list)"},
        {R"({"segments": [5]})", R"(segment 1: each segment is a list such as ["straight", 40])"},
        {R"({"segments": [[]]})", R"(segment 1: each segment is a list such as ["straight", 40])"},
        {R"({"segments": [[40, "straight"]]})",
         R"(segment 1: each segment is a list such as ["straight", 40])"},
        {R"({"segments": [["loop", 40]]})", "segment 1: unknown segment kind 'loop'"},
        {R"({"segments": [["Straight", 40]]})", "segment 1: unknown segment kind 'Straight'"},
        {R"({"segments": [["straight"]]})", "segment 1: segment 'straight' takes 1 numbers"},
        {R"({"segments": [["straight", 40, 2]]})", "segment 1: segment 'straight' takes 1 numbers"},
        {R"({"segments": [["left", 35]]})", "segment 1: segment 'left' takes 2 numbers"},
        {R"({"segments": [["straight", 40], ["dip", 60]]})", "segment 2: segment 'dip' takes 2 numbers"},
        {R"({"segments": [["straight", "far"]]})", "segment 1: segment 'straight' takes numbers"},
        {R"({"segments": [["crest", 100, true]]})", "segment 1: segment 'crest' takes numbers"},
        {R"({"segments": [["right", 0, 90]]})", "segment 1: curve radius and angle must be positive"},
        {R"({"segments": [["left", 35, -90]]})", "segment 1: curve radius and angle must be positive"},
        {R"({"segments": [["straight", 0]]})", "segment 1: segment length must be positive"},
        {R"({"segments": [["ramp", -40, 2]]})", "segment 1: segment length must be positive"},
        {R"({"start": [0, 1], "segments": [["straight", 40]]})", R"("start" must be [x, y, z])"},
        {R"({"start": [0, "up", 0], "segments": [["straight", 40]]})", R"("start" must be [x, y, z])"},
        {R"({"start": 5, "segments": [["straight", 40]]})", R"("start" must be [x, y, z])"},
        {R"({"heading": "north", "segments": [["straight", 40]]})",
         R"("heading" must be a number of degrees)"},
        {R"({"segments": [["straight", 10001]]})",
         "segment 1: segment length must be at most 10000 m, not 10001"},
        {R"({"segments": [["straight", 1e8]]})",
         "segment 1: segment length must be at most 10000 m, not 1e+08"},
        {R"({"segments": [["crest", 10, 1001]]})",
         "segment 1: segment height must be within 1000 m, not 1001"},
        {R"({"segments": [["dip", 10, -1e38]]})",
         "segment 1: segment height must be within 1000 m, not -1e+38"},
        {R"({"segments": [["left", 0.5, 90]]})",
         "segment 1: curve radius must be from 1 to 10000 m, not 0.5"},
        {R"({"segments": [["left", 1e-30, 90]]})",
         "segment 1: curve radius must be from 1 to 10000 m, not 1e-30"},
        {R"({"segments": [["right", 1e30, 90]]})",
         "segment 1: curve radius must be from 1 to 10000 m, not 1e+30"},
        {R"({"segments": [["right", 50, 3601]]})", "segment 1: curve angle must be at most 3600 degrees"},
        {R"({"segments": [["right", 10000, 120]]})",
         "the track runs 20944 m, more than the limit of 20000 m"},
        {R"({"segments": [["straight", 10000], ["straight", 10000], ["ramp", 1, 1]]})",
         "the track runs 20001 m, more than the limit of 20000 m"},
        {R"({"start": [0, -1000001, 0], "segments": [["straight", 40]]})",
         R"("start" must lie within 1e+06 m of the origin)"},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case, so nothing read by an earlier one can affect the next.
        Layout l;
        EXPECT_EQ(read_layout(args_of(c.args), l), c.error) << c.args;
    }
    std::string thousand_and_one;
    // The bound is inclusive, which makes one segment more than the limit: i runs from 0 to 1000.
    // At 1 m each they come to 1001 m, far below the 20000 m limit, so the count is the only thing
    // wrong with this layout.
    for (int i = 0; i <= k_max_segments; ++i)
        thousand_and_one += std::string(i ? "," : "") + R"(["straight", 1])";
    Layout l;
    EXPECT_EQ(read_layout(args_of(R"({"segments": [)" + thousand_and_one + "]}"), l),
              "a track has at most 1000 segments, not 1001");
}

TEST(TrackLayout, LayoutsAtTheLimitsRead) {
    // The limits themselves are allowed. The two straights make exactly 20000 m, and heights reach
    // 1000 m either way. The curves take the smallest radius with the largest angle, then the
    // largest radius, and stay short: 1 * 62.8 m and 10000 * 0.01745 = 175 m. The start lies at
    // 1000000 m, where the bad case above has 1000001.
    for (const char* args : {R"({"segments": [["straight", 10000], ["straight", 10000]]})",
                             R"({"segments": [["crest", 10, 1000], ["dip", 10, 1000], ["ramp", 10, -1000]]})",
                             R"({"segments": [["left", 1, 3600], ["right", 10000, 1]]})",
                             R"({"start": [1000000, -1000000, 0], "segments": [["straight", 1]]})"}) {
        Layout l;
        EXPECT_EQ(read_layout(args_of(args), l), "") << args;
    }
}

// A scene's build entry: the builder's error is one scene error at the object, and nothing is kept.
struct TrackScene : test_support::SceneTest {
    // The text passed in is spliced after the builder's name inside the build object, so it must
    // be a list of JSON members without the braces around them.
    pf::SceneRead read(const std::string& build) {
        const std::string scene =
            R"({"objects": [{"name": "Track", "build": {"builder": "Track", )" + build + "}}]}";
        return pf::read_scene_text(world, pf::resources(), scene, "scenes/Ride.json", "holder");
    }
};

TEST_F(TrackScene, TheBuildersErrorsNameTheObject) {
    // The first case is an error of the layout itself, passed on unchanged; the others concern
    // "ground" and "markers", which the scene entry takes beside the layout.
    struct Case {
        const char* build;
        const char* error;
    } cases[] = {
        {R"("segments": [["loop", 40]])", "segment 1: unknown segment kind 'loop'"},
        {R"("segments": [["straight", 40]], "ground": "low")", R"("ground" must be a height)"},
        {R"("segments": [["straight", 40]], "markers": 5)",
         R"("markers" must be a list of [name, distance])"},
        {R"("segments": [["straight", 40]], "markers": [["Spawn"]])", "each marker is [name, distance]"},
        {R"("segments": [["straight", 40]], "markers": [[30, "Spawn"]])", "each marker is [name, distance]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        const pf::SceneRead r = read(c.build);
        // Exactly one error, asserted before it is indexed. Its text is the scene's path, the
        // object's name and the build step, followed by the builder's own words.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].text(), std::string("scenes/Ride.json: Track: build: ") + c.error);
        EXPECT_EQ(r.root, nullptr);
        // A failed read must leave no object behind. The cases share one world, so a leftover from
        // one would fail the later ones too.
        EXPECT_TRUE(world.roots().empty());
    }
}

TEST_F(TrackScene, PiecesPerSegmentAndMarkersOnTheLine) {
    const pf::SceneRead r = read(R"("start": [0, 4, 0], "heading": 90, "ground": 0,
        "segments": [["straight", 60], ["right", 35, 90], ["crest", 100, 8]],
        "markers": [["Spawn", 30], ["Station", 150]])");
    // The message is evaluated only when the assertion fails, so indexing the first error is fine
    // when the list is empty.
    ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
    pf::Object* holder = r.root->find_child("Track");
    ASSERT_NE(holder, nullptr);
    for (const char* piece : {"Piece1", "Piece2", "Piece3"}) {
        ASSERT_NE(holder->find_child(piece), nullptr) << piece;
        EXPECT_EQ(holder->find_child(piece)->layer(), 9) << piece;
    }
    // Three segments give three pieces and no more.
    EXPECT_EQ(holder->find_child("Piece4"), nullptr);
    // The same layout written by hand, to compute where the markers belong independently of the
    // scene reader. A segment's values are kind, length, radius, angle and height, so the curve
    // has length 0 and the crest has zeros for radius and angle.
    Layout l;
    l.start = {0, 4, 0};
    l.heading = 90;
    l.segments = {
        {SegmentKind::Straight, 60}, {SegmentKind::Right, 0, 35, 90}, {SegmentKind::Crest, 100, 0, 0, 8}};
    const Path path(l);
    // Spawn lies halfway along the first straight. The curve's arc is 35 * 1.571 = 55 m, a little
    // more with its easements, so Station at 150 m falls on the climbing half of the crest, where
    // a marker that ignored the slope would be tilted wrongly.
    for (auto [name, distance] : {std::pair{"Spawn", 30.0f}, std::pair{"Station", 150.0f}}) {
        SCOPED_TRACE(name);
        pf::Object* marker = holder->find_child(name);
        ASSERT_NE(marker, nullptr);
        const Sample s = path.at(distance);
        EXPECT_LT(pf::distance(marker->local_position(), s.position), 1e-3f);
        // A dot product above 0.9999 allows about 0.8 degrees. Forward alone would leave the roll
        // about it unchecked, so up is compared as well.
        EXPECT_GT(pf::dot(marker->local_rotation() * pf::Vec3::forward(), s.forward), 0.9999f);
        EXPECT_GT(pf::dot(marker->local_rotation() * pf::Vec3::up(), s.up), 0.9999f);
    }
}

}  // namespace
}  // namespace game::track

namespace game::track {
namespace {

// What the off-track check asks: a ray cast down from above any point of a built track finds the
// track there (its rails or its base), before anything below.
TEST(TrackRays, ARayDownFromAboveTheTrackFindsItEverywhere) {
    test_support::SceneContext context;
    pf::Object* holder = context.world.create_object("Track");
    Layout l;
    l.start = {0, 4, 0};
    // Curves to both sides, one of them tight and turning 200 degrees, and a crest and a dip
    // between them. The line starts at 4 m, and the dip takes it down to 1 m.
    l.segments = {{SegmentKind::Straight, 60},        {SegmentKind::Right, 0, 35, 120},
                  {SegmentKind::Crest, 100, 0, 0, 8}, {SegmentKind::Left, 0, 22, 200},
                  {SegmentKind::Dip, 80, 0, 0, 3},    {SegmentKind::Right, 0, 60, 90}};
    build_track(*holder, l);
    pf::Object* ground = context.world.create_object("Ground");
    // The box is 1 m thick, so its top is at height 0. It reaches 1000 m each way, more than the
    // track's whole length of roughly 500 m, so there is ground below every cast.
    ground->set_position({0, -0.5f, 0});
    ground->add_component<pf::BoxCollider>()->set_size({2000, 1, 2000});
    context.step();
    // The path's points serve as world positions in the casts, so the holder must stay unmoved and
    // unturned.
    const Path path(l);
    int misses = 0, casts = 0;
    // Half a metre is left out at each end, so no ray runs along the track's end edge. `casts`
    // counts the places along the line, each of which has three rays.
    for (float d = 0.5f; d < path.length() - 0.5f; d += 0.37f, ++casts) {
        const Sample s = path.at(d);
        for (float side : {-0.3f, 0.0f, 0.3f}) {
            // The ray follows the track's own down, not the world's, so it meets a slope squarely.
            // It starts 1.2 m above the line and is 3 m long, ending 1.8 m below it.
            auto hit = pf::physics::raycast(s.position + s.up * 1.2f + s.right * side, -s.up, 3,
                                            layers::k_track_check_mask);
            // A gap shows in either of two ways: the ray hits nothing, or it hits something on
            // another layer. Both count as misses.
            if (!hit || hit->object->layer() != layers::k_track) ++misses;
        }
    }
    // Guards the check below, which would also pass if the loop hardly ran. Some 480 m or more in
    // steps of 0.37 m gives about 1300 places.
    EXPECT_GT(casts, 1000);
    EXPECT_EQ(misses, 0);
}

}  // namespace
}  // namespace game::track
