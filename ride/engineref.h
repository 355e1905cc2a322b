#pragma once
// The per-car receiver of track events, on each car body of a train. The train reads the fields
// below at set-up; the event handling of the track volumes lands with the track events.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

class Engineref : public pf::Component {
public:
    static void describe(pf::Describe<Engineref>& d);

    bool Isengine = false;               // this car is the lead car
    pf::Handle<pf::Object> Jointobject;  // the joint body coupling this car to its neighbour
    pf::Handle<pf::Object> Positions;    // holder of this car's seat markers
};
