#pragma once
// A temporary folder for the files of a run, and the built binary run as a player would run it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace pf::test {

struct Ran {
    int code = -1;
    std::string out, err;
};

struct AppTest : ::testing::Test {
    std::filesystem::path dir;

    AppTest() {
        dir = std::filesystem::temp_directory_path() /
              ("app_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~AppTest() override { std::filesystem::remove_all(dir); }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return file(name);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the binary headless with `args` (already quoted as the shell needs).
    Ran run(const std::string& args) const { return run_as_is("--headless " + args); }
    Ran run_as_is(const std::string& args) const {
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
