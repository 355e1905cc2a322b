// Frame costs of the tween system.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/tween.h"
#include "platform/tween_targets.h"
#include "runtime/tween/tween_system.h"

namespace {

struct Sprite : pf::Component, pf::AlphaTarget {
    float level = 1;
    float alpha() const override { return level; }
    void set_alpha(float a) override { level = a; }
};

// Endless ping-pong tweens, so every frame advances all of them.
void start_tweens(pf::World& world, int count, bool mixed) {
    for (int i = 0; i < count; ++i) {
        pf::Object* o = world.create_object("o");
        const pf::tween::Args timing{
            {"time", 1.0f + 0.001f * i}, {"easetype", "easeInOutSine"}, {"looptype", "pingPong"}};
        auto with = [&](pf::tween::Args args) {
            args.insert(args.end(), timing.begin(), timing.end());
            return args;
        };
        switch (mixed ? i % 4 : 0) {
            case 0:
                pf::tween::move_to(o, with({{"position", pf::Vec3{1, 2, 3}}}));
                break;
            case 1:
                pf::tween::rotate_to(o, with({{"y", 90}}));
                break;
            case 2:
                pf::tween::scale_to(o, with({{"scale", pf::Vec3{2, 2, 2}}}));
                break;
            default:
                o->add_component<Sprite>();
                pf::tween::fade_to(o, with({{"a", 0}}));
                break;
        }
    }
}

// One frame with 1 000 move tweens running.
void BM_FrameWith1000MoveTweens(benchmark::State& state) {
    pf::World world;
    start_tweens(world, 1000, false);
    world.step(1 / 60.f);
    for (auto _ : state) world.step(1 / 60.f);
    state.counters["tweens"] = static_cast<double>(world.system<pf::TweenSystem>().size());
}
BENCHMARK(BM_FrameWith1000MoveTweens)->Unit(benchmark::kMicrosecond);

// One frame with 1 000 tweens of mixed kinds (move, rotate, scale, fade) running.
void BM_FrameWith1000MixedTweens(benchmark::State& state) {
    pf::World world;
    start_tweens(world, 1000, true);
    world.step(1 / 60.f);
    for (auto _ : state) world.step(1 / 60.f);
    state.counters["tweens"] = static_cast<double>(world.system<pf::TweenSystem>().size());
}
BENCHMARK(BM_FrameWith1000MixedTweens)->Unit(benchmark::kMicrosecond);

// Requesting 1 000 tweens and the frame in which they all start (each start looks for a tween to replace).
void BM_Start1000Tweens(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<pf::World>();
        state.ResumeTiming();
        start_tweens(*world, 1000, true);
        world->step(1 / 60.f);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Start1000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
