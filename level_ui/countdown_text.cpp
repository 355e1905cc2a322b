/*
 * Turns minutes and seconds into display text, rounding halves away from zero: 8.5 seconds prints
 * as "09".
 */
#include "level_ui/countdown_text.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string countdown_text(float minutes, float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f:%02.0f", std::round(minutes), std::round(seconds));
    return text;
}

}  // namespace game
