#pragma once
// A number that changes whenever the placement of an object may have changed: a hash of the objects
// of its parent chain and their transform versions.

#include <cstdint>

#include "platform/object.h"

namespace pf::detail {

inline uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Over `object` and its ancestors, stopping below `stop` (null: up to the root).
inline uint64_t chain_signature(const Object* object, const Object* stop = nullptr) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Object* o = object; o && o != stop; o = o->parent()) {
        h = mix(h, reinterpret_cast<uintptr_t>(o));
        h = mix(h, o->transform_version());
    }
    return h;
}

}  // namespace pf::detail
