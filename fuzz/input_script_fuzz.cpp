// Arbitrary bytes as an input script: it parses or gives one error, and a parsed script is in time
// order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = pf::parse_input_script(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script && error.empty()) std::abort();
    if (script)
        for (size_t i = 1; i < script->events.size(); ++i)
            if (script->events[i].at < script->events[i - 1].at) std::abort();
    return 0;
}
