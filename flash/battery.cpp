#include "flash/battery.h"

// Until the battery file exists the reserved memory is ordinary memory.
uint8_t* Battery_map_at(void* addr) { return static_cast<uint8_t*>(addr); }
