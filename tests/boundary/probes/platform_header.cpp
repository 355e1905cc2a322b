/*
 * Compiles only where platform and ride headers can both be included.
 */
#include "platform/object.h"
#include "ride/engine.h"

int boundary_probe() { return 0; }
