#include "ride/engineref.h"

void Engineref::describe(pf::Describe<Engineref>& d) {
    d.field("Isengine", &Engineref::Isengine).field("Jointobject", &Engineref::Jointobject).field("Positions", &Engineref::Positions);
}
