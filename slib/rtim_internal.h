// Shared state of the clock task's files.
#pragma once
#include <cstdint>

#include "slib/rtim.h"
#include "slib/rtim_db.h"

namespace rtim {

// The numbers of the clock task's parameters, as the database bound them.
const parms& P();

extern rtim_state st;

}  // namespace rtim
