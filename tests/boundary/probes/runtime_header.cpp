/*
 * Compiles only where the runtime's scene flow header can be included.
 */
#include "runtime/scene/scene_flow.h"

int boundary_probe() { return 0; }
