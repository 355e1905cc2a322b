/*
 * Opens a window for a world and drives it until the window closes, an exit is requested, the run
 * time is up or a screenshot is taken. WindowRun::open sets up the context, device, input and
 * sound; each turn of the loop in run then drains the events, follows the screen settings, steps
 * the world, shows the picture and adjusts the scene resolution before waiting for the next frame.
 * The screen state is shared with the game, which asks there for full screen and learns the size.
 */
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/camera.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/screen_projection.h"
#include "platform/window.h"
#include "runtime/audio/mixer.h"
#include "runtime/core/host_bridge.h"
#include "runtime/render/gl_context.h"
#include "runtime/render/gl_device.h"
#include "runtime/render/render_system.h"
#include "runtime/render/scene_resolution.h"
#include "runtime/render/screen_state.h"
#include "runtime/window/sdl_input.h"

namespace pf {

bool parse_window_size(const std::string& text, WindowOptions& options) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    // Exactly three matches means number, letter, number and nothing after: "1280x720" gives 3,
    // while "1280x720p" fills `extra` and gives 4. The options are left untouched on failure.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    options.width = w;
    options.height = h;
    return true;
}

// Input scripts aim at objects through the cameras drawn here.
void use_cameras_for_screen_points() {
    set_world_to_screen([](const Object& camera, Vec3 p) -> std::optional<Vec2> {
        const Camera* c = camera.get_component<Camera>();
        if (!c) return std::nullopt;
        Vec3 s = c->world_to_screen_point(p);
        // A point level with the camera or behind it has no place on the screen.
        if (s.z <= 0) return std::nullopt;
        return Vec2{s.x, s.y};
    });
}

namespace {

// Opens the accelerometers and gyroscopes SDL finds; a gyroscope that opens can be switched on.
void open_sensors(InputState& input) {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        SDL_SensorType t = SDL_SensorGetDeviceType(i);
        if (t != SDL_SENSOR_ACCEL && t != SDL_SENSOR_GYRO) continue;
        // Both kinds are opened so that their updates arrive as events, but only a gyroscope sets
        // the flag.
        if (SDL_SensorOpen(i) && t == SDL_SENSOR_GYRO) input.gyro_present = true;
    }
}

class WindowRun {
public:
    WindowRun(World& world, const WindowOptions& o) : world_(world), options_(o) {}
    int run();

private:
    bool open();
    bool handle_events();
    void follow_screen_settings();
    void track_size();
    bool take_screenshot();
    void choose_scene_resolution(double frame_seconds);
    void pace(std::chrono::steady_clock::time_point frame_start);
    double frame_budget() const;

    World& world_;
    // Held by reference, so the options must outlive the run.
    const WindowOptions& options_;
    // Members are destroyed in reverse order, so the device goes while its context still exists.
    // Keep the context declared first.
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<SdlInput> input_;
    bool full_screen_ = false, never_sleep_ = false;
    SceneResolutionChooser resolution_{1.0 / 60};
};

bool WindowRun::open() {
    std::string why;
    context_ =
        GlContext::create({options_.width, options_.height, true, options_.full_screen, options_.title}, why);
    // Both failures return before anything is attached to the world, so run can leave at once
    // without undoing anything.
    if (!context_) return log_error("window: " + why), false;
    device_ = std::make_unique<GlDevice>();
    if (!device_->valid()) return log_error("window: " + device_->error()), false;
    bool headless_shot = !options_.screenshot_path.empty();
    // A screenshot run has no one watching, so its swaps do not wait for the display.
    SDL_GL_SetSwapInterval(headless_shot ? 0 : 1);
    if (options_.scene_resolution > 0) device_->set_scene_resolution(options_.scene_resolution);
    device_->draw_into_window(true);
    // Both copies start equal; otherwise follow_screen_settings would switch the mode on the first
    // frame.
    screen_state().full_screen = full_screen_ = options_.full_screen;
    world_.system<RenderSystem>().attach(device_.get());
    input_ = std::make_unique<SdlInput>(world_.system<InputState>());
    if (options_.sound && !world_.system<AudioMixer>().open_device()) log("window: playing without sound");
    use_cameras_for_screen_points();
    open_sensors(world_.system<InputState>());
    // Needs both the context and the input state, and gives the game a real size before its first
    // step.
    track_size();
    host::set_url_opener([](std::string_view url) {
        if (SDL_OpenURL(std::string(url).c_str()) == 0) return true;
        log_warning(std::string("window: ") + SDL_GetError());
        return false;
    });
    return true;
}

void WindowRun::track_size() {
    int w = 0, h = 0;
    context_->drawable_size(w, h);
    screen_state().width = w;
    screen_state().height = h;
    world_.system<InputState>().set_screen_size({float(w), float(h)});
}

// False when the window is closed.
bool WindowRun::handle_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        // The size is updated as the event is met, so pointer events later in the queue are turned
        // upside down with the new height.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) track_size();
        if (options_.game_input)
            input_->feed(e, {float(screen_state().width), float(screen_state().height)});
        else if (e.type == SDL_KEYDOWN && !e.key.repeat && options_.on_key)
            options_.on_key(key_name(e.key.keysym.sym));
    }
    return true;
}

void WindowRun::follow_screen_settings() {
    ScreenState& s = screen_state();
    // The game's request is overwritten with the present mode, so the comparison below finds no
    // change.
    if (options_.keep_screen_mode) s.full_screen = full_screen_;
    if (s.full_screen != full_screen_) {
        context_->set_full_screen(full_screen_ = s.full_screen);
        track_size();
    }
    if (s.never_sleep != never_sleep_) {
        never_sleep_ = s.never_sleep;
        never_sleep_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
}

bool WindowRun::take_screenshot() {
    bool ok =
        write_png(options_.screenshot_path, device_->width(), device_->height(), device_->read_pixels());
    if (!ok) log_error("window: cannot write the screenshot " + options_.screenshot_path);
    return ok;
}

// The time a frame may take: that of the target frame rate, or of 60 frames a second without one.
double WindowRun::frame_budget() const {
    // A target of 30 gives a budget of 0.0333 s; zero or a negative target counts as none.
    int fps = world_.clock().target_frame_rate;
    return 1.0 / (fps > 0 ? fps : 60);
}

// `frame_seconds` runs from the frame's start until it was shown, the wait for the next frame left
// out; a wait for the display's refresh inside the swap counts, and stays within the budget while
// frames keep up with it.
void WindowRun::choose_scene_resolution(double frame_seconds) {
    // A resolution fixed by the options stays as it is, and a screenshot must not depend on how
    // fast the machine draws.
    if (options_.scene_resolution > 0 || !options_.screenshot_path.empty()) return;
    resolution_.set_budget(frame_budget());
    float fraction = resolution_.frame_took(frame_seconds);
    if (fraction == device_->scene_resolution()) return;
    device_->set_scene_resolution(fraction);
    log("window: the 3D scene is drawn at " + std::to_string(int(std::lround(fraction * 100))) +
        " % of the window's resolution");
}

void WindowRun::pace(std::chrono::steady_clock::time_point frame_start) {
    int fps = world_.clock().target_frame_rate;
    if (fps <= 0 || !options_.screenshot_path.empty()) return;
    // Sleeping until a point counted from the frame's start takes the work off the wait: at 30
    // frames a second the frame is 33333 us, so 10 ms of work leaves about 23 ms. A late frame
    // does not sleep.
    auto frame = std::chrono::microseconds(1000000 / fps);
    std::this_thread::sleep_until(frame_start + frame);
}

int WindowRun::run() {
    if (!open()) return 1;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // A screenshot run steps a fixed 1/60 s so the picture at time T is the same every time.
    bool fixed = !options_.screenshot_path.empty();
    int result = 0;
    while (handle_events()) {
        auto start = clock::now();
        // Capped at 0.1 s, so a long stall such as loading moves the world on by one modest step.
        float dt = fixed ? 1.0f / 60.0f : std::min(0.1f, std::chrono::duration<float>(start - last).count());
        last = start;
        follow_screen_settings();
        // A given play_frame takes over the whole step, so before_frame and after_frame are not
        // called beside it.
        if (options_.play_frame) {
            options_.play_frame(world_, dt);
        } else {
            if (options_.before_frame) options_.before_frame(world_);
            world_.step(dt);
            if (options_.after_frame) options_.after_frame(world_);
        }
        double now = world_.clock().unscaled_time;
        // Sixty steps of 1/60 s may add up to a little under 1; the slack keeps that from costing
        // an extra frame. The picture is read before present and swap.
        if (fixed && now + 1e-6 >= options_.screenshot_at) {
            result = take_screenshot() ? 0 : 1;
            break;
        }
        device_->present(screen_state().width, screen_state().height);
        context_->swap();
        if (options_.frame_shown) options_.frame_shown(world_);
        // Measured before pace, so the sleep is not mistaken for drawing time.
        choose_scene_resolution(std::chrono::duration<double>(clock::now() - start).count());
        if (options_.run_seconds > 0 && now >= options_.run_seconds) break;
        if (host::exit_requested()) break;
        pace(start);
    }
    // The world outlives this object, so the renderer must let go of the device before the device
    // is destroyed.
    world_.system<RenderSystem>().attach(nullptr);
    host::set_url_opener({});
    return result;
}

}  // namespace

int run_window(World& world, const WindowOptions& options) { return WindowRun(world, options).run(); }

}  // namespace pf
