#pragma once
// The train looks up two objects of the level interface: the HUD (for its throttle control set) and
// the tutorial controller (for the tutorial's throttle clamps). Both come with the level interface
// library; until their headers are there, the train runs without them, as in a level that has none.

#if __has_include("level_ui/uicontrol.h")
#include "level_ui/uicontrol.h"
#define RIDE_HAS_UICONTROL 1
#else
#define RIDE_HAS_UICONTROL 0
#endif

#if __has_include("level_ui/helplevel.h")
#include "level_ui/helplevel.h"
#define RIDE_HAS_HELPLEVEL 1
#else
#define RIDE_HAS_HELPLEVEL 0
class Helplevel;
#endif
