// Frame costs of the runtime core.
#include <benchmark/benchmark.h>

#include "platform/world.h"

namespace {

struct Spinner : pf::Component {
    float angle = 0;
    void update() override {
        angle += 1.0f;
        object().set_local_euler_angles({0, angle, 0});
    }
};

struct Pinger : pf::Component {
    int count = 0;
    void Ping() { ++count; }
    static void describe(pf::Describe<Pinger>& d) { d.method("Ping", &Pinger::Ping); }
};

// One frame of 10 000 objects, each with a component that updates its transform.
void BM_FrameOf10000UpdatingObjects(benchmark::State& state) {
    pf::World world;
    for (int i = 0; i < 10000; ++i) world.create_object("o")->add_component<Spinner>();
    world.step(1 / 60.f);
    for (auto _ : state) world.step(1 / 60.f);
}
BENCHMARK(BM_FrameOf10000UpdatingObjects)->Unit(benchmark::kMicrosecond);

// One frame with 10 000 calls by name pending; one hundredth of them come due each frame.
void BM_FrameWith10000PendingCalls(benchmark::State& state) {
    pf::World world;
    std::vector<Pinger*> pingers;
    for (int i = 0; i < 100; ++i) pingers.push_back(world.create_object("o")->add_component<Pinger>());
    for (int i = 0; i < 10000; ++i) pingers[i % 100]->invoke_repeating("Ping", 0.01f * (i % 100), 1.0f);
    for (auto _ : state) world.step(1 / 60.f);
    state.counters["pending"] = static_cast<double>(world.pending_call_count());
}
BENCHMARK(BM_FrameWith10000PendingCalls)->Unit(benchmark::kMicrosecond);

// Instancing a 50-object template (a train-sized tree) and destroying the copy.
void BM_InstanceAndDestroyTemplate(benchmark::State& state) {
    pf::World world;
    pf::Object* tpl = world.create_template("T");
    for (int i = 0; i < 49; ++i) world.create_object("c", tpl)->add_component<Spinner>();
    for (auto _ : state) {
        pf::Object* copy = world.instantiate(*tpl);
        world.destroy(copy);
        world.step(1 / 60.f);
    }
}
BENCHMARK(BM_InstanceAndDestroyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
