#pragma once
// Plain debug lines to the runtime's log. Nothing depends on them; tests may capture them.

#include <functional>
#include <string>
#include <string_view>

namespace pf {

enum class LogLevel { Info, Warning, Error };

void log(std::string_view line);
void log_warning(std::string_view line);
void log_error(std::string_view line);
void log_at(LogLevel level, std::string_view line);

// Where the lines go (stderr by default); returns the previous sink. A null sink restores stderr.
using LogSink = std::function<void(LogLevel, std::string_view)>;
LogSink set_log_sink(LogSink sink);
// Also copy every line to this file (empty path: stop).
bool set_log_file(const std::string& path);

}  // namespace pf
