/*
 * Hands out one shared Selection, built on the first call.
 */
#include "platform/selection.h"

namespace pf {

Selection& selection() {
    static Selection s;
    return s;
}

}  // namespace pf
