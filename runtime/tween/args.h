#pragma once
// Reading a tween request: parameter lookup without regard to case, the settings every request
// shares, and log lines that name the request and the object.

#include <string>
#include <string_view>

#include "runtime/tween/track.h"

namespace pf::tween {

class Request {
public:
    // Keeps `args` with their names in the normalized form of normalized_name().
    Request(std::string_view name, Object* object, const Args& args);

    const std::string& name() const { return name_; }
    Object* object() const { return object_; }
    const Args& args() const { return args_; }

    // The value of a parameter (`key` in lower case), or null.
    const Value* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // A number parameter; a value of another type is logged and gives the fallback.
    float number(std::string_view key, float fallback) const;
    bool flag(std::string_view key, bool fallback) const;

    void warn(std::string_view problem) const;
    // Logs the problem and returns false, for `return request.fail("...")`.
    bool fail(std::string_view problem) const;

private:
    std::string name_;
    Object* object_;
    Args args_;
};

// A new tween of `kind` on the request's object with its time, delay, ease, loop and callbacks.
std::unique_ptr<Tween> make_tween(const Request& request, Kind kind);

// Same parameters (normalized names, in any order) with equal values.
bool same_args(const Args& a, const Args& b);

}  // namespace pf::tween
