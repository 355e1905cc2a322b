/*
 * Compiles only where Bullet's main header is on the include path.
 */
#include <btBulletDynamicsCommon.h>

int boundary_probe() { return 0; }
