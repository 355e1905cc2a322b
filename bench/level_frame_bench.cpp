// Frames of a level as a player sees them, at 1280 x 720: the ride camera over the sky, the world,
// the track and the train, with the HUD on top. Each frame is the whole frame: game logic, physics,
// drawing, the copy to the window and the wait until the picture is done.
//
// BM_TestLevelFrame/S/P rides the test level (scene "Testcourse") through its whole course by the
// same input script as the end-to-end ride test; it starts measuring S seconds into the ride (the
// first seconds are ridden without drawing) and draws 3 s of frames from there, the 3D scene at P %
// of the window's resolution. BM_ThemeLevelFrame/T/L/S rides level content L of theme scene T, in
// its theme's world, driven by the autopilot, and measures 3 s from S seconds on at full resolution.
// BM_FirstFrameInWindow is the time from loading the test level to its first picture shown in a new
// window.
//
// The two-core figure: LP_NUM_THREADS=2 taskset -c 2,3 build/bench/coaster_bench
//   --benchmark_filter=LevelFrame  (under xvfb-run for a real X window).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "app/input_script.h"
#include "app/runner.h"
#include "autopilot/autopilot.h"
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

// The test level ridden by the script, or a theme level driven by the autopilot; drawn only once a
// device is attached.
class RiddenLevel {
public:
    // Theme 0 is the test level.
    explicit RiddenLevel(int theme = 0, int level_index = 0) {
        game::register_content(world_, game::default_content_root());
        register_game();
        Menupage::reset_statics();
        screen_state().width = k_width;
        screen_state().height = k_height;
        world_.system<InputState>().set_screen_size({float(k_width), float(k_height)});
        use_cameras_for_screen_points();
        std::string error;
        std::string scene = "Testcourse";
        if (theme > 0) {
            Menupage::Themeselected = theme;
            Menupage::LevelIndex = level_index;
            scene = game::theme_scene_name(theme);
            autopilot_.emplace();
        } else if (auto script = load_input_script(COASTER_RIDE_SCRIPT, error)) {
            player_.emplace(std::move(*script));
        } else {
            error_ = error;
        }
        if (!world_.system<SceneFlow>().load_now(scene))
            error_ = "the scene " + scene + " could not be loaded";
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
        if (autopilot_) drive();
        world_.step(k_frame_time);
    }
    void ride_until(double seconds) {
        while (world_.clock().unscaled_time + 1e-6 < seconds) frame();
    }

private:
    // The autopilot's pointer events go into the input queue as the mouse's would.
    void drive() {
        events_.clear();
        autopilot_->plan_frame(events_);
        InputState& input = world_.system<InputState>();
        for (const game::PointerEvent& e : events_) {
            if (e.kind == game::PointerEvent::Kind::Move)
                input.queue(InputState::MouseMove{e.at});
            else
                input.queue(InputState::MouseButton{0, e.kind == game::PointerEvent::Kind::Press, e.at});
        }
    }

    World world_;
    std::optional<ScriptPlayer> player_;
    std::optional<game::Autopilot> autopilot_;
    std::vector<game::PointerEvent> events_;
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

// Rides `level` to `second` without drawing, then draws and measures a frame per iteration.
void measure_frames(benchmark::State& state, std::unique_ptr<RiddenLevel> level, double second,
                    float scene_resolution) {
    std::string why;
    auto context = GlContext::create({k_width, k_height, true}, why);
    if (!context) return state.SkipWithError(("no OpenGL context: " + why).c_str());
    GlDevice device;
    device.draw_into_window(true);
    if (!level->error().empty()) return state.SkipWithError(level->error().c_str());
    device.set_scene_resolution(scene_resolution);
    level->ride_until(second);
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

void BM_TestLevelFrame(benchmark::State& state) {
    measure_frames(state, std::make_unique<RiddenLevel>(), double(state.range(0)),
                   float(state.range(1)) / 100);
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

void BM_ThemeLevelFrame(benchmark::State& state) {
    measure_frames(state, std::make_unique<RiddenLevel>(int(state.range(0)), int(state.range(1))),
                   double(state.range(2)), 1);
}
BENCHMARK(BM_ThemeLevelFrame)
    ->ArgNames({"theme", "level_index", "ride_second"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 20}, {12, 28}})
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
