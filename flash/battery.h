// Battery-backed memory: the 256-byte image header followed by the stored
// database image, one megabyte in all. The unit keeps it in a file of the
// database directory; other roles and unit tests keep it in ordinary memory.
#pragma once

#include <cstdint>

constexpr uint32_t kBatterySize = 0x100000;

// Places battery memory at addr, where the caller has reserved kBatterySize
// bytes. When the battery file is open, its contents appear there and every
// store reaches the file; otherwise the memory at addr is used as it is.
// Returns addr, or nullptr when the file could not be placed there.
uint8_t* Battery_map_at(void* addr);
