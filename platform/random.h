#pragma once
// One seedable generator for the whole game. Integer ranges exclude the upper end; float ranges
// include it.

#include <cstdint>

namespace pf::random {

void seed(uint32_t seed);
int range(int min_inclusive, int max_exclusive);
float range(float min_inclusive, float max_inclusive);
float value();  // in [0, 1]

}  // namespace pf::random
