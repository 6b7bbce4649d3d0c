// The have_* flags of the node records (see have_records.h).
#include "devices/have_records.h"

#include "Database/pnums.h"

// One shared record, defined here and declared extern in the header, so other code can read the
// flags directly.
have_records_rec have_records_state;

// Flags are only raised here, so a repeated reply changes nothing; any other parameter number is
// ignored.
void Note_node_record_stored(int32_t pnum) {
  switch (pnum) {
    case hvac_ct_nvostatus: have_records_state.have_ct_status = 1; break;
    case hvac_ct_nvotemps: have_records_state.have_ct_temps = 1; break;
    case hvac_ct_nvochanvals: have_records_state.have_ct_channels = 1; break;
    case octl_dc_status: have_records_state.have_dcu_status = 1; break;
    case octl_dc_system_temps: have_records_state.have_dcu_sys_temps = 1; break;
    case octl_dc_input_val1: have_records_state.have_dcu_val1 = 1; break;
    case octl_dc_input_val2: have_records_state.have_dcu_val2 = 1; break;
    default: break;
  }
}

// Assigning a fresh record takes every flag back to its member default of 0.
void Reset_have_records() { have_records_state = have_records_rec{}; }
