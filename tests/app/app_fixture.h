#pragma once
// A temporary folder for the files of a run, and the built binary run as a player would run it.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/files.h"
#include "tests/support/scene_context.h"

namespace pf::test {

struct Ran {
    int code = -1;
    std::string out, err;
};

// The scene context (for the runs made in this process) with a folder for the files of a run.
struct AppTest : test_support::SceneTest {
    test_support::TempDir dir{"app-test"};

    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        test_support::write_file(dir / name, text);
        return file(name);
    }
    static std::string read(const std::string& path) { return test_support::read_file(path); }
    // Starts the binary headless with `args` (already quoted as the shell needs) and waits for it.
    Ran launch(const std::string& args) const { return launch_as_is("--headless " + args); }
    Ran launch_as_is(const std::string& args) const {
        std::string out = file("stdout.txt"), err = file("stderr.txt");
        std::string command = std::string(COASTER_BINARY) + " " + args + " >" + out + " 2>" + err;
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
    }
};

// The object of that path in a dump.
inline nlohmann::json object_in(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o;
    return nullptr;
}

}  // namespace pf::test
