/*
 * Sends each line to the log file, if one is open, and then to the sink, or to stderr when no sink
 * is set.
 */
#include "platform/log.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace pf {

namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

std::unique_ptr<std::ofstream>& file() {
    static std::unique_ptr<std::ofstream> f;
    return f;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        default:
            return "";
    }
}

}  // namespace

void log_at(LogLevel level, std::string_view line) {
    // Flushed line by line, so that the last lines before a crash are not left in the stream's
    // buffer.
    if (auto& f = file()) *f << prefix(level) << line << '\n' << std::flush;
    // The sink gets the level and the bare line, without the prefix.
    if (sink())
        sink()(level, line);
    else
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
}

void log(std::string_view line) { log_at(LogLevel::Info, line); }
void log_warning(std::string_view line) { log_at(LogLevel::Warning, line); }
void log_error(std::string_view line) { log_at(LogLevel::Error, line); }

LogSink set_log_sink(LogSink s) {
    LogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

bool set_log_file(const std::string& path) {
    if (path.empty()) {
        file().reset();
        return true;
    }
    // Opened before the old file is let go, so a failure leaves logging as it was. Existing
    // content is appended to.
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    file() = std::move(f);
    return true;
}

}  // namespace pf
