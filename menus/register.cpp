#include "menus/register.h"

#include "menus/loading_new.h"
#include "platform/describe.h"

void register_menus_components() { pf::TypeRegistry::global().add<LoadingNew>("LoadingNew"); }
