// Conditions that hold for every screen: always shown, never shown.
#include <cstdint>

uint8_t yes_func(int) { return 1; }

uint8_t no_func(int) { return 0; }
