// The display layer's variables for the memory viewer.
#pragma once
#include "slib/peek_reg.h"

extern const peek_list mmi_peek_list;
