#pragma once
// The one place every test starts from: a fresh world in a freshly reset process.
//
// A `SceneContext` (or the fixtures `SceneTest` / `SceneTestWithParam` built on it)
//   - registers every component type of the runtime and the game, once per process;
//   - puts every process-wide value of the runtime, the game and the test helpers back to how a fresh
//     program starts (see `reset_statics`), before its world is made and again after it is gone;
//   - makes the world, with the game's procedural assets and code-built templates in its store;
//   - captures every log line while it lives (a context made inside another captures the lines of
//     its own life, then hands the log back);
//   - plays frames: every frame is `frame_length()` seconds of unscaled time long (1/60 s unless the
//     context is made with another length; `k_step` makes each frame exactly one physics step).
//     `step(n)` plays n frames; `run(seconds)` plays whole frames until at least `seconds` have
//     passed, which is `ceil(seconds / frame_length())` frames. Nothing else plays frames;
//   - sets environment variables for its life only;
//   - drives the pointer (the mouse's primary button) at a screen point, or at the point where an
//     object appears through a camera. Pointer and key events are queued: they take effect at the
//     start of the next frame that is played.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/world.h"
#include "runtime/input/input_state.h"

namespace test_support {

inline constexpr float k_frame = 1.0f / 60.0f;
inline constexpr float k_step = pf::Clock::k_fixed_step;

// Every component type of the runtime and the game under its game name; the first call does it.
void register_all_types();

// Puts every process-wide value back to how a fresh program starts: the runtime's (random seed,
// saved progress in memory, screen, master volume, motion blur, exit request, world-to-screen
// projection, particle scatter, log file), the game's (`Engine::Obj`, `UIcontrol::Obj`,
// `Controlsdrag::Dragvalue`, the save points, `LoadingNew::Levelname`, the menu's choices in
// `Menupage`, ...) and the test helpers' (the recorders' default journal).
void reset_statics();

// Every log line written while it lives, in order; the previous sink is restored at the end.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // The lines written at `level`.
    std::vector<std::string> lines_at(pf::LogLevel level) const;
    // Whether a line contains `part`.
    bool has(std::string_view part) const;
    // How many lines are exactly `line`.
    int count(std::string_view line) const;
    void clear();

private:
    std::vector<std::string> lines_;
    std::vector<pf::LogLevel> levels_;
    pf::LogSink previous_;
};

namespace detail {
// Resets the process (and registers the types) before the context's members are made, and resets it
// again after they are gone.
struct FreshProcess {
    FreshProcess();
    ~FreshProcess();
};
}  // namespace detail

class SceneContext : private detail::FreshProcess {
public:
    explicit SceneContext(float frame = k_frame);
    ~SceneContext();
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    // Frames.
    float frame_length() const { return frame_; }
    void step(int frames = 1);
    void run(float seconds);

    // The screen of the process and of the input state, in pixels.
    void set_screen_size(int width, int height);

    // The pointer. Without a point, a release happens where the pointer was last sent (or is).
    void press(pf::Vec2 at);
    void drag(pf::Vec2 to);
    void release();
    void release(pf::Vec2 at);
    // Where `target` appears through `camera`, in pixels, origin at the bottom left.
    static pf::Vec2 screen_point(const pf::Object& target, const pf::Camera& camera);
    void press(const pf::Object& target, const pf::Camera& camera) { press(screen_point(target, camera)); }
    void drag(const pf::Object& target, const pf::Camera& camera) { drag(screen_point(target, camera)); }
    void release(const pf::Object& target, const pf::Camera& camera) {
        release(screen_point(target, camera));
    }

    // Sets an environment variable, or unsets it when `value` is empty, until the context ends.
    void set_environment(const std::string& name, const std::optional<std::string>& value);

    // A key by name ("escape", "left", "a", ...).
    void key(std::string name, bool pressed);
    pf::InputState& input() { return world.system<pf::InputState>(); }

    // The captured log.
    const std::vector<std::string>& log_lines() const { return log_.lines(); }
    bool logged(std::string_view part) const { return log_.has(part); }
    int logged_count(std::string_view line) const { return log_.count(line); }
    LogCapture& log_capture() { return log_; }
    void clear_log() { log_.clear(); }

private:
    float frame_;
    LogCapture log_;
    std::optional<pf::Vec2> pointer_;  // where the last pointer event was sent
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;  // as it was before

public:
    pf::World world;
};

// The context as a test fixture.
class SceneTest : public ::testing::Test, public SceneContext {
protected:
    explicit SceneTest(float frame = k_frame) : SceneContext(frame) {}
};

template <class Param>
class SceneTestWithParam : public ::testing::TestWithParam<Param>, public SceneContext {
protected:
    explicit SceneTestWithParam(float frame = k_frame) : SceneContext(frame) {}
};

}  // namespace test_support
