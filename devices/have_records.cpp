// The have_* flags of the node records (see have_records.h).
#include "devices/have_records.h"

#include "Database/pnums.h"

uint8_t have_ct_status = 0, have_ct_temps = 0, have_ct_channels = 0;
uint8_t have_dcu_status = 0, have_dcu_sys_temps = 0, have_dcu_val1 = 0, have_dcu_val2 = 0;

void Note_node_record_stored(int32_t pnum) {
  switch (pnum) {
    case hvac_ct_nvostatus: have_ct_status = 1; break;
    case hvac_ct_nvotemps: have_ct_temps = 1; break;
    case hvac_ct_nvochanvals: have_ct_channels = 1; break;
    case octl_dc_status: have_dcu_status = 1; break;
    case octl_dc_system_temps: have_dcu_sys_temps = 1; break;
    case octl_dc_input_val1: have_dcu_val1 = 1; break;
    case octl_dc_input_val2: have_dcu_val2 = 1; break;
    default: break;
  }
}

void Reset_have_records() {
  have_ct_status = have_ct_temps = have_ct_channels = 0;
  have_dcu_status = have_dcu_sys_temps = have_dcu_val1 = have_dcu_val2 = 0;
}
