#pragma once
// Drift points for a car. It carries its settings only: neither its drift nor its frame update does
// anything.

#include <vector>

#include "platform/component.h"
#include "platform/object.h"

class Cardrifting : public pf::Component {
public:
    static void describe(pf::Describe<Cardrifting>& d);
    void Makecardrift() {}

    std::vector<pf::Handle<pf::Object>> Movepoints;
    float Timetodrift = 5;
};
