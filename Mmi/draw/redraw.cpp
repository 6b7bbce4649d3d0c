#include "Mmi/draw/redraw.h"

// A new screen is drawn whole on the first pass.
uint8_t refresh_mode = 5;
