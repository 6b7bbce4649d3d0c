// The database layer's variables for the memory viewer.
#pragma once
#include "slib/peek_reg.h"

extern const peek_list db_peek_list;
