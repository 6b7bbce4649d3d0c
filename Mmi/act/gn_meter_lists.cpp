// The parameter lists of a generic meter as the meter pages build them;
// the lists themselves are the generic-device lists.
#include "Mmi/act/gn_meter_lists.h"

void Init_generic_wr_meter_param_list() { Init_generic_wr_meter_param_list(0); }

void Init_generic_rd_meter_param_list() { Init_generic_rd_meter_param_list(0); }
