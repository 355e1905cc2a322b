#pragma once
// The command line of the `coaster` executable.

#include <optional>
#include <string>
#include <vector>

#include "app/static_settings.h"
#include "autopilot/autopilot.h"

namespace pf {

// The longest run, in frames and in seconds, and the range of a headless frame time.
constexpr long k_max_frames = 100000000;
constexpr double k_max_run_seconds = 1000000;
constexpr double k_min_frame_time = 0.0001;
constexpr double k_max_frame_time = 1;

struct RunOptions {
    bool help = false;
    bool headless = false;
    bool bench = false;  // print a benchmark line after a headless run or a window's first frame
    std::vector<std::string> validate;  // files to check instead of running
    std::string scene;                  // empty: build index 0
    std::optional<long> frames;
    std::optional<double> seconds;
    double frame_time = 1.0 / 60.0;
    // The game's statics the run sets before its first scene opens, in command-line order (a later
    // one of the same static wins); the others keep their start values.
    std::vector<StaticSetting> statics;
    std::string save_file;
    std::string input_file;
    bool autopilot = false;  // the autopilot plays through the pointer
    game::AutopilotMistake autopilot_mistake = game::AutopilotMistake::None;
    std::string record_file;
    std::string replay_file;
    std::string report_file;
    std::string dump_file;
    std::vector<double> dump_at;
    std::string log_file;
    std::optional<unsigned> seed;
    std::string content_root;  // empty: the installed content folder
    // The window (ignored headless).
    int width = 1280;
    int height = 720;
    bool full_screen = false;
    bool screen_mode_given = false;  // --size or --fullscreen: the game does not switch the mode
    bool sound = true;
    float scene_resolution = 0;  // 0: chosen by itself from the frame times
    std::string screenshot_file;
    double screenshot_at = 0;
};

// Fills `out` from argv; on a bad command line returns false with `error` saying what is wrong.
bool parse_options(int argc, const char* const* argv, RunOptions& out, std::string& error);
// When a timed run (--frames or --seconds) ends, in seconds; nothing for a window run without limit.
std::optional<double> run_end(const RunOptions& o);
std::string usage_text();

}  // namespace pf
