#pragma once
// The ride reaches the level interface through its statics: the HUD and the tutorial controller
// (tested before use: a level may have neither).

#include "level_ui/helplevel.h"
#include "level_ui/uicontrol.h"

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
