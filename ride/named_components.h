#pragma once
// Components of Parts that are reached only by their registered type name (the computer trains):
// the track events find them, set a field or call a described method without a compile-time link.

#include <string_view>

#include "platform/object.h"
#include "platform/value.h"

namespace ride {

inline pf::Component* component_named(const pf::Object& o, std::string_view type_name) {
    for (pf::Component* c : o.components())
        if (c->type().name == type_name) return c;
    return nullptr;
}

inline void call_described(pf::Component& c, std::string_view method) {
    if (const pf::MethodDesc* m = c.type().method(method)) m->call(c, {});
}

inline void set_described(pf::Component& c, std::string_view field, const pf::Value& v) {
    if (const pf::FieldDesc* f = c.type().field(field)) f->set(c, v);
}

}  // namespace ride
