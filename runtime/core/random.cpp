#include "platform/random.h"

#include <random>

#include "runtime/core/process_state.h"

namespace pf::random {

namespace {
constexpr uint32_t k_start_seed = 12345u;

// Our own mapping from raw bits to ranges, so that a seed gives the same draws on every library.
std::mt19937& generator() {
    static std::mt19937 g(k_start_seed);
    return g;
}
}  // namespace

void seed(uint32_t s) { generator().seed(s); }
void reset() { generator().seed(k_start_seed); }

int range(int min_inclusive, int max_exclusive) {
    if (max_exclusive <= min_inclusive) return min_inclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min_inclusive);
    return static_cast<int>(min_inclusive + static_cast<int64_t>(generator()() % span));
}

float value() { return static_cast<float>(generator()() / 4294967295.0); }

float range(float min_inclusive, float max_inclusive) {
    return min_inclusive + (max_inclusive - min_inclusive) * value();
}

}  // namespace pf::random
