// Installs the calculated-point code table for the database (see cal_codes.h).
#include "control/cal_codes.h"

#include "Database/cal_code_link.h"

static_assert(CAL_CODE_ROWS == CAL_CODE_TABLE_ROWS, "one table size");

void Cal_install_code_table() { cal_code_rows = cal_code_table; }
