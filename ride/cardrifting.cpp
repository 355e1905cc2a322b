/*
 * Registers two settings and a drift method that does nothing by name.
 */
#include "ride/cardrifting.h"

void Cardrifting::describe(pf::Describe<Cardrifting>& d) {
    d.field("Movepoints", &Cardrifting::Movepoints).field("Timetodrift", &Cardrifting::Timetodrift);
    d.method("Makecardrift", &Cardrifting::Makecardrift);
}
