#include "level_ui/helplevel.h"

#include "platform/describe.h"

void Helplevel::describe(pf::Describe<Helplevel>& d) {
    d.field("Levelnumber", &Helplevel::Levelnumber).field("Helpcount", &Helplevel::Helpcount);
    d.field("Accelobj", &Helplevel::Accelobj).field("Deaccelobj", &Helplevel::Deaccelobj);
    d.field("Turnobj", &Helplevel::Turnobj).field("Showtutorialcollider", &Helplevel::Showtutorialcollider);
    d.field("Showtutimg", &Helplevel::Showtutimg);
    d.field("Horizontalset", &Helplevel::Horizontalset).field("Verticalset", &Helplevel::Verticalset);
}

void Helplevel::awake() { Obj = this; }

void Helplevel::on_destroy() {
    if (Obj.get() == this) Obj = {};
}
