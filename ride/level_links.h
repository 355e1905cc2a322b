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

// The passenger roster and the results scene's timers come with their own Parts; until their headers
// are there, the track events run as in a level without passengers and leave the timers alone.
#if __has_include("camera_controls/charactercontrollernew.h")
#include "camera_controls/charactercontrollernew.h"
#define RIDE_HAS_PASSENGERS 1
#else
#define RIDE_HAS_PASSENGERS 0
#endif

#if __has_include("level_ui/levelcomplete.h")
#include "level_ui/levelcomplete.h"
#define RIDE_HAS_LEVELCOMPLETE 1
#else
#define RIDE_HAS_LEVELCOMPLETE 0
#endif
