// The level generator: recipes read or refused with the field named, the plan a recipe lays out (what
// it holds, where it stands, the same every time), and the level objects a recipe builds when its
// level is switched on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autopilot/routehint.h"
#include "camera_controls/instancecharacters.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_plan.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "ride/changetrack.h"
#include "ride/computer_trains.h"
#include "ride/instanceplayer.h"
#include "runtime/scene/scene_reader.h"
#include "tests/support/scene_context.h"

namespace game::levels {
namespace {

// A recipe with one of everything, and two junctions of each way.
constexpr const char* k_full = R"("seed": 11, "length": 1800, "stations": 3, "savepoints": 2,
    "curves": [60, 18], "crests": [6], "dips": [2], "trains": 1, "passengers": 2, "scenery": 1,
    "junctions": [["Switch", "obstacle"], ["Stay", "siding"], ["Switch", "siding"], ["Stay", "obstacle"]])";

// Reads a recipe through the real scene reader and, for `open`, carries it on to a built level. A
// recipe is passed as bare JSON fields without braces, because `read` pastes it in behind the
// "builder" field.
struct LevelScene : test_support::SceneTest {
    LevelScene() { pf::resources().set_content_root(SCENERY_CONTENT_DIR); }
    pf::SceneRead read(const std::string& recipe) {
        const std::string scene = R"({"objects": [{"name": "Levels", "children": [{"name": "Level1",
            "active": false, "build": {"builder": "Level", )" +
                                  recipe + "}}]}]}";
        // The path labels the errors: each expected message below begins with it, followed by the
        // object's place in the scene.
        return pf::read_scene_text(world, pf::resources(), scene, "scenes/Theme9.json", "holder");
    }
    // The recipe's level, switched on.
    pf::Object* open(const std::string& recipe) {
        const pf::SceneRead r = read(recipe);
        // The streamed message is evaluated just when the check fails, so `errors[0]` is not
        // touched while the list is empty.
        EXPECT_TRUE(r.errors.empty()) << r.errors[0].text();
        if (!r.root) return nullptr;
        // The children of the root that was read go into the world, which is where "Levels" is
        // found next.
        world.instantiate_children(*r.root);
        pf::Object* level = world.find("Levels")->find_child("Level1");
        EXPECT_EQ(level->find_child("Content"), nullptr) << "nothing is built while the level is off";
        // Switching the level on builds it at once: "Content" is looked up right after, with no
        // frame in between.
        level->set_active(true);
        return level->find_child("Content");
    }
};

TEST_F(LevelScene, EachBadRecipeIsOneClearErrorNamingItsField) {
    struct Case {
        const char* recipe;
        const char* error;
    } cases[] = {
        {R"("stations": 0)", R"("stations" must be a whole number from 1 to 6)"},
        {R"("stations": 2.5)", R"("stations" must be a whole number from 1 to 6)"},
        {R"("length": "long")", R"("length" must be a number from 300 to 4000)"},
        {R"("curves": [40, 5])", R"("curves" must be a list of numbers from 15 to 200 (entry 2 is not))"},
        {R"("dips": [4])", R"("dips" must be a list of numbers from 0.5 to 3 (entry 1 is not))"},
        {R"("junctions": [["Left", "obstacle"]])",
         R"("junctions" must be a list of [way, end] with way "Switch" or "Stay" and end "obstacle" or )"
         R"("siding" (entry 1 is not))"},
        {R"("style": "moon")", R"("style" must be "park", "desert", "snow" or "city")"},
        {R"("speed": 3)", R"("speed" is not a recipe field)"},
        {R"("trains": 25)", R"("trains" must be a whole number from 0 to 24)"},
        {R"("length": 300, "curves": [40, 40, 40])",
         R"("length" of 300 m is too short for the recipe's stations and features, which need 446 m)"},
        {R"("length": 900, "savepoints": 3, "stations": 2, "curves": [40])",
         R"("savepoints": the level's first leg has room for 2 (save points lie before the first station), not 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        const pf::SceneRead r = read(c.recipe);
        // Exactly one error, so a bad field must not set off others. List entries are counted from
        // 1: in [40, 5] the 5 is entry 2.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0].text(), std::string("scenes/Theme9.json: Levels/Level1: build: ") + c.error);
    }
}

// The same recipe as `k_full`, written as a struct. The build test compares the objects made from
// `k_full` with a plan made from this one, so a change to the seed, length, features or junctions
// of one has to be made in the other too. The passenger number is left out here, and the test
// checks it against the text's value instead.
Recipe full_recipe() {
    Recipe r;
    r.seed = 11;
    r.length = 1800;
    r.stations = 3;
    r.savepoints = 2;
    r.curves = {60, 18};
    r.crests = {6};
    r.dips = {2};
    r.trains = 1;
    r.scenery = 1;
    r.junctions = {{Way::Switch, Deadend::Obstacle},
                   {Way::Stay, Deadend::Siding},
                   {Way::Switch, Deadend::Siding},
                   {Way::Stay, Deadend::Obstacle}};
    return r;
}

// Lays out the line first and the props after it, since `plan_props` works on the finished plan.
// `plan_level` returns an error text, empty on success. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value.
Plan planned(const Recipe& r) {
    Plan p;
    EXPECT_EQ(plan_level(r, p), "");
    plan_props(r, p);
    return p;
}

TEST(LevelPlan, TheSameRecipeGivesTheSamePlanAndAnotherSeedAnotherTrack) {
    const Plan a = planned(full_recipe()), b = planned(full_recipe());
    // An ASSERT, because the loop below reads `b` at the indices of `a`.
    ASSERT_EQ(a.main.segments.size(), b.main.segments.size());
    for (size_t i = 0; i < a.main.segments.size(); ++i) {
        EXPECT_EQ(a.main.segments[i].kind, b.main.segments[i].kind) << i;
        // Lengths and angles are compared exactly: the same seed must repeat the same arithmetic,
        // not merely come close.
        EXPECT_EQ(a.main.segments[i].length, b.main.segments[i].length) << i;
        EXPECT_EQ(a.main.segments[i].angle, b.main.segments[i].angle) << i;
    }
    EXPECT_EQ(a.stations, b.stations);
    EXPECT_EQ(a.savepoints, b.savepoints);
    ASSERT_EQ(a.props.size(), b.props.size());
    for (size_t i = 0; i < a.props.size(); ++i) EXPECT_EQ(a.props[i].position, b.props[i].position) << i;

    Recipe other = full_recipe();
    other.seed = 12;
    const Plan c = planned(other);
    // Another number of segments already settles it, and the loop is then skipped, which also
    // keeps it from reading past the end of the shorter list.
    bool differs = c.main.segments.size() != a.main.segments.size();
    for (size_t i = 0; !differs && i < a.main.segments.size(); ++i)
        differs = c.main.segments[i].kind != a.main.segments[i].kind ||
                  c.main.segments[i].length != a.main.segments[i].length;
    EXPECT_TRUE(differs);
}

// What the recipe asks for is on the line: its stations, save points before the first of them,
// its junctions with their ways and ends, curves, bumps and wagons, a track about as long as asked
// inside the level's disc that never comes back near itself; spurs and props keep clear of the line.
// Long, winding layouts come back near themselves often, and are drawn again until one does not:
// whatever layout a seed ends with keeps every part of the line clear of the parts far along it.
TEST(LevelPlan, NoDrawnLayoutComesBackNearItself) {
    // Four seeds on a long line with four curves, two of them tight, make it likely that a first
    // draw runs back near itself.
    for (int seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        Recipe r = full_recipe();
        r.seed = seed;
        r.length = 2200;
        r.curves = {60, 30, 20, 18};
        Plan p;
        ASSERT_EQ(plan_level(r, p), "");
        const track::Path path(p.main);
        // Measures every 4 m. The stretch within 100 m along the line is left out, as it is near
        // by nature: at 500 m, the parts before 400 m and after 600 m have to stay 30 m away.
        for (float d = 0; d < p.length; d += 4)
            ASSERT_GE(clearance(path, path.at(d).position, d - 100, d + 100), 30)
                << "the line comes back near itself at " << d;
    }
}

TEST(LevelPlan, APlanHoldsWhatItsRecipeAsksForAndKeepsClear) {
    // The second recipe sets just seed, length and curves, so the same checks also run on the
    // defaults for everything else.
    Recipe small;
    small.seed = 3;
    small.length = 500;
    small.curves = {80};
    for (const Recipe& r : {full_recipe(), small}) {
        SCOPED_TRACE(r.seed);
        const Plan p = planned(r);
        const track::Path path(p.main);
        EXPECT_GE(p.length, r.length);
        // The planned length may exceed the one asked for by less than a fifth: 1800 m allows up
        // to 2160 m, but nothing below 1800 m.
        EXPECT_LT(p.length, r.length * 1.2f) << "curves run a little longer than their arcs";
        ASSERT_EQ(p.stations.size(), static_cast<size_t>(r.stations));
        EXPECT_TRUE(std::is_sorted(p.stations.begin(), p.stations.end()));
        EXPECT_GT(p.stations.back(), p.length - 150) << "the last station ends the line";
        ASSERT_EQ(p.savepoints.size(), static_cast<size_t>(r.savepoints));
        // The stations are sorted, as checked above, so lying before the first one means lying
        // before them all.
        for (float s : p.savepoints) EXPECT_LT(s, p.stations.front());
        EXPECT_EQ(p.crests.size(), r.crests.size());
        EXPECT_EQ(p.dips.size(), r.dips.size());
        EXPECT_EQ(p.wagons.size(), static_cast<size_t>(r.trains));
        ASSERT_EQ(p.junctions.size(), r.junctions.size());
        for (Way way : {Way::Switch, Way::Stay})
            for (Deadend end : {Deadend::Obstacle, Deadend::Siding}) {
                // Works on the plan's junctions and on the recipe's alike, since both have `take`
                // and `end`. Counting each pair of way and end checks that none is lost or changed
                // without asking for a fixed order.
                auto same = [&](const auto& j) { return j.take == way && j.end == end; };
                EXPECT_EQ(std::count_if(p.junctions.begin(), p.junctions.end(), same),
                          std::count_if(r.junctions.begin(), r.junctions.end(), same));
            }
        // Gathers the radii of the curves that were asked for. Curves of `k_bend_radius` are
        // skipped as the planner's own bends, so a recipe curve of exactly that radius would be
        // missing here and fail the comparison.
        std::vector<float> radii;
        for (const track::Segment& s : p.main.segments)
            if ((s.kind == track::SegmentKind::Left || s.kind == track::SegmentKind::Right) &&
                s.radius != k_bend_radius)
                radii.push_back(s.radius);
        std::vector<float> wanted = r.curves;
        // Each junction brings one curve of its own. The full recipe thus expects six radii: 60,
        // 18 and four times `k_junction_radius`.
        wanted.insert(wanted.end(), r.junctions.size(), k_junction_radius);
        // Both lists are sorted because the plan may place the curves in another order than the
        // recipe names them.
        std::sort(radii.begin(), radii.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(radii, wanted);
        for (float d = 0; d < p.length; d += 5) {
            const pf::Vec3 at = path.at(d).position;
            // The disc lies around the origin and is measured on the ground plane; height does not
            // count.
            ASSERT_LE(std::hypot(at.x, at.z), k_fit_radius) << d;
            ASSERT_GE(clearance(path, at, d - 100, d + 100), 30)
                << "the line comes back near itself at " << d;
        }
        for (const Junction& j : p.junctions) {
            // Pieces are numbered from 1 and segments from 0, so piece 1 is `segments[0]`.
            const track::Segment& curve = p.main.segments[static_cast<size_t>(j.piece - 1)];
            EXPECT_EQ(curve.kind == track::SegmentKind::Right, j.curve_right);
            EXPECT_LT(pf::distance(j.spur.start, path.at(j.split).position), 1e-3f)
                << "the spur leaves at the split";
            const track::Path spur(j.spur);
            // The first 10 m are skipped because the spur starts on the line itself. The line from
            // 5 m before the split to 60 m after it is left out too, as the two are still drawing
            // apart there; the rest must stay 9 m away.
            for (float d = 10; d <= spur.length(); d += 2)
                EXPECT_GE(clearance(path, spur.at(d).position, j.split - 5, j.split + 60), 9) << d;
        }
        for (const Prop& prop : p.props) {
            // Without a range, the clearance is taken to the whole line, with no part left out.
            EXPECT_GE(clearance(path, prop.position), 11) << "a prop on the line";
            for (const Junction& j : p.junctions)
                EXPECT_GE(clearance(track::Path(j.spur), prop.position), 11) << "a prop on a spur";
        }
        // About one prop for every 10 m at a scenery of 1, give or take a quarter: a line of 1800
        // m expects 180 props and accepts 135 to 225.
        EXPECT_NEAR(static_cast<float>(p.props.size()), r.scenery * p.length / 10, r.scenery * p.length / 40);
    }
}

// Counts the object itself and everything below it, so tagged objects are found at any depth, such
// as the wagon inside "Computertrains".
int count_tagged(const pf::Object& root, const std::string& tag) {
    int n = root.compare_tag(tag) ? 1 : 0;
    for (const pf::Object* c : root.children()) n += count_tagged(*c, tag);
    return n;
}

// The level a recipe builds holds the vocabulary of a level: the spawn marker, the stations with their
// finish volumes, the save points, junction volumes with both branches and the branch to take, blocks
// across the wrong branches that end at one, wagons with their start volumes on the line, and the
// passengers of each stop.
TEST_F(LevelScene, ARecipeBuildsTheLevelsObjectsWhenItsLevelOpens) {
    pf::Object* content = open(k_full);
    ASSERT_TRUE(content);
    // The same recipe always gives the same plan, so one made here tells where the built objects
    // have to stand.
    Plan plan = planned(full_recipe());
    const track::Path path(plan.main);
    pf::Object* spawn = content->find_child("Spawn");
    ASSERT_TRUE(spawn && spawn->get_component<Instanceplayer>());
    EXPECT_LT(pf::distance(spawn->position(), path.at(k_spawn).position), 1e-3f);
    EXPECT_EQ(count_tagged(*content, "Finishpoint"), 3);
    EXPECT_EQ(count_tagged(*content, "Savepoint"), 2);
    EXPECT_EQ(count_tagged(*content, "AIstarttrigger"), 1);
    const int obstacles = 2 + 1;  // the blocks on two spurs and the wagon
    EXPECT_EQ(count_tagged(*content, "Obstacle"), obstacles);
    EXPECT_EQ(count_tagged(*content, "Changetrack"), 4);
    for (size_t i = 0; i < plan.junctions.size(); ++i) {
        const Junction& j = plan.junctions[i];
        // Object names count from 1, the plan's list from 0: "Junction1" is `junctions[0]`.
        pf::Object* v = content->find_child("Junction" + std::to_string(i + 1));
        ASSERT_TRUE(v);
        SCOPED_TRACE(v->name());
        auto* c = v->get_component<Changetrack>();
        auto* hint = v->get_component<Routehint>();
        ASSERT_TRUE(c && hint);
        ASSERT_TRUE(c->Tracktobechanged && c->Tracktobechangebase && c->Tracktobedisappear &&
                    c->Trackbasedisappear);
        // Each base must be a child of the track piece it belongs to, so switching that piece on
        // or off takes its base along.
        EXPECT_EQ(c->Tracktobechangebase->parent(), c->Tracktobechanged.get());
        EXPECT_EQ(c->Trackbasedisappear->parent(), c->Tracktobedisappear.get());
        // The two branches of the junction: the main line's curve under "Track", and the first
        // piece of the spur with the junction's own number.
        pf::Object* curve = content->find_child("Track/Piece" + std::to_string(j.piece));
        pf::Object* spur = content->find_child("Spur" + std::to_string(i + 1) + "/Piece1");
        // "Switch" hides the main line's curve until the player steers to its side; "Stay" shows it,
        // and steering to the spur's side leaves the course.
        const bool curve_right = j.curve_right;
        if (j.take == Way::Switch) {
            EXPECT_EQ(hint->take, Routehint::Way::Switch);
            EXPECT_EQ(c->Tracktobechanged.get(), curve);
            EXPECT_EQ(c->Tracktobedisappear.get(), spur);
            // Compares two truths: the direction is Right exactly when the curve bends right. For
            // a right-hand curve, "Switch" expects Right here, and "Stay" below expects Left, the
            // side of the spur.
            EXPECT_EQ(c->Getdirection == Changetrack::Directiontype::Right, curve_right);
        } else {
            EXPECT_EQ(hint->take, Routehint::Way::Stay);
            EXPECT_EQ(c->Tracktobechanged.get(), spur);
            EXPECT_EQ(c->Tracktobedisappear.get(), curve);
            EXPECT_EQ(c->Getdirection == Changetrack::Directiontype::Right, !curve_right);
        }
    }
    for (const Junction& j : plan.junctions) {
        if (j.end != Deadend::Obstacle) continue;
        // The block has to stand `k_obstacle_at` metres along the spur. Spurs that end in a siding
        // are skipped above, as they have none.
        const pf::Vec3 at = track::Path(j.spur).at(k_obstacle_at).position;
        bool blocked = false;
        // Any object tagged "Obstacle" directly under the content and within 1 m of that point
        // will do; its name does not matter.
        for (pf::Object* o : content->children())
            blocked = blocked || (o->compare_tag("Obstacle") && pf::distance(o->position(), at) < 1);
        EXPECT_TRUE(blocked) << "a block across the spur at " << j.split;
    }
    pf::Object* wagon = content->find_child("Computertrains/Wagon1");
    ASSERT_TRUE(wagon);
    auto* ai = wagon->get_component<AIengine2>();
    ASSERT_TRUE(ai && ai->Triggerobj && ai->Endpoint);
    const pf::Vec3 start = ai->Triggerobj->position();
    // The volume stands 0.8 m above the track, so the nearest point on the line is raised by as
    // much before the two are compared.
    EXPECT_LT(pf::distance(path.closest(start).position + pf::Vec3{0, 0.8f, 0}, start), 0.01f)
        << "the wagon's start volume stands on the line";
    // The wagon must not wait on the player's track; half a metre is allowed for where the nearest
    // point of the line falls.
    EXPECT_GT(clearance(path, wagon->position()), k_wagon_reach - 0.5f) << "the wagon waits beside the line";
    // Children without an `Instancecharacters` are passed over. The rest are kept in child order,
    // which the comparison below relies on.
    std::vector<int> picks;
    for (pf::Object* p : content->find_child("Passengers")->children())
        if (auto* c = p->get_component<Instancecharacters>()) picks.push_back(c->Picknumbervalue);
    // Two passengers for each of the three stations, with the stations numbered from 0.
    EXPECT_EQ(picks, (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

}  // namespace
}  // namespace game::levels
