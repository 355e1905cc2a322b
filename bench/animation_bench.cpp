// Frame costs of the animators: the passengers' figures playing the shipped passenger controller.
#include <benchmark/benchmark.h>

#include <string>

#include "content/content.h"
#include "platform/animation.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace {

// A figure with the parts the passenger clips key.
pf::Object* figure(pf::World& world, int n) {
    pf::Object* root = world.create_object("Passenger" + std::to_string(n));
    root->set_position({static_cast<float>(n) * 2, 0, 0});
    pf::Object* body = world.create_object("Body", root);
    pf::Object* hips = world.create_object("Hips", body);
    hips->set_local_position({0, 0.8f, 0});
    for (const char* part : {"Torso", "Head", "Armleft", "Armright", "Legleft", "Legright"})
        world.create_object(part, hips);
    return root;
}

// One frame of `figures` passengers: a third idle, a third seated, a third cheering, with the idle
// ones waving now and then, so that fades run as well.
void BM_FrameWithPassengerFigures(benchmark::State& state) {
    pf::World world;
    game::register_content(world, game::default_content_root());
    auto* controller = pf::resources().find<pf::AnimatorController>("Passenger");
    if (!controller) {
        state.SkipWithError("no passenger controller in the content folder");
        return;
    }
    const int figures = static_cast<int>(state.range(0));
    std::vector<pf::Animator*> animators;
    for (int n = 0; n < figures; ++n) {
        auto* a = figure(world, n)->add_component<pf::Animator>();
        a->controller = controller;
        if (n % 3) a->set_integer("Animcount", n % 3 == 1 ? 5 : 6);
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 90 == 0)
            for (int n = 0; n < figures; n += 3) animators[n]->set_trigger("Idle1");
        world.step(1 / 60.f);
    }
    state.counters["figures"] = figures;
}
BENCHMARK(BM_FrameWithPassengerFigures)->Arg(12)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
