// The parameter lists of a generic device used as an energy meter: the
// writable parameters (setup pages) and the readable ones (status pages).
#pragma once

void Init_generic_wr_meter_param_list(int);
void Init_generic_rd_meter_param_list(int);

// The meter pages build the lists from their own enter functions.
void Init_generic_wr_meter_param_list();
void Init_generic_rd_meter_param_list();
