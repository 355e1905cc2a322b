#include "app/runner.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/input_script.h"
#include "app/ride_recording.h"
#include "app/ride_report.h"
#include "autopilot/autopilot.h"
#include "autopilot/register.h"
#include "camera_controls/register.h"
#include "content/content.h"
#include "content/game_statics.h"
#include "level_ui/levelcomplete.h"
#include "level_ui/register.h"
#include "menus/menupage.h"
#include "menus/register.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/screen_projection.h"
#include "platform/store.h"
#include "platform/window.h"
#include "ride/engine.h"
#include "ride/register.h"
#include "runtime/core/host_bridge.h"
#include "runtime/render/screen_state.h"
#include "runtime/scene/scene_flow.h"
#include "runtime/scene/state_dump.h"

namespace pf {

namespace {

constexpr double k_default_seconds = 10;

// When the program's own code began: its static values are made before `main`, once the system has
// loaded it and its libraries.
const std::chrono::steady_clock::time_point g_code_began = std::chrono::steady_clock::now();

// Seconds since the system started this process, from the kernel's start time of it (in clock ticks,
// a hundredth of a second on Linux); negative when that cannot be read.
double seconds_since_process_start() {
    std::ifstream file("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The second field, the command name, is in parentheses and may hold spaces; the start time is
    // the twenty-second field, the twentieth after the name.
    const size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return -1;
    std::istringstream fields(text.substr(name_end + 1));
    std::string skipped;
    for (int field = 3; field < 22; ++field) fields >> skipped;
    unsigned long long start_ticks = 0;
    const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!(fields >> start_ticks) || ticks_per_second <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(start_ticks) / double(ticks_per_second);
}

int validate(World& world, const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    int bad = 0;
    for (const std::string& file : files) {
        std::vector<SceneError> errors = validate_file(world, world.system<Resources>(), file);
        for (const SceneError& e : errors) err << e.text() << '\n';
        if (errors.empty()) out << file << ": ok\n";
        bad += static_cast<int>(errors.size());
    }
    return bad ? k_exit_bad_input : k_exit_ok;
}

// The scene to start in; empty (with `err` told why) when there is none.
std::string start_scene(const RunOptions& o, SceneFlow& flow, const std::filesystem::path& root,
                        std::ostream& err) {
    if (!o.scene.empty()) {
        if (flow.index_of(o.scene) >= 0) return o.scene;
        err << "coaster: no scene '" << o.scene << "' in the build list; the scenes are:";
        for (const std::string& s : flow.build_list()) err << ' ' << s;
        err << '\n';
        return {};
    }
    const std::string& first = flow.build_list().front();
    std::error_code ec;
    if (std::filesystem::exists(root / "scenes" / (first + ".json"), ec)) return first;
    // Without a start-up scene file, start in the level scene of the selected theme.
    std::string level_scene = game::theme_scene_name(Menupage::Themeselected);
    err << "coaster: the start-up scene '" << first << "' has no scene file; starting '" << level_scene
        << "'\n";
    return level_scene;
}

// Why the content folder cannot be used (it is missing, not a folder, or cannot be searched), or empty.
std::string content_folder_problem(const std::filesystem::path& root) {
    std::error_code ec;
    auto status = std::filesystem::status(root, ec);
    if (ec || !std::filesystem::is_directory(status))
        return ec ? "cannot be read (" + ec.message() + ")" : "is not a folder";
    for (const char* sub : {"", "scenes", "templates"}) {
        std::filesystem::path folder = *sub ? root / sub : root;
        if (::access(folder.c_str(), R_OK | X_OK) != 0 && errno != ENOENT)
            return "cannot be read: " + folder.string() + " (" + std::system_category().message(errno) + ")";
    }
    return {};
}

// A run starts from the game's start values and sets the statics its command line gives, in order.
void set_statics(const std::vector<StaticSetting>& settings) {
    game::reset_game_statics();
    for (const StaticSetting& s : settings) apply(s);
}

// The menu's choices as each dump shows them.
std::vector<DumpSection> menu_choices_section() {
    return {{"selection",
             {{"level", Menupage::Levelselected},
              {"coaster", Menupage::Engineselected},
              {"theme", Menupage::Themeselected},
              {"offset", Menupage::Leveloffset},
              {"level_index", Menupage::LevelIndex},
              {"mute", Menupage::Ismute},
              {"upgrade_page_shown", Menupage::IsUpgradepageshown}}}};
}

// Simulated seconds per wall second and where the wall time went.
std::string bench_line(const std::string& scene, const World& world, double wall) {
    const FrameProfile& p = world.profile();
    double simulated = world.clock().unscaled_time;
    auto share = [&](double part) { return wall > 0 ? 100.0 * part / wall : 0.0; };
    char line[320];
    std::snprintf(line, sizeof line,
                  "bench: %s: %.1f s simulated in %.3f s: %.0f times real time; Bullet's step %.0f%%, "
                  "our physics layer %.0f%%, game logic %.0f%%, audio %.0f%%, the rest %.0f%%; "
                  "%ld full physics syncs",
                  scene.c_str(), simulated, wall, wall > 0 ? simulated / wall : 0.0, share(p.bullet),
                  share(p.physics - p.bullet), share(p.game), share(p.audio),
                  share(wall - p.physics - p.game - p.audio), p.full_physics_syncs);
    return line;
}

long headless_frame_count(const RunOptions& o) {
    if (o.frames) return *o.frames;
    double seconds = o.seconds ? *o.seconds : k_default_seconds;
    return static_cast<long>(std::ceil(seconds / o.frame_time - 1e-6));
}

// Writes what `write` puts out, and a line end, to the file at `path`.
template <class Write>
bool write_dump(const std::string& path, Write&& write, std::ostream& err) {
    std::ofstream f(path);
    write(f);
    f << '\n';
    if (f) return true;
    err << "coaster: cannot write the dump to " << path << '\n';
    return false;
}

// The screen the game sees, and the input's, of that size.
void use_screen(Vec2 size) {
    screen_state().width = static_cast<int>(size.x);
    screen_state().height = static_cast<int>(size.y);
    input_state().set_screen_size(size);
}

class Run {
public:
    Run(const RunOptions& o, World& world, std::optional<ScriptPlayer> player,
        std::optional<RideRecorder> recorder, std::ostream& err)
        : o_(o), world_(world), player_(std::move(player)), recorder_(std::move(recorder)), err_(err) {
        if (o.autopilot) autopilot_.emplace(o.autopilot_mistake);
        if (const InputScript* r = recording()) {
            replayed_frames_ = r->recorded_frames();
            const nlohmann::json& from = r->recorded.is_object()
                                             ? r->recorded.value("ride_from_frame", nlohmann::json(0))
                                             : nlohmann::json(0);
            if (from.is_number_integer())
                ride_from_ = std::clamp<long>(from.get<long>(), 0, replayed_frames_);
        }
        if (!o.report_file.empty()) report_.emplace(scene::active().name);
        if (recorder_) host::set_ride_saver([this](std::string& why) { return save_ride(why); });
    }

    // Frames as fast as the machine allows, until `frames` are played or the game ends itself: of the
    // fixed frame time, or of the lengths a recording played them at (on its screen).
    int play_headless(long frames) {
        if (!has_world_to_screen())
            use_cameras_for_screen_points();  // unless the embedding program chose one
        if (const InputScript* r = recording()) use_screen(r->screen);
        const double dt = o_.frame_time;
        for (played_ = 0; played_ < frames && !host::exit_requested(); ++played_) {
            const float seconds = frame_seconds(played_);
            const double now = recording() ? world_.clock().unscaled_time : played_ * dt;
            if (!before_frame(now)) return finish(k_exit_bad_input);
            frame_in_progress_ = {played_, now};
            world_.step(seconds);
            after_frame(played_, now, seconds);
        }
        take_due_dumps((recording() ? world_.clock().unscaled_time : played_ * dt) + 1e-9);
        return finish(finish_dumps() ? k_exit_ok : k_exit_bad_input);
    }
    ~Run() {
        if (recorder_) host::set_ride_saver({});
    }
    long frames_played() const { return played_; }
    // How long after the process started the window showed its first frame; empty when it showed none.
    std::string first_frame_line(const std::string& scene) const {
        if (!first_shown_) return "bench: " + scene + ": no frame was shown";
        char line[200];
        std::snprintf(line, sizeof line,
                      "bench: %s: the first frame was shown %.0f ms after the process started "
                      "(%.0f ms after its code began)",
                      scene.c_str(), 1000 * first_shown_->first, 1000 * first_shown_->second);
        return line;
    }
    // What the autopilot made of the level, as a line of its own; empty without the autopilot.
    std::string autopilot_line() const {
        if (!autopilot_) return {};
        char line[200];
        if (!autopilot_->won())
            std::snprintf(line, sizeof line, "autopilot: the level was not won");
        else
            std::snprintf(line, sizeof line,
                          "autopilot: the level was won in %.1f s of its %.0f s, %.1f s left",
                          Levelcomplete::Gametimer - Levelcomplete::Finishtimer, Levelcomplete::Gametimer,
                          Levelcomplete::Finishtimer);
        std::string text = line;
        std::snprintf(line, sizeof line,
                      "; it slowed for %d curves or crests and came to %d junctions; %d retries",
                      autopilot_->bends_slowed_for(), autopilot_->junctions_met(), autopilot_->retries());
        return text + line;
    }

    // The frames a headless run of `seconds` plays: of a recording's lengths while it lasts.
    long frames_for(double seconds) const {
        const InputScript* r = recording();
        if (!r) return static_cast<long>(std::ceil(seconds / o_.frame_time - 1e-6));
        long frames = 0;
        for (double t = 0; t + 1e-9 < seconds && frames < k_max_frames; ++frames)
            t += r->frame_seconds(frames, static_cast<float>(o_.frame_time));
        return frames;
    }
    long recorded_frames() const { return replayed_frames_; }

    // Real frames until the window closes (or the run's time is up, or the screenshot is taken).
    int play_in_window() {
        WindowOptions w;
        w.width = o_.width;
        w.height = o_.height;
        w.full_screen = o_.full_screen;
        w.keep_screen_mode = o_.screen_mode_given || !o_.screenshot_file.empty();
        w.sound = o_.sound && !Menupage::Ismute;
        w.scene_resolution = o_.scene_resolution;
        w.screenshot_path = o_.screenshot_file;
        w.screenshot_at = static_cast<float>(o_.screenshot_at);
        if (o_.frames) w.run_seconds = static_cast<float>(*o_.frames * o_.frame_time);
        if (o_.seconds) w.run_seconds = static_cast<float>(*o_.seconds);
        bool script_failed = false;
        long frame = 0;
        double frame_began = 0;
        w.before_frame = [&](World& world) {
            frame_began = world.clock().unscaled_time;
            if (frame == 0 && recorder_) recorder_->set_screen(input_state().screen_size_);
            if (!script_failed && !before_frame(frame_began)) script_failed = true;
            frame_in_progress_ = {frame, frame_began};
        };
        w.after_frame = [&](World& world) {
            after_frame(frame++, frame_began, world.clock().unscaled_delta);
        };
        if (o_.bench)
            w.frame_shown = [this](World&) {
                if (first_shown_) return;
                first_shown_.emplace(
                    seconds_since_process_start(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - g_code_began).count());
            };
        int window_code = run_window(world_, w);
        if (window_code != 0) {
            err_ << "coaster: the window could not be opened (see the log); --headless runs without one\n";
            return k_exit_failed;
        }
        take_due_dumps(world_.clock().unscaled_time + 1e-9);
        return finish(finish_dumps() && !script_failed ? k_exit_ok : k_exit_bad_input);
    }

    // A recording played back in a window: its frames at their own lengths, as many as the shown
    // frames' real time allows at the chosen speed; keys 1 and 2 choose 1x and 2x, space pauses.
    int play_back_in_window() {
        const InputScript& r = *recording();
        WindowOptions w;
        w.title = "Coaster: replay";
        w.width = static_cast<int>(r.screen.x);
        w.height = static_cast<int>(r.screen.y);
        w.keep_screen_mode = true;
        w.sound = o_.sound && !Menupage::Ismute;
        w.scene_resolution = o_.scene_resolution;
        w.screenshot_path = o_.screenshot_file;
        w.screenshot_at = static_cast<float>(o_.screenshot_at);
        w.game_input = false;
        float speed = 1;
        bool paused = false;
        w.on_key = [&](const std::string& key) {
            if (key == "1") speed = 1, paused = false;
            if (key == "2") speed = 2, paused = false;
            if (key == "space") paused = !paused;
        };
        bool script_failed = false;
        double owed = 0;  // real seconds of playback not stepped yet
        w.play_frame = [&](World& world, float real_seconds) {
            if (paused) return;
            if (played_ >= replayed_frames_) {
                world.step(real_seconds);  // past the recording the game plays on by itself
                return;
            }
            owed += real_seconds * speed;
            // Up to the ride the recording was kept for, nothing is waited for.
            while (played_ < ride_from_) {
                if (!script_failed && !before_frame(world.clock().unscaled_time)) script_failed = true;
                world.step(r.frame_seconds(played_, 0));
                ++played_;
            }
            // A screenshot run steps exactly one recorded frame per shown frame.
            if (!o_.screenshot_file.empty()) owed = r.frame_seconds(played_, 0);
            while (played_ < replayed_frames_ && owed + 1e-9 >= r.frame_seconds(played_, 0)) {
                const float seconds = r.frame_seconds(played_, 0);
                if (!script_failed && !before_frame(world.clock().unscaled_time)) script_failed = true;
                world.step(seconds);
                owed -= seconds;
                ++played_;
            }
        };
        if (run_window(world_, w) != 0) {
            err_ << "coaster: the window could not be opened (see the log)\n";
            return k_exit_failed;
        }
        return script_failed ? k_exit_bad_input : k_exit_ok;
    }

private:
    const InputScript* recording() const {
        return player_ && !player_->script().frame_times.empty() ? &player_->script() : nullptr;
    }

    float frame_seconds(long frame) const {
        const InputScript* r = recording();
        return r ? r->frame_seconds(frame, static_cast<float>(o_.frame_time))
                 : static_cast<float>(o_.frame_time);
    }

    void after_frame(long frame, double began, float seconds) {
        frame_in_progress_.reset();
        if (recorder_) {
            recorder_->frame_played(frame, began, seconds, input_state().applied());
            // A level scene (one with the player's train) that opened in this frame starts a ride.
            const std::string scene = scene::active().name;
            if (scene != scene_) {
                scene_ = scene;
                if (Engine::Obj) recorder_->mark_ride_start(frame);
            }
        }
        if (report_) report_->frame_played(world_.clock().unscaled_time);
    }

    // The recording so far, as a new file in the replays folder beside the saved progress.
    std::optional<std::string> save_ride(std::string& why) {
        std::error_code ec;
        const std::filesystem::path folder = Store::default_path().parent_path() / "replays";
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return why = "cannot make the folder " + folder.string() + " (" + ec.message() + ")",
                   std::nullopt;
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "ride-%Y%m%d-%H%M%S", std::localtime(&now));
        std::filesystem::path file = folder / (std::string(stamp) + ".json");
        for (int n = 2; std::filesystem::exists(file, ec); ++n)
            file = folder / (std::string(stamp) + "-" + std::to_string(n) + ".json");
        // The frame being played counts too: its input (the tap on the button) has been applied.
        RideRecorder recording = *recorder_;
        if (frame_in_progress_)
            recording.frame_played(frame_in_progress_->frame, frame_in_progress_->began,
                                   world_.clock().unscaled_delta, input_state().applied());
        if (!recording.write(file.string(), why)) return std::nullopt;
        return file.string();
    }

    // Writes the recording and the report, if kept; a run whose files cannot be written fails.
    int finish(int code) {
        std::string error;
        if (recorder_ && !o_.record_file.empty() && !recorder_->write(o_.record_file, error))
            code = k_exit_bad_input;
        if (report_ && !report_->write(o_.report_file, error)) code = k_exit_bad_input;
        if (!error.empty()) err_ << "coaster: " << error << '\n';
        return code;
    }

    // Dumps and scripted input due at the frame played at `now` (unscaled seconds); false when the
    // script cannot go on.
    bool before_frame(double now) {
        take_due_dumps(now);
        std::string error;
        if (player_ && !player_->queue_due(now, error)) {
            err_ << "coaster: " << error << '\n';
            player_.reset();
            return false;
        }
        if (autopilot_) drive_by_autopilot();
        return true;
    }

    // The autopilot's pointer events go into the input queue as the mouse's would; a level it has
    // won ends the run.
    void drive_by_autopilot() {
        pointer_events_.clear();
        autopilot_->plan_frame(pointer_events_);
        InputState& input = input_state();
        for (const game::PointerEvent& e : pointer_events_) {
            switch (e.kind) {
                case game::PointerEvent::Kind::Press:
                    input.queue(InputState::MouseButton{0, true, e.at});
                    break;
                case game::PointerEvent::Kind::Move:
                    input.queue(InputState::MouseMove{e.at});
                    break;
                case game::PointerEvent::Kind::Release:
                    input.queue(InputState::MouseButton{0, false, e.at});
                    break;
            }
        }
        if (autopilot_->done()) host::request_exit();
    }

    Store* store() { return o_.dump_file.empty() ? nullptr : &saved_progress(); }

    void take_due_dumps(double now) {
        while (next_dump_ < o_.dump_at.size() && o_.dump_at[next_dump_] <= now + 1e-9)
            dumps_.take(world_, store(), o_.dump_at[next_dump_++], menu_choices_section());
    }

    bool finish_dumps() {
        if (o_.dump_file.empty()) return true;
        if (o_.dump_at.empty())
            return write_dump(
                o_.dump_file,
                [&](std::ostream& f) { write_state(f, world_, store(), menu_choices_section()); }, err_);
        return write_dump(
            o_.dump_file, [&](std::ostream& f) { dumps_.write(f); }, err_);
    }

    const RunOptions& o_;
    World& world_;
    std::optional<ScriptPlayer> player_;
    std::optional<game::Autopilot> autopilot_;
    std::vector<game::PointerEvent> pointer_events_;
    std::optional<RideRecorder> recorder_;
    std::optional<RideReport> report_;
    std::string scene_;  // the scene active after the latest frame
    struct FramePlaying {
        long frame;
        double began;
    };
    std::optional<FramePlaying> frame_in_progress_;  // between before_frame and after_frame
    std::ostream& err_;
    long replayed_frames_ = 0;
    long ride_from_ = 0;  // a recording's frame where its ride began
    size_t next_dump_ = 0;
    StateDumps dumps_;
    long played_ = 0;
    // When the first frame was shown: seconds after the process started, and after its code began.
    std::optional<std::pair<double, double>> first_shown_;
};

std::optional<ScriptPlayer> load_script(const std::string& path, bool& ok, std::ostream& err) {
    ok = true;
    if (path.empty()) return std::nullopt;
    std::string error;
    auto script = load_input_script(path, error);
    if (!script) {
        err << "coaster: " << error << '\n';
        ok = false;
        return std::nullopt;
    }
    return ScriptPlayer(std::move(*script));
}

}  // namespace

void register_game() {
    game::register_ride_components();
    game::register_camera_controls_components();
    game::register_level_ui_components();
    game::register_menus_components();
    game::register_autopilot_components();
}

namespace {

// The run a recording began as: its scene, seed and settings, on an in-memory copy of the saved
// progress it began with, so that playing it back leaves the player's own progress alone.
bool replay_options(const RunOptions& o, RunOptions& replay, std::ostream& err) {
    std::string error;
    auto script = load_input_script(o.replay_file, error);
    if (script && (script->frame_times.empty() || !script->recorded.is_object()))
        error = o.replay_file + ": not a recording (--record makes one); --input plays other scripts";
    if (!error.empty()) return err << "coaster: " << error << '\n', false;
    const nlohmann::json& start = script->recorded;
    replay = o;
    replay.input_file = o.replay_file;
    replay.save_file.clear();
    if (!start.contains("scene") || !start["scene"].is_string())
        return err << "coaster: " << o.replay_file << ": the recording names no scene\n", false;
    replay.scene = start["scene"].get<std::string>();
    if (start.contains("seed")) {
        if (!start["seed"].is_number_unsigned() || start["seed"].get<unsigned long long>() > 4294967295ULL)
            return err << "coaster: " << o.replay_file << ": the recording's seed is not a seed\n", false;
        replay.seed = static_cast<unsigned>(start["seed"].get<unsigned long long>());
    }
    replay.statics.clear();
    for (const auto& text : start.value("settings", nlohmann::json::array())) {
        auto setting = text.is_string() ? read_static_setting(text.get<std::string>(), error) : std::nullopt;
        if (!setting)
            return err << "coaster: " << o.replay_file << ": a recorded setting: " << error << '\n', false;
        replay.statics.push_back(std::move(*setting));
    }
    Store progress = Store::in_memory();
    if (!restore_progress(start.value("progress", nlohmann::json::object()), progress, error))
        return err << "coaster: " << o.replay_file << ": " << error << '\n', false;
    use_saved_progress(std::move(progress));
    return true;
}

std::vector<std::string> settings_text(const std::vector<StaticSetting>& settings) {
    std::vector<std::string> texts;
    for (const StaticSetting& s : settings) texts.push_back(setting_text(s));
    return texts;
}

int run_with(const RunOptions& o, bool replay, std::ostream& out, std::ostream& err) {
    if (!o.log_file.empty() && !set_log_file(o.log_file))
        return err << "coaster: cannot write the log to " << o.log_file << '\n', k_exit_bad_input;
    if (o.seed) random::seed(*o.seed);

    World world;
    std::filesystem::path root =
        o.content_root.empty() ? game::default_content_root() : std::filesystem::path(o.content_root);
    if (std::string why = content_folder_problem(root); !why.empty())
        return err << "coaster: the content folder " << root.string() << " " << why << '\n', k_exit_bad_input;
    game::register_content(world, root);
    register_game();
    if (!o.validate.empty()) return validate(world, o.validate, out, err);

    bool script_ok = false;
    std::optional<ScriptPlayer> player = load_script(o.input_file, script_ok, err);
    if (!script_ok) return k_exit_bad_input;
    const bool recording = player && !player->script().frame_times.empty();
    long frames = headless_frame_count(o);
    bool timed = o.headless || o.frames || o.seconds;
    for (double t : o.dump_at)
        if (timed && !recording && t > frames * o.frame_time + 1e-9)
            return err << "coaster: --dump-at " << t << " is after the run ends\n", k_exit_bad_input;

    if (!o.save_file.empty()) use_saved_progress(Store(o.save_file));
    std::optional<RideRecorder> recorder;
    set_statics(o.statics);
    // The first scene wakes on the screen it is shown on, so that its interface adapts to that shape:
    // the recorded screen for a recording played headless or back in a window, else the run's size
    // (a window reports its own size once open).
    if (recording && (o.headless || replay))
        use_screen(player->script().screen);
    else
        use_screen({static_cast<float>(o.width), static_cast<float>(o.height)});
    SceneFlow& flow = world.system<SceneFlow>();
    std::string scene = start_scene(o, flow, root, err);
    if (scene.empty()) return k_exit_bad_input;
    // A window run always keeps its input, so the fail and results screens can save the ride.
    if (!o.record_file.empty() || (!o.headless && !replay))
        recorder.emplace(RecordingStart{scene, o.seed, settings_text(o.statics)}, saved_progress(),
                         input_state().screen_size_);
    if (!flow.load_now(scene))
        return err << "coaster: scene '" << scene << "' could not be loaded\n", k_exit_bad_input;
    Run run(o, world, std::move(player), std::move(recorder), err);
    if (replay) return run.play_back_in_window();
    if (!o.headless) {
        const int code = run.play_in_window();
        if (o.bench && code != k_exit_failed) out << run.first_frame_line(scene) << '\n';
        return code;
    }
    if (recording && !o.frames) frames = o.seconds ? run.frames_for(*o.seconds) : run.recorded_frames();
    auto began = std::chrono::steady_clock::now();
    int code = run.play_headless(frames);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    out << "coaster: ran " << run.frames_played() << " frames of " << o.frame_time << " s from scene '"
        << scene << "'";
    if (run.frames_played() < frames) out << "; the game ended itself there, of " << frames << " planned";
    out << '\n';
    if (o.bench) out << bench_line(scene, world, wall) << '\n';
    if (o.autopilot) out << run.autopilot_line() << '\n';
    return code;
}

}  // namespace

int run_coaster(const RunOptions& o, std::ostream& out, std::ostream& err) {
    if (o.help) return out << usage_text(), k_exit_ok;
    if (o.replay_file.empty()) return run_with(o, false, out, err);
    RunOptions replay;
    if (!replay_options(o, replay, err)) return k_exit_bad_input;
    return run_with(replay, true, out, err);
}

}  // namespace pf
