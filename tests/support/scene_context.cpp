/*
 * Prepares a process for one test and puts it back afterwards. The base class registers the types
 * and resets the process-wide values first; then the members are made, the log capture before the
 * world, and the constructor adds the game's templates, sounds and pictures. During the test,
 * pointer and key calls only queue events, which take effect when step or run plays a frame. At
 * the end the environment is restored, the world goes, the earlier log sink returns, and a last
 * reset clears what the test left behind.
 */
#include "tests/support/scene_context.h"

#include <stdlib.h>

#include <algorithm>

#include "autopilot/register.h"
#include "camera_controls/register.h"
#include "content/content.h"
#include "content/game_statics.h"
#include "content/pictures.h"
#include "content/sounds.h"
#include "level_ui/register.h"
#include "menus/register.h"
#include "ride/coaster_template.h"
#include "ride/register.h"
#include "runtime/core/process_state.h"
#include "runtime/render/screen_state.h"
#include "tests/support/recorder.h"

namespace test_support {

void register_all_types() {
    // A local static is initialised once per process, so later calls do nothing.
    static const bool registered = [] {
        game::register_content_types();
        game::register_ride_components();
        game::register_camera_controls_components();
        game::register_level_ui_components();
        game::register_menus_components();
        game::register_autopilot_components();
        return true;
    }();
    (void)registered;
}

void reset_statics() {
    pf::reset_process_state();
    game::reset_game_statics();
    // The pointer would otherwise outlast the journal of the test that set it.
    pf::test::Recorder::default_journal = nullptr;
}

LogCapture::LogCapture() {
    // The sink holds `this`, so it must be replaced before the capture ends. Both lists grow
    // together: levels_[i] is the level of lines_[i].
    previous_ = pf::set_log_sink([this](pf::LogLevel level, std::string_view line) {
        lines_.emplace_back(line);
        levels_.push_back(level);
    });
}

LogCapture::~LogCapture() { pf::set_log_sink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines_at(pf::LogLevel level) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (levels_[i] == level) out.push_back(lines_[i]);
    return out;
}

bool LogCapture::has(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

int LogCapture::count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

void LogCapture::clear() {
    lines_.clear();
    levels_.clear();
}

namespace detail {
FreshProcess::FreshProcess() {
    register_all_types();
    reset_statics();
}
FreshProcess::~FreshProcess() { reset_statics(); }
}  // namespace detail

SceneContext::SceneContext(float frame) : frame_(frame) {
    game::coaster::register_coaster_templates();
    game::register_game_sounds(pf::resources());
    game::register_game_pictures(pf::resources());
}

SceneContext::~SceneContext() {
    // Newest first, since a variable set twice has two entries: absent, then "one". Undone in
    // reverse, it goes back to "one" and then to absent.
    for (auto it = environment_.rbegin(); it != environment_.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void SceneContext::set_environment(const std::string& name, const std::optional<std::string>& value) {
    const char* before = ::getenv(name.c_str());
    // The text is copied because a later setenv may overwrite what getenv points at.
    environment_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

void SceneContext::step(int frames) {
    for (int i = 0; i < frames; ++i) world.step(frame_);
}

void SceneContext::run(float seconds) { world.simulate(seconds, frame_); }

void SceneContext::set_screen_size(int width, int height) {
    pf::screen_state().width = width;
    pf::screen_state().height = height;
    input().set_screen_size({static_cast<float>(width), static_cast<float>(height)});
}

void SceneContext::press(pf::Vec2 at) {
    pointer_ = at;
    input().queue(pf::InputState::MouseButton{0, true, at});
}
void SceneContext::drag(pf::Vec2 to) {
    pointer_ = to;
    input().queue(pf::InputState::MouseMove{to});
}
// The input's own position lags behind while moves are queued, so the last point sent comes first;
// the input is asked when nothing has been sent.
void SceneContext::release() { release(pointer_ ? *pointer_ : input().mouse_position); }
void SceneContext::release(pf::Vec2 at) {
    pointer_ = at;
    input().queue(pf::InputState::MouseButton{0, false, at});
}

pf::Vec2 SceneContext::screen_point(const pf::Object& target, const pf::Camera& camera) {
    pf::Vec3 s = camera.world_to_screen_point(target.position());
    return {s.x, s.y};
}

void SceneContext::key(std::string name, bool pressed) {
    input().queue(pf::InputState::KeyEvent{std::move(name), pressed});
}

}  // namespace test_support
