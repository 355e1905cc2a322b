/*
 * Reads files under a size limit, checks that a path stays within a folder, and turns JSON text
 * into values and back. Reading, path checking and parsing report failure through an empty or
 * false result plus a message in `error`, which is left alone on success. The number conversions
 * only return false, so their callers word the message themselves.
 */
#include "runtime/scene/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace pf {

namespace {

using nlohmann::json;

// Closes the descriptor on every way out of the reader. It must not be copied, or the same
// descriptor would be closed twice.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string errno_text(int code) { return std::system_category().message(code); }

// The byte offset of the first list or object that opens deeper than `limit`, or npos.
std::size_t too_deep_at(const std::string& text, int limit) {
    // Only brackets outside strings count. With a limit of 2, the text [[[ gives offset 2, the
    // third bracket. Whether brackets match is left to the parser.
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Steps over the escaped character, so that an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// Counts from 1: a newline before the offset adds one, a newline at the offset itself does not.
int line_of(const std::string& text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t max_bytes,
                                             std::string& error) {
    // Opened without blocking, so that a FIFO or a device is seen for what it is before any read.
    Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (in.fd < 0) {
        error = "cannot read the file (" + errno_text(errno) + ")";
        return std::nullopt;
    }
    struct stat st {};
    // Asks about the open descriptor and not the path, so the file that is checked is the one that
    // is read even if the path is replaced meanwhile.
    if (::fstat(in.fd, &st) != 0) {
        error = "cannot read the file (" + errno_text(errno) + ")";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "cannot read the file: it is a folder"
                                    : "cannot read the file: it is not a regular file";
        return std::nullopt;
    }
    // Refuses an oversized file before reserving memory for it. A file of exactly `max_bytes` is
    // accepted.
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        error = "the file is larger than the limit of " + std::to_string(max_bytes) + " bytes";
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        // A signal can interrupt a read before it delivers any data; that is no failure, so it is
        // tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read the file (" + errno_text(errno) + ")";
            return std::nullopt;
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (text.size() + static_cast<std::size_t>(got) > max_bytes) {
            error = "the file is larger than the limit of " + std::to_string(max_bytes) + " bytes";
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Both paths are made canonical first, which resolves links and ".." and needs both to exist. They
// are then compared name by name and not as text, so /data/content2 does not count as inside
// /data/content. The folder itself passes.
bool resolves_inside(const std::filesystem::path& file, const std::filesystem::path& folder,
                     std::string& error) {
    std::error_code ec;
    std::filesystem::path real_folder = std::filesystem::canonical(folder, ec);
    if (ec) {
        error = "cannot resolve the content folder " + folder.string() + " (" + ec.message() + ")";
        return false;
    }
    std::filesystem::path real_file = std::filesystem::canonical(file, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return false;
    }
    auto f = real_file.begin();
    // The end of the file's path is tested before its next name is read, as the file's path may be
    // the shorter one.
    for (auto d = real_folder.begin(); d != real_folder.end(); ++d, ++f)
        if (f == real_file.end() || *f != *d) {
            error = "the file resolves to " + real_file.string() + ", outside the content folder " +
                    real_folder.string();
            return false;
        }
    return true;
}

// Depth is checked before the parser builds anything, and that message names the line of the
// bracket that went too deep. Parser errors end in the same empty result.
std::optional<json> parse_json(const std::string& text, std::string& error) {
    if (std::size_t at = too_deep_at(text, k_max_json_depth); at != std::string::npos) {
        error = "unreadable JSON: lists and objects nest deeper than " + std::to_string(k_max_json_depth) +
                " levels (line " + std::to_string(line_of(text, at)) + ")";
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // The library's message without its "[json.exception.parse_error.101] " tag.
        std::string what = e.what();
        if (std::size_t tag_end = what.find("] ");
            !what.empty() && what[0] == '[' && tag_end != std::string::npos)
            what.erase(0, tag_end + 2);
        error = "unreadable JSON: " + what;
    }
    return std::nullopt;
}

// Booleans and numbers written as strings are refused. `out` is assigned before the finite test,
// so it is only meaningful when the result is true.
bool json_to_double(const json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

bool json_to_float(const json& j, float& out) {
    double d = 0;
    // The range is tested as a double, before narrowing: 1e39 is refused, being above the largest
    // float of about 3.4e38. On failure `out` keeps its value.
    if (!json_to_double(j, d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool json_to_int(const json& j, int& out) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    // The parser stores non-negative whole numbers as unsigned, so they are compared as such
    // first; read as signed, the largest would wrap to negative and report the wrong value.
    // 3000000000 is refused here, where int has 32 bits.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<int>(v);
        return true;
    }
    // Negative whole numbers get past this line. 5.0 does not, since it is stored as a
    // floating-point number.
    if (!j.is_number_integer()) return false;
    auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Invalid UTF-8 in a string is written as the replacement character, where the library's default
// would throw. Other non-ASCII text is written as it is, not escaped.
std::string dump_json(const json& j, int indent) {
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace pf
