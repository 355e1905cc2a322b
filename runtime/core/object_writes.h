#pragma once
// A system that hears of the writes to its world's objects, at the places every write passes: a
// transform or layer written (Object::written), a new parent, a destruction requested. The world
// tells every such system as soon as it is added; the physics follows its colliders and bodies so.

#include "platform/world.h"

namespace pf {

class ObjectWriteListener : public System {
public:
    using System::System;

    // The local transform or the layer of `object` was written: it and everything below it may
    // have moved.
    virtual void object_written(const Object& object) = 0;
    // `object` has a new parent (its transform is written too).
    virtual void object_reparented(const Object& object) = 0;
    // An object or a component is to be destroyed; its handles test false from now on.
    virtual void destroy_requested() = 0;
};

}  // namespace pf
