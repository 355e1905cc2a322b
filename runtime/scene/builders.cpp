/*
 * Keeps scene builders in a map by name, filled by registration and searched by name.
 */
#include "runtime/scene/builders.h"

namespace pf {

namespace {
// Created on first use, so a builder can be registered during static initialisation, whichever
// source file is initialised first.
std::map<std::string, scene::Builder, std::less<>>& builders() {
    static std::map<std::string, scene::Builder, std::less<>> all;
    return all;
}
}  // namespace

// Null for an unknown name. Map entries stay in place, so the pointer survives later
// registrations; registering the same name again replaces the builder it points to.
const scene::Builder* find_builder(std::string_view name) {
    auto it = builders().find(name);
    return it == builders().end() ? nullptr : &it->second;
}

namespace scene {
void register_builder(std::string name, Builder builder) { builders()[std::move(name)] = std::move(builder); }
}  // namespace scene

}  // namespace pf
