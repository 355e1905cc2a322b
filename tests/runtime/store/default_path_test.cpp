/*
 * Checks how the default save location follows from XDG_DATA_HOME and HOME. Each table row gives
 * both variables and the path expected for them; the test sets the environment first and only then
 * asks the store for its path. An empty expected path stands for no usable location.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/store.h"
#include "tests/support/scene_context.h"

namespace pf {
namespace {

struct PathCase {
    const char* name;
    const char* xdg_data_home;  // nullptr: unset
    const char* home;           // nullptr: unset
    const char* expected;       // "": no location
};

const PathCase k_path_cases[] = {
    {"xdg_wins", "/data", "/home/ada", "/data/coaster/progress.db"},
    {"xdg_trailing_slash", "/data/", "/home/ada", "/data/coaster/progress.db"},
    {"xdg_unset", nullptr, "/home/ada", "/home/ada/.local/share/coaster/progress.db"},
    {"xdg_empty", "", "/home/ada", "/home/ada/.local/share/coaster/progress.db"},
    {"xdg_relative_is_ignored", "data", "/home/ada", "/home/ada/.local/share/coaster/progress.db"},
    {"xdg_without_home", "/data", nullptr, "/data/coaster/progress.db"},
    {"both_unset", nullptr, nullptr, ""},
    {"both_empty_never_root", "", "", ""},
    {"home_relative", nullptr, "ada", ""},
};

// Keeps unset and empty apart: a null pointer becomes nullopt, while "" becomes a present but
// empty string. The xdg_unset and xdg_empty rows would otherwise test the same thing.
std::optional<std::string> value_of(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// The variables are put back when each case ends.
class DefaultPath : public test_support::SceneTestWithParam<PathCase> {};

TEST_P(DefaultPath, FollowsXdgRules) {
    const PathCase& c = GetParam();
    set_environment("XDG_DATA_HOME", value_of(c.xdg_data_home));
    set_environment("HOME", value_of(c.home));
    EXPECT_EQ(Store::default_path(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultPath, testing::ValuesIn(k_path_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf
