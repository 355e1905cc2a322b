/*
 * Turns the command line into RunOptions and builds the help text. parse_options walks the
 * arguments, sets plain switches itself and passes flags with a value to Parser::valued, which
 * checks the value and stores it. Parser holds references to the caller's options and error text,
 * so values land there at once and a failed parse leaves the options partly filled. Rules that
 * involve several flags are checked after the walk, when their order no longer matters.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace pf {

namespace {

// The whole string has to be the number: "12x", "" and "+5" fail, and so does a value too large
// for a long. `out` keeps its old value when no number can be read.
bool to_long(const std::string& s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A plain decimal number (no hex, no leading spaces, no "inf").
bool to_double(const std::string& s, double& out) {
    // from_chars itself accepts "inf" and "nan", which is why isfinite is needed. In "0x10" it
    // reads the 0 and stops at the x, so the test against the end of the string refuses it.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Uses %g so that messages show 0.5 and not the 0.500000 that std::to_string gives. It keeps six
// significant digits, so use it for text only.
std::string number_text(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

struct Parser {
    RunOptions& o;
    std::string& error;

    // Both bounds are included. `out` may already hold the number when it is refused for its
    // range, so callers must not use it after false.
    bool whole(const std::string& flag, const std::string& v, long lo, long hi, long& out) {
        if (to_long(v, out) && out >= lo && out <= hi) return true;
        error = flag + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ", not '" + v + "'";
        return false;
    }
    bool seconds(const std::string& flag, const std::string& v, double& out, bool allow_zero) {
        // to_double has already refused NaN and infinity, so these comparisons decide for every
        // value that gets here.
        if (to_double(v, out) && (out > 0 || (allow_zero && out == 0)) && out <= k_max_run_seconds)
            return true;
        error = flag + " wants a number of seconds" + (allow_zero ? " from 0" : " above 0") + " to " +
                std::to_string(static_cast<long>(k_max_run_seconds)) + ", not '" + v + "'";
        return false;
    }
    bool frame_time(const std::string& v) {
        // The lower bound keeps the frame time above zero, which the division of --seconds by it
        // in parse_options relies on. The limits are written out in the message, so change both
        // together.
        if (to_double(v, o.frame_time) && o.frame_time >= k_min_frame_time &&
            o.frame_time <= k_max_frame_time)
            return true;
        error = "--frame-time wants seconds from 0.0001 to 1, not '" + v + "'";
        return false;
    }
    bool file(const std::string& flag, const std::string& v, std::string& out) {
        // The comma assigns the name first and then returns true.
        if (!v.empty()) return out = v, true;
        error = flag + " wants a file name, not an empty one";
        return false;
    }
    template <class T>
    bool int_into(const std::string& flag, const std::string& v, long lo, long hi, T& field) {
        // Parsed into a local so that `field` is written only once the number is in range. The
        // cast does no check of its own: lo and hi must fit in T.
        long n = 0;
        if (!whole(flag, v, lo, hi, n)) return false;
        field = static_cast<T>(n);
        return true;
    }

    // --set NAME=VALUE, and the flags that are shorthands of it.
    bool set_static(const std::string& v) { return keep(read_static_setting(v, error)); }
    bool set_static(const std::string& flag, std::string_view name, const std::string& v) {
        return keep(read_static_value(flag, name, v, error));
    }
    // Both set_static forms end here. Settings are appended in command-line order, repeats
    // included, so a later one of the same name comes after the earlier. On failure nothing is
    // added, and the text in `error` is the reader's.
    bool keep(std::optional<StaticSetting> setting) {
        if (setting) o.statics.push_back(std::move(*setting));
        return setting.has_value();
    }

    // Flags that take a value.
    bool valued(const std::string& flag, const std::string& v) {
        // Stores the name and tests it in one expression; the right side runs only for an empty
        // name, setting the error and yielding false.
        if (flag == "--scene") return !(o.scene = v).empty() || (error = "--scene wants a name", false);
        // emplace() fills the optional before the text is parsed, so after a refused value it
        // holds a number nobody gave. This does no harm as long as the caller stops on false.
        if (flag == "--frames") return int_into(flag, v, 0, k_max_frames, o.frames.emplace());
        if (flag == "--seconds") return seconds(flag, v, o.seconds.emplace(), true);
        if (flag == "--frame-time") return frame_time(v);
        if (flag == "--set") return set_static(v);
        if (flag == "--level") return set_static(flag, "Menupage.Levelselected", v);
        if (flag == "--theme") return set_static(flag, "Menupage.Themeselected", v);
        if (flag == "--coaster") return set_static(flag, "Menupage.Engineselected", v);
        if (flag == "--level-index") return set_static(flag, "Menupage.LevelIndex", v);
        if (flag == "--offset") return set_static(flag, "Menupage.Leveloffset", v);
        if (flag == "--save") return file(flag, v, o.save_file);
        if (flag == "--input") return file(flag, v, o.input_file);
        if (flag == "--record") return file(flag, v, o.record_file);
        if (flag == "--replay") return file(flag, v, o.replay_file);
        if (flag == "--report") return file(flag, v, o.report_file);
        if (flag == "--dump") return file(flag, v, o.dump_file);
        if (flag == "--dump-at") return dump_at(v);
        if (flag == "--log") return file(flag, v, o.log_file);
        if (flag == "--seed") return int_into(flag, v, 0, 4294967295L, o.seed.emplace());
        if (flag == "--content") return file(flag, v, o.content_root);
        // Adds a fresh entry each time, which is what lets the flag be repeated; the other file
        // flags overwrite, so their last use wins.
        if (flag == "--validate") return file(flag, v, o.validate.emplace_back());
        if (flag == "--size") return window_size(v);
        if (flag == "--scene-resolution") return scene_resolution(v);
        if (flag == "--screenshot")
            return !(o.screenshot_file = v).empty() || (error = "--screenshot wants a file", false);
        if (flag == "--at") return seconds(flag, v, o.screenshot_at, true);
        if (flag == "--autopilot-mistake") return autopilot_mistake(v);
        return false;
    }

    bool autopilot_mistake(const std::string& v) {
        // Asking for a mistake turns the autopilot on as well, so --autopilot need not be given
        // and the checks that bar it beside --input or --replay apply here too.
        o.autopilot = true;
        if (v == "full-throttle") return (o.autopilot_mistake = game::AutopilotMistake::FullThrottle, true);
        if (v == "wrong-branch") return (o.autopilot_mistake = game::AutopilotMistake::WrongBranch, true);
        error = "--autopilot-mistake wants 'full-throttle' or 'wrong-branch', not '" + v + "'";
        return false;
    }

    bool scene_resolution(const std::string& v) {
        double fraction = 0;
        // 0 stands for automatic. It cannot clash with a stated fraction, as those start at 0.25.
        if (v == "auto") return (o.scene_resolution = 0, true);
        if (to_double(v, fraction) && fraction >= 0.25 && fraction <= 1)
            return (o.scene_resolution = static_cast<float>(fraction), true);
        error = "--scene-resolution wants 'auto' or a fraction from 0.25 to 1, not '" + v + "'";
        return false;
    }

    bool dump_at(const std::string& v) {
        double t = 0;
        if (!seconds("--dump-at", v, t, true)) return false;
        // Only a step back in time is refused; the same time twice is accepted. After 5, a 3 gives
        // "--dump-at times go in order: 3 comes after 5".
        if (!o.dump_at.empty() && t < o.dump_at.back()) {
            error = "--dump-at times go in order: " + v + " comes after " + number_text(o.dump_at.back());
            return false;
        }
        o.dump_at.push_back(t);
        return true;
    }

    bool window_size(const std::string& v) {
        long w = 0, h = 0;
        size_t x = v.find('x');
        // The text splits at the first x, and any further one makes the height fail to parse. The
        // npos test must stay first: without it both substr calls would return the whole text, and
        // "800" would pass as 800x800.
        if (x != std::string::npos && to_long(v.substr(0, x), w) && to_long(v.substr(x + 1), h) && w >= 64 &&
            h >= 64 && w <= 16384 && h <= 16384) {
            // --fullscreen sets this mark too, so it tells that the screen was chosen by a flag
            // and not left at its default.
            o.screen_mode_given = true;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            return true;
        }
        error = "--size wants WIDTHxHEIGHT in pixels, e.g. 1280x720, not '" + v + "'";
        return false;
    }
};

// Lets parse_options tell an unknown flag from one whose value is missing, before it reaches for
// the next argument.
bool takes_value(const std::string& flag) {
    static const char* const flags[] = {"--scene",
                                        "--frames",
                                        "--seconds",
                                        "--frame-time",
                                        "--level",
                                        "--theme",
                                        "--coaster",
                                        "--level-index",
                                        "--offset",
                                        "--save",
                                        "--input",
                                        "--dump",
                                        "--dump-at",
                                        "--log",
                                        "--seed",
                                        "--content",
                                        "--validate",
                                        "--size",
                                        "--screenshot",
                                        "--at",
                                        "--scene-resolution",
                                        "--set",
                                        "--autopilot-mistake",
                                        "--record",
                                        "--replay",
                                        "--report"};
    for (const char* f : flags)
        if (flag == f) return true;
    return false;
}

}  // namespace

std::optional<double> run_end(const RunOptions& o) {
    if (o.frames) return *o.frames * o.frame_time;
    if (o.seconds) return *o.seconds;
    return std::nullopt;
}

bool parse_options(int argc, const char* const* argv, RunOptions& out, std::string& error) {
    Parser p{out, error};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool inline_value = false;
        // Only arguments that begin with -- are split, and at the first =, so "--set=NAME=3" gives
        // the flag --set and the value "NAME=3".
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Kept apart from `value` because "--scene=" has an inline value that is empty, while
            // "--scene" must take the next argument.
            inline_value = true;
        }
        // --help does not end the walk, so a bad flag after it is still an error. Further down,
        // ++i runs only without an inline value and steps over the argument it uses, so that one
        // is not read as a flag.
        if (arg == "--help" || arg == "-h")
            out.help = true;
        else if (arg == "--headless")
            out.headless = true;
        else if (arg == "--mute")
            p.set_static(arg, "Menupage.Ismute", "true");
        else if (arg == "--bench")
            out.bench = true;
        else if (arg == "--autopilot")
            out.autopilot = true;
        else if (arg == "--fullscreen")
            out.full_screen = out.screen_mode_given = true;
        else if (arg == "--no-sound")
            out.sound = false;
        else if (!takes_value(arg))
            return error = "unknown flag '" + arg + "' (see --help)", false;
        else if (!inline_value && i + 1 >= argc)
            return error = arg + " wants a value", false;
        else if (!p.valued(arg, inline_value ? value : argv[++i]))
            return false;
    }
    // Also keeps run_end unambiguous, as it would otherwise go by the frames and ignore the
    // seconds.
    if (out.frames && out.seconds) return error = "give --frames or --seconds, not both", false;
    if (!out.dump_at.empty() && out.dump_file.empty()) return error = "--dump-at needs --dump FILE", false;
    if (out.autopilot && !out.input_file.empty())
        return error = "--autopilot and --input both drive the pointer; give one of them", false;
    if (!out.replay_file.empty() &&
        (out.headless || !out.input_file.empty() || !out.record_file.empty() || out.autopilot))
        return error =
                   "--replay plays a recording in a window, by itself: leave out --headless, --input, "
                   "--record and --autopilot (--input FILE replays it headless)",
               false;
    if (out.headless && !out.screenshot_file.empty())
        return error =
                   "--screenshot needs the window; leave out --headless (it draws off screen without a "
                   "display)",
               false;
    // --frames has its limit checked as it is read, but --seconds depends on the frame time.
    // 1000000 s fits at 0.016667, about 60 million frames, while at 0.001 it would take 1000
    // million and is refused.
    if (out.seconds && *out.seconds / out.frame_time > k_max_frames)
        return error = "--seconds " + number_text(*out.seconds) + " at --frame-time " +
                       number_text(out.frame_time) + " is more than " + std::to_string(k_max_frames) +
                       " frames",
               false;
    // Applies only when a flag sets an end. A run ending at 6 s takes --at 6 but not --at 6.5; the
    // small allowance keeps rounding in frames times frame time from refusing the exact end.
    if (auto end = run_end(out); end && !out.screenshot_file.empty() && out.screenshot_at > *end + 1e-9)
        return error = "--at " + number_text(out.screenshot_at) + " is after the run ends at " +
                       number_text(*end) + " s; no screenshot would be taken",
               false;
    return true;
}

// The limits and defaults in this text are typed by hand, so a change to a constant or a flag has
// to be repeated here.
std::string usage_text() {
    // The literal is cut in two to put the list of statics between its heading and --level. That
    // list has to end with a newline, or --level would land on its last line.
    return R"(usage: coaster [flags]

Plays the roller-coaster game in a window (the mouse is the touch), or headless for tests and tools.

Running:
  --headless            run with no window and no sound device, frames of a fixed time, as fast as possible
  --scene NAME          start in this scene of the build list (default: build index 0)
  --frames N            run N frames and stop (at most 100000000)
  --seconds S           run S seconds of frames and stop (default: 10 s headless, no limit in a window;
                        at most 1000000 s and 100000000 frames)
  --frame-time S        the fixed frame time of a headless run, 0.0001 to 1 (default 0.016667)
  --seed N              seed the random generator
  --bench               after a headless run, print simulated seconds per wall second and the shares
                        of Bullet's own step, the rest of the physics, game logic,
                        audio and the rest; in a window, print how long after the process started
                        its first frame was shown
  --content DIR         the content folder (scenes/, templates/)
  --autopilot           the autopilot plays the level through the throttle and steer, as a player's
                        pointer would, retries a failed level and ends the run once the level is won
                        and its results are shown (in a window: a demo to watch)
  --autopilot-mistake M the autopilot makes one mistake throughout and the run ends at the fail
                        screen: 'full-throttle' (no slowing for curves and crests) or 'wrong-branch'
                        (the other branch at every junction)

Window:
  --size WxH            the window size in pixels (default 1280x720); a headless run's screen size
  --fullscreen          full screen
  --scene-resolution F  draw the 3D scene at F (0.25 to 1) of the window's resolution, the interface
                        always sharp; 'auto' (the default) draws coarser while frames run long
                        (a screenshot is drawn at 1 unless F is given)
  --no-sound            no sound device
  --screenshot FILE     save the frame drawn at --at T seconds as a PNG and stop (works without a
                        display: it then draws off screen)
  --at T                when to take the screenshot (default 0; not after the end of a timed run)

Choices that cross scenes, set before the first scene opens (a later one of the same wins):
  --set NAME=VALUE      set one of these statics (repeatable), e.g. --set Menupage.Themeselected=3:
)" + settable_statics_help() +
           R"(  --level N             the selected level number: --set Menupage.Levelselected=N
  --theme N             the selected theme: --set Menupage.Themeselected=N
  --coaster N           the selected coaster: --set Menupage.Engineselected=N
  --level-index N       the level content the level scene switches on: --set Menupage.LevelIndex=N
  --offset N            the theme's level offset (0, 21, 42 or 63): --set Menupage.Leveloffset=N
  --mute                start with all sound muted: --set Menupage.Ismute=true

Files:
  --save FILE           the saved-progress store (default under $XDG_DATA_HOME/coaster)
  --input FILE          a timed input script (JSON: pointer, touch, wheel and key events, host messages)
  --record FILE         write the run's input as an input script that --input replays exactly (with
                        the same flags and saved progress)
  --report FILE         write a ride report: once a second the lead car's place, speed and pull in g
                        and the camera view, and the stations, save points, junctions and the end
  --replay FILE         play a recording back in a window from where it began, on a copy of the
                        saved progress it began with: 1 and 2 play at 1x and 2x, space pauses
  --dump FILE           write a JSON dump of every object, the store and the time scale at the end
  --dump-at T           dump at T seconds instead (repeatable, in time order; FILE then holds a list
                        of dumps)
  --log FILE            copy the runtime's log to FILE
  --validate FILE       check a scene or template file, report every error and exit (repeatable)
  --help                show this text

Exit codes: 0 done; 2 a bad flag, file, script or scene.
)";
}

}  // namespace pf
