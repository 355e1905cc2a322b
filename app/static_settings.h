#pragma once
// `--set NAME=VALUE`: one of the game's process-wide statics (content/game_statics.h), set before the
// run's first scene opens. The value is read by the static's type: a whole number within the static's
// range, true or false, text, or three numbers "x,y,z".

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "content/game_statics.h"

namespace pf {

struct StaticSetting {
    using Value = std::variant<int, bool, std::string, Vec3>;
    const game::SettableStatic* target = nullptr;
    Value value;
};

// Reads "NAME=VALUE"; on a bad one returns nothing with `error` saying what is wrong.
std::optional<StaticSetting> read_static_setting(std::string_view text, std::string& error);
// Reads `value` for the static `name`, for a flag that is a shorthand of --set: errors begin with
// `flag` ("--theme wants a whole number from 1 to 4, not '9'").
std::optional<StaticSetting> read_static_value(std::string_view flag, std::string_view name,
                                               std::string_view value, std::string& error);
void apply(const StaticSetting& setting);
// The setting as --set reads it back: "NAME=VALUE".
std::string setting_text(const StaticSetting& setting);

// The --help lines of every settable static, with its type and range.
std::string settable_statics_help();

}  // namespace pf
