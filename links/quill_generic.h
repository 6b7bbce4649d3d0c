// Generic devices over the request server. The values of a generic device's
// items are not served yet: both answer 0.
#pragma once
#include <cstdint>

#include "Database/engine/bp_addr.h"

// The 4-byte value of item of generic device k.
uint32_t Quill_gn_value(int k, int item);
// The defrost bit (2) of item of a generic device point.
int Quill_gn_defrost_flag(const bp_addr& point, int item);
