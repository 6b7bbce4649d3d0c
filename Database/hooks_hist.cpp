// On-put hooks of the history's parameters and of the structural command
// record dbsy_global_command, whose history codes the history runs through
// hist_link.
#include <cstring>

#include "Database/db.h"
#include "Database/hist_link.h"
#include "Database/hooks.h"
#include "Database/pnums.h"

namespace {

constexpr int NODE_ZMX = 4;
constexpr int LDPS = 600;
constexpr int NODES = 120;

bool Is_node_hist_value(int32_t p) {
  return p == octl_hist_liq_temp || p == octl_hist_gas_temp || p == octl_hist_defrost_temp ||
         p == octl_hist_super_heat || p == octl_hist_super_heat_ref;
}

int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

void Store_le32(uint8_t* p, int32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

uint8_t* Stored(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  return pidx < 0 ? nullptr : Db_elem_ptr(&parm_defs[pidx], 0);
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
  uint8_t wanted[NODES + 1] = {};
  for (int n = 1; n <= LDPS; ++n) {
    if (Db_getval(hist_ldp_create_time, n) == 0 || Db_getval(hist_ldp_node_type, n) != NODE_ZMX ||
        !Is_node_hist_value(Db_getval(hist_ldp_param_num, n)))
      continue;
    uint8_t args[3] = {};
    Db_geta(args, hist_ldp_param_args, n);
    if (args[0] >= 1 && args[0] <= NODES) wanted[args[0]] = 1;
  }
  for (int k = 1; k <= NODES; ++k)
    if (Db_getval(octl_hist_data_request_needed, IDX_BPINDEX, k) != wanted[k])
      Db_putval(wanted[k], octl_hist_data_request_needed, IDX_BPINDEX, k);
  return DB_AOK;
}

// Runs a structural command once, when the put changed the record, and marks
// it done by negating its code. History codes 1 and 2 leave their result in
// the first word of dbsy_simple_global_command, written as stored bytes: the
// text command hook must not run on it.
int Hook_dbsy_global_command(put_ctx* c) {
  if (!c->changed) return DB_AOK;
  const uint8_t* rec = static_cast<const uint8_t*>(c->val.p);
  const int32_t code = Le32(rec);
  if (code <= 0) return DB_AOK;  // done, or empty
  if (code > 4 && code != 11) return DB_VAL;
  int32_t result = 0;
  if (code <= 4) {
    int32_t args[7];
    for (int k = 0; k < 7; ++k) args[k] = Le32(rec + 4 * (k + 1));
    if (hist_link.command) result = hist_link.command(code, args);
    if (code <= 2)
      if (uint8_t* word = Stored(dbsy_simple_global_command)) Store_le32(word, result);
  } else {
    // The alarm log: sub-code 20 clears the row of word 2, any other the log.
    const int32_t sub = Le32(rec + 4);
    if (sub == 20) {
      if (hook_link.clear_alarm_log_entry) hook_link.clear_alarm_log_entry(Le32(rec + 8));
    } else if (hook_link.clear_alarm_log) {
      hook_link.clear_alarm_log(sub);
    }
  }
  if (uint8_t* stored = Stored(dbsy_global_command)) Store_le32(stored, -code);
  return DB_AOK;
}
