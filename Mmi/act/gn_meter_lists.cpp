// The parameter lists of a generic meter. Until the generic device lists
// are built here, both lists are empty, so the meter pages show no
// device parameter and offer no further page.
#include "Mmi/act/gn_meter_lists.h"

#include "Database/engine/db.h"
#include "Database/pnums.h"

void Init_generic_wr_meter_param_list() { Db_putval(0, list_count); }

void Init_generic_rd_meter_param_list() { Db_putval(0, list_count); }
