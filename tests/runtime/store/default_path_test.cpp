#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/store.h"

namespace pf {
namespace {

struct PathCase {
    const char* name;
    const char* xdg_data_home;  // nullptr: unset
    const char* home;           // nullptr: unset
    const char* expected;       // "": no location
};

const PathCase kPathCases[] = {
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

void set_or_unset(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

class DefaultPath : public testing::TestWithParam<PathCase> {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set_or_unset(name, value ? value->c_str() : nullptr);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(DefaultPath, FollowsXdgRules) {
    const PathCase& c = GetParam();
    set_or_unset("XDG_DATA_HOME", c.xdg_data_home);
    set_or_unset("HOME", c.home);
    EXPECT_EQ(Store::default_path(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultPath, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pf
