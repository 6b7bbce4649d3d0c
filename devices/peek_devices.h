// The field-device layer's variables for the memory viewer.
#pragma once
#include "slib/peek_reg.h"

extern const peek_list devices_peek_list;
