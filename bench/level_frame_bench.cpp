// Frames of the test level as a player sees them, at 1280 x 720: the ride camera over the sky, the
// ground, the track and the train, with the HUD on top; the level is ridden through its whole course
// by the same input script as the end-to-end ride test. Each frame is the whole frame: game logic,
// physics, drawing, the copy to the window and the wait until the picture is done.
//
// BM_TestLevelFrame/S/P starts measuring S seconds into the ride (the first seconds are ridden
// without drawing) and draws 3 s of frames from there, the 3D scene at P % of the window's
// resolution. BM_FirstFrameInWindow is the time from
// loading the level to its first picture shown in a new window.
//
// The two-core figure: LP_NUM_THREADS=2 taskset -c 2,3 build/bench/coaster_bench
//   --benchmark_filter=TestLevel  (under xvfb-run for a real X window).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "app/input_script.h"
#include "app/runner.h"
#include "content/content.h"
#include "menus/menupage.h"
#include "platform/window.h"
#include "runtime/input/input_state.h"
#include "runtime/render/gl_context.h"
#include "runtime/render/gl_device.h"
#include "runtime/render/render_system.h"
#include "runtime/render/screen_state.h"
#include "runtime/scene/scene_flow.h"

#ifndef COASTER_RIDE_SCRIPT
#define COASTER_RIDE_SCRIPT "tests/app/scripts/ride_to_the_last_station.json"
#endif

namespace pf {
namespace {

constexpr int k_width = 1280, k_height = 720;
constexpr float k_frame_time = 1.0f / 60;
constexpr int k_measured_frames = 180;

// The test level, loaded and ridden by the script; drawn only once a device is attached.
class RiddenLevel {
public:
    RiddenLevel() {
        game::register_content(world_, game::default_content_root());
        register_game();
        Menupage::reset_statics();
        screen_state().width = k_width;
        screen_state().height = k_height;
        world_.system<InputState>().set_screen_size({float(k_width), float(k_height)});
        use_cameras_for_screen_points();
        std::string error;
        if (auto script = load_input_script(COASTER_RIDE_SCRIPT, error))
            player_.emplace(std::move(*script));
        else
            error_ = error;
        if (!world_.system<SceneFlow>().load_now("Testcourse")) error_ = "the test level could not be loaded";
    }
    ~RiddenLevel() { world_.system<RenderSystem>().attach(nullptr); }

    const std::string& error() const { return error_; }
    World& world() { return world_; }

    void frame() {
        std::string error;
        if (player_ && !player_->queue_due(world_.clock().unscaled_time, error)) {
            error_ = error;
            player_.reset();
        }
        world_.step(k_frame_time);
    }
    void ride_until(double seconds) {
        while (world_.clock().unscaled_time + 1e-6 < seconds) frame();
    }

private:
    World world_;
    std::optional<ScriptPlayer> player_;
    std::string error_;
};

// CPU time of every thread of the process: the software renderer's threads draw most of a frame.
double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The window's side of a frame: the frame's picture copied to the window and shown, waited for.
void show(GlDevice& device, GlContext& context) {
    device.present(k_width, k_height);
    context.swap();
    glFinish();
}

void BM_TestLevelFrame(benchmark::State& state) {
    std::string why;
    auto context = GlContext::create({k_width, k_height, true}, why);
    if (!context) return state.SkipWithError(("no OpenGL context: " + why).c_str());
    GlDevice device;
    device.draw_into_window(true);
    auto level = std::make_unique<RiddenLevel>();
    if (!level->error().empty()) return state.SkipWithError(level->error().c_str());
    device.set_scene_resolution(float(state.range(1)) / 100);
    level->ride_until(double(state.range(0)));
    level->world().system<RenderSystem>().attach(&device);
    level->frame();
    show(device, *context);
    double cpu_before = process_cpu_seconds();
    for (auto _ : state) {
        level->frame();
        show(device, *context);
    }
    double cpu = process_cpu_seconds() - cpu_before;
    if (!level->error().empty()) state.SkipWithError(level->error().c_str());
    state.counters["draw_calls"] = device.draw_calls();
    state.counters["cpu_ms_per_frame"] = 1000 * cpu / double(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TestLevelFrame)
    ->ArgNames({"ride_second", "scene_percent"})
    ->Args({3, 100})
    ->Args({12, 100})
    ->Args({23, 100})
    ->Args({40, 100})
    ->Args({65, 100})
    ->Args({40, 70})
    ->Args({40, 50})
    ->Iterations(k_measured_frames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each run opens its window afresh: SDL's video side is shut down between runs, so the connection
// to the display and the driver's start are paid every time, as at a real start.
void BM_FirstFrameInWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto level = std::make_unique<RiddenLevel>();
        if (!level->error().empty()) return state.SkipWithError(level->error().c_str());
        std::string why;
        auto context = GlContext::create({k_width, k_height, true}, why);
        if (!context) return state.SkipWithError(("no OpenGL context: " + why).c_str());
        auto device = std::make_unique<GlDevice>();
        device->draw_into_window(true);
        level->world().system<RenderSystem>().attach(device.get());
        level->frame();
        show(*device, *context);
        state.PauseTiming();
        level.reset();
        device.reset();
        context.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameInWindow)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pf
