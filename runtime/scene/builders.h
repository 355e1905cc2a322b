#pragma once
// The builders registered by name (see platform/scene.h).

#include "platform/scene.h"

namespace pf {

const scene::Builder* find_builder(std::string_view name);

}  // namespace pf
