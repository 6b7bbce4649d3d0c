// Messages between the unit's own tasks that no other header's family
// covers: the screen task's requests to the calculated-points task (BOOL)
// and the modem task (MODM), and the energy meters' readings for the
// demand-limit task (DEML): FC_LIST_FILES, FC_FILE_DETAILS, FC_MODEM_REREAD
// and FC_DEMAND_LOAD, defined with every other code.
#pragma once
#include "slib/func_codes.h"
