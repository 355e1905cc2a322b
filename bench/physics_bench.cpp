// The physics of the game's own world: the test level's track and the starter coaster, ridden by the
// end-to-end ride script until the train runs along the course, then stepped on its own. Two copies
// of that world start from the same ride; every step both get the same push along each car and wheel
// and then one step, one through our layer (sync, integration, Bullet's step, pose write-back,
// reports), the other Bullet's stepSimulation alone (with Bullet applying gravity as our layer's
// integration does). The counters give the time per step of each and their ratio.
// The same world also measures the wheels' contacts with the track found two ways.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/input_script.h"
#include "app/runner.h"
#include "content/content.h"
#include "menus/menupage.h"
#include "platform/physics.h"
#include "platform/window.h"
#include "runtime/input/input_state.h"
#include "runtime/physics/physics_world.h"
#include "runtime/render/screen_state.h"
#include "runtime/scene/scene_flow.h"

#ifndef COASTER_RIDE_SCRIPT
#define COASTER_RIDE_SCRIPT "tests/app/scripts/ride_to_the_last_station.json"
#endif

namespace pf {
namespace {

constexpr double k_ride_before = 20;   // seconds of scripted riding before the physics runs alone
constexpr int k_steps_per_ride = 250;  // 5 s of physics from there, then both copies start again
constexpr float k_push = 2;            // m/s² along each body's forward axis

class GameWorld {
public:
    explicit GameWorld(bool bullet_applies_gravity) {
        game::register_content(world_, game::default_content_root());
        register_game();
        Menupage::reset_statics();
        screen_state().width = 1280;
        screen_state().height = 720;
        world_.system<InputState>().set_screen_size({1280.0f, 720.0f});
        use_cameras_for_screen_points();
        std::string error;
        auto script = load_input_script(COASTER_RIDE_SCRIPT, error);
        if (!script) {
            error_ = error;
            return;
        }
        ScriptPlayer player(std::move(*script));
        if (!world_.system<SceneFlow>().load_now("Testcourse")) {
            error_ = "the test level could not be loaded";
            return;
        }
        while (world_.clock().unscaled_time + 1e-6 < k_ride_before) {
            if (!player.queue_due(world_.clock().unscaled_time, error)) error_ = error;
            world_.step(1.0f / 60);
        }
        auto& objects = physics().dynamics().getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
            if (btRigidBody* rb = btRigidBody::upcast(objects[i]); rb && rb->getInvMass() > 0) {
                moving_.push_back(rb);
                if (bullet_applies_gravity) rb->setGravity({0, -9.81f, 0});
            }
    }
    const std::string& error() const { return error_; }
    PhysicsWorld& physics() { return PhysicsWorld::of(world_); }
    double bullet_seconds() const { return world_.profile().bullet; }
    size_t moving_bodies() const { return moving_.size(); }
    int collision_objects() { return physics().dynamics().getNumCollisionObjects(); }
    int contacts() { return physics().dynamics().getDispatcher()->getNumManifolds(); }

    void push() {
        const btScalar dv = k_push * Clock::k_fixed_step;
        for (btRigidBody* rb : moving_)
            rb->setLinearVelocity(rb->getLinearVelocity() +
                                  rb->getWorldTransform().getBasis().getColumn(2) * dv);
    }

private:
    World world_;
    std::vector<btRigidBody*> moving_;
    std::string error_;
};

// Counts a step of the ride; after a whole ride the worlds are made again, outside the timing.
template <class StartAgain>
void next_step_of_ride(benchmark::State& state, int& steps, StartAgain& start_again) {
    if (steps == k_steps_per_ride) {
        state.PauseTiming();
        start_again();
        steps = 0;
        state.ResumeTiming();
    }
    ++steps;
}

void BM_GameWorldStepLayerAndBullet(benchmark::State& state) {
    using wall = std::chrono::steady_clock;
    std::unique_ptr<GameWorld> layer, bullet;
    auto start_again = [&] {
        layer = std::make_unique<GameWorld>(false);
        bullet = std::make_unique<GameWorld>(true);
    };
    start_again();
    if (!layer->error().empty()) return state.SkipWithError(layer->error().c_str());
    double layer_seconds = 0, bullet_seconds = 0, own_bullet = 0;
    int steps = 0;
    double contacts = 0;
    for (auto _ : state) {
        next_step_of_ride(state, steps, start_again);
        layer->push();
        auto began = wall::now();
        const double bullet_before = layer->bullet_seconds();
        layer->physics().on_physics_step(Clock::k_fixed_step);
        auto between = wall::now();
        own_bullet += layer->bullet_seconds() - bullet_before;
        bullet->push();
        auto bullet_began = wall::now();
        bullet->physics().step_bullet_only(Clock::k_fixed_step);
        auto ended = wall::now();
        layer_seconds += std::chrono::duration<double>(between - began).count();
        bullet_seconds += std::chrono::duration<double>(ended - bullet_began).count();
        contacts += layer->contacts();
    }
    const double n = double(state.iterations());
    state.counters["layer_us"] = 1e6 * layer_seconds / n;
    state.counters["bullet_us"] = 1e6 * bullet_seconds / n;
    state.counters["layer_bullet_us"] = 1e6 * own_bullet / n;
    state.counters["layer_over_bullet"] = bullet_seconds > 0 ? layer_seconds / bullet_seconds : 0;
    state.counters["bodies"] = double(layer->moving_bodies());
    state.counters["objects"] = layer->collision_objects();
    state.counters["manifolds"] = contacts / n;
}
BENCHMARK(BM_GameWorldStepLayerAndBullet)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same world stepped through our layer, its wheels finding their contacts with the track's static
// chunks themselves (argument 1) or through a broadphase pair with each chunk (argument 0).
void BM_GameWorldStepWheelContacts(benchmark::State& state) {
    std::unique_ptr<GameWorld> game;
    auto start_again = [&] {
        game = std::make_unique<GameWorld>(false);
        game->physics().set_balls_walk_chunks(state.range(0) != 0);
    };
    start_again();
    if (!game->error().empty()) return state.SkipWithError(game->error().c_str());
    int steps = 0;
    double manifolds = 0;
    for (auto _ : state) {
        next_step_of_ride(state, steps, start_again);
        game->push();
        game->physics().on_physics_step(Clock::k_fixed_step);
        manifolds += game->contacts();
    }
    state.counters["manifolds"] = manifolds / double(state.iterations());
}
BENCHMARK(BM_GameWorldStepWheelContacts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A scene of `n` solid colliders without bodies, under 20 parents as a track's pieces are, all
// switched off one after another and then stepped, as a scene's teardown takes them away: the
// time per collider stays the same however many there are.
void BM_StaticCollidersSwitchedOff(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    std::vector<Object*> pieces;
    std::vector<Object*> parents;
    for (int p = 0; p < 20; ++p) parents.push_back(world.create_object("Piece" + std::to_string(p)));
    for (int i = 0; i < n; ++i) {
        Object* o = world.create_object("Rail", parents[i % 20]);
        o->set_position({float(i), 0, 0});
        o->add_component<BoxCollider>()->set_size({1, 0.2f, 1});
        pieces.push_back(o);
    }
    world.step(1.0f / 60);
    for (auto _ : state) {
        for (Object* o : pieces) o->set_active(false);
        world.step(1.0f / 60);
        state.PauseTiming();
        for (Object* o : pieces) o->set_active(true);
        world.step(1.0f / 60);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StaticCollidersSwitchedOff)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pf
