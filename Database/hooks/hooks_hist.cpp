// On-put hooks of the history's parameters.
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "slib/point_types.h"

namespace {

bool Is_node_hist_value(int32_t p) {
  return p == octl_hist_liq_temp || p == octl_hist_gas_temp || p == octl_hist_defrost_temp ||
         p == octl_hist_super_heat || p == octl_hist_super_heat_ref;
}

}  // namespace

// Collection stopped: every node's history values count as not received.
int Hook_hist_state(put_ctx* c) {
  if (c->val.i == 4) Db_putdefault(octl_hist_data_received, IDX_BPINDEX, IDX_ALL);
  return DB_AOK;
}

// A node is asked for its history values while one of its case-controller
// points logs one of them.
int Hook_hist_ldp_param_num(put_ctx*) {
  uint8_t wanted[DIM_OCTL + 1] = {};
  for (int n = 1; n <= DIM_LDP; ++n) {
    if (Db_getval(hist_ldp_create_time, n) == 0 ||
        Pt_of_row(Db_getval(hist_ldp_node_type, n)) != PT_ZMX ||
        !Is_node_hist_value(Db_getval(hist_ldp_param_num, n)))
      continue;
    uint8_t args[3] = {};
    Db_geta(args, hist_ldp_param_args, n);
    if (args[0] >= 1 && args[0] <= DIM_OCTL) wanted[args[0]] = 1;
  }
  for (int k = 1; k <= DIM_OCTL; ++k)
    if (Db_getval(octl_hist_data_request_needed, IDX_BPINDEX, k) != wanted[k])
      Db_putval(wanted[k], octl_hist_data_request_needed, IDX_BPINDEX, k);
  return DB_AOK;
}
