// Arbitrary bytes as the saved-progress file: it opens, or is judged damaged or unavailable, and the
// values it holds dump as JSON whatever bytes their strings hold.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/scene/json_file.h"
#include "runtime/store/progress_db.h"

namespace {

const std::filesystem::path& file() {
    static const std::filesystem::path path = [] {
        std::filesystem::path folder =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return folder / ("stored-values-fuzz-" + std::to_string(::getpid()) + ".db");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove(file());
    std::filesystem::remove(file().string() + "-journal");
    std::ofstream(file(), std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    pf::OpenResult opened = pf::ProgressDb::open(file());
    if (opened.problem != pf::OpenProblem::None && opened.reason.empty()) std::abort();
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : opened.values) {
        if (const auto* number = std::get_if<std::int32_t>(&value))
            values[key] = *number;
        else
            values[key] = std::get<std::string>(value);
    }
    (void)pf::dump_json(values, 2);
    return 0;
}
