/*
 * Holds the single definition of the refresh flag, which starts clear.
 */
#include "devices/rivo_view.h"

uint8_t update_rivo_now = 0;
