/*
 * Turns the text of a flag into a typed value and later writes it into the static it names. The
 * name is looked up in the game's table, the pointer type in the found entry picks the parser, and
 * the result travels as a StaticSetting: that entry plus a value of the matching type. Reading
 * leaves the statics alone; only apply writes to them. Help, errors and the printed form choose
 * their wording by visiting in the same way, so a new pointer type needs a branch in each visitor
 * struct.
 */
#include "app/static_settings.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace pf {

namespace {

using Target = decltype(game::SettableStatic::target);

// The whole text must be used up: "12x" returns false although `out` already holds 12, and a
// number too big for a long fails too.
bool whole_number(std::string_view s, long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// A plain decimal number that fits a float (no hex, no spaces, no "inf").
bool float_number(std::string_view s, float& out) {
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // from_chars reads "inf" and "nan" as numbers, hence the finite check. The size is tested
    // while still a double, before the narrowing.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d) || std::fabs(d) > FLT_MAX)
        return false;
    out = static_cast<float>(d);
    return true;
}

bool three_numbers(std::string_view s, Vec3& out) {
    float v[3];
    for (int i = 0; i < 3; ++i) {
        // The third part takes all that is left, so "1,2,3,4" fails on "3,4" as its last number.
        // `out` is written only once all three have parsed.
        size_t comma = i < 2 ? s.find(',') : std::string_view::npos;
        if (i < 2 && comma == std::string_view::npos) return false;
        if (!float_number(s.substr(0, comma), v[i])) return false;
        s = i < 2 ? s.substr(comma + 1) : std::string_view();
    }
    out = {v[0], v[1], v[2]};
    return true;
}

// What a value of the static must be, for help and errors.
std::string wanted(const game::SettableStatic& s) {
    // The visit uses only the pointer's type; the static itself is not read.
    struct Describe {
        const game::SettableStatic& s;
        std::string operator()(int*) const {
            return "a whole number from " + std::to_string(s.minimum) + " to " + std::to_string(s.maximum);
        }
        std::string operator()(bool*) const { return "true or false"; }
        std::string operator()(std::string*) const { return "a text"; }
        std::string operator()(Vec3*) const { return "three numbers x,y,z"; }
    };
    return std::visit(Describe{s}, s.target);
}

std::optional<StaticSetting::Value> read_value(const game::SettableStatic& s, std::string_view text) {
    using Value = StaticSetting::Value;
    struct Read {
        const game::SettableStatic& s;
        std::string_view text;
        std::optional<Value> operator()(int*) const {
            long n = 0;
            // The range is checked on the long, before the cast to int could change the number.
            if (!whole_number(text, n) || n < s.minimum || n > s.maximum) return std::nullopt;
            return Value(static_cast<int>(n));
        }
        std::optional<Value> operator()(bool*) const {
            if (text == "true") return Value(true);
            if (text == "false") return Value(false);
            return std::nullopt;
        }
        // Every text is accepted, so "NAME=" sets an empty string.
        std::optional<Value> operator()(std::string*) const { return Value(std::string(text)); }
        std::optional<Value> operator()(Vec3*) const {
            Vec3 v;
            if (!three_numbers(text, v)) return std::nullopt;
            return Value(v);
        }
    };
    return std::visit(Read{s, text}, s.target);
}

// The same, short, for the help's table.
std::string wanted_briefly(const game::SettableStatic& s) {
    struct Describe {
        const game::SettableStatic& s;
        std::string operator()(int*) const {
            return std::to_string(s.minimum) + ".." + std::to_string(s.maximum);
        }
        std::string operator()(bool*) const { return "true|false"; }
        std::string operator()(std::string*) const { return "text"; }
        std::string operator()(Vec3*) const { return "x,y,z"; }
    };
    return std::visit(Describe{s}, s.target);
}

std::string padded(std::string text, size_t width) {
    // At least one space is added, so a text as long as its column or longer still stands apart
    // from the next one.
    text.resize(std::max(text.size() + 1, width), ' ');
    return text;
}

std::string settable_names() {
    std::string names;
    for (const game::SettableStatic& s : game::settable_statics())
        names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}

}  // namespace

std::optional<StaticSetting> read_static_value(std::string_view flag, std::string_view name,
                                               std::string_view value, std::string& error) {
    const game::SettableStatic* target = game::find_settable_static(name);
    if (!target) {
        error = std::string(flag) + ": no static named '" + std::string(name) +
                "' can be set; the settable ones are " + settable_names();
        return std::nullopt;
    }
    auto read = read_value(*target, value);
    if (!read) {
        error = std::string(flag) + " wants " + wanted(*target) + ", not '" + std::string(value) + "'";
        return std::nullopt;
    }
    // The setting keeps a pointer to the table entry, which must outlive it.
    return StaticSetting{target, std::move(*read)};
}

std::optional<StaticSetting> read_static_setting(std::string_view text, std::string& error) {
    // Splits at the first '=', so a text value may hold more of them: "A=b=c" sets A to "b=c".
    size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        error = "--set wants NAME=VALUE, e.g. Menupage.Themeselected=3, not '" + std::string(text) + "'";
        return std::nullopt;
    }
    std::string_view name = text.substr(0, eq);
    std::string flag = "--set " + std::string(name);
    // An unknown name is already quoted in the error, so only a known one goes into the flag.
    return read_static_value(game::find_settable_static(name) ? std::string_view(flag) : "--set", name,
                             text.substr(eq + 1), error);
}

void apply(const StaticSetting& setting) {
    // std::get throws if the value's type differs from the target's; read_value keeps them paired.
    // A default-made setting has a null target and must not come here.
    std::visit(
        [&](auto* target) { *target = std::get<std::remove_pointer_t<decltype(target)>>(setting.value); },
        setting.target->target);
}

std::string settable_statics_help() {
    std::string text;
    for (const game::SettableStatic& s : game::settable_statics())
        text += padded("    " + std::string(s.name), 34) + padded(wanted_briefly(s), 12) +
                std::string(s.meaning) + "\n";
    return text;
}

std::string setting_text(const StaticSetting& setting) {
    struct Text {
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(Vec3 v) const {
            char line[96];
            // Nine significant digits bring a float back exactly. Each number takes at most 15
            // characters, so three with commas need 47 of the 96.
            std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g", v.x, v.y, v.z);
            return line;
        }
    };
    return std::string(setting.target->name) + "=" + std::visit(Text{}, setting.value);
}

}  // namespace pf
