// CRC-32 as zlib and PNG compute it (reflected polynomial 0xEDB88320).
#pragma once
#include <cstddef>
#include <cstdint>

// crc is the value so far (0 to start); returns it updated with n bytes.
uint32_t Crc32(uint32_t crc, const void* data, size_t n);
