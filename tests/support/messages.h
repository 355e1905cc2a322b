#pragma once
// Collects what the store tells the player.

#include <string>
#include <vector>

#include "platform/store.h"

namespace test_support {

struct Messages {
    std::vector<std::string> seen;
    pf::Store::MessageFn hook() {
        return [this](std::string_view message) { seen.emplace_back(message); };
    }
};

}  // namespace test_support
