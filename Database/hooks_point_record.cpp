// Hooks of the point records (digital points, analog points, field nodes):
// node names from their descriptions, history-data arrival, switching
// statistics of digital points with the send-pending flags of node outputs,
// and the change flags the control tasks read and clear.
#include <cstring>

#include "Database/hooks.h"
#include "Database/index_codes.h"

uint8_t stepParmChngd = 0;
uint8_t AoPredefParmChngd = 0;
uint8_t bDefrostChanged = 0;

namespace {

// The information record (8 bytes) of point p of class plane (1 analog,
// 2 digital); null outside the table.
const uint8_t* Point_info(int plane, int32_t p) {
  const parm_def* d = Db_parm_def(dbsy_point_info);
  const int32_t e = d ? Db_elem_of(d, plane, p) : -1;
  return e < 0 ? nullptr : Db_elem_ptr(d, e);
}

// Recalculations waiting on point p: its calculated points' bits into the
// pending set, word by word.
void Queue_recalcs(int plane, int32_t p) {
  const parm_def* per = Db_parm_def(cal_recalc_per_bpidx);
  const parm_def* pend = Db_parm_def(dbsy_calc_pt_pending);
  if (!per || !pend) return;
  const int32_t e = Db_elem_of(per, plane, p, 1);
  if (e < 0) return;
  const int32_t words = Db_elem_count(pend);
  for (int32_t w = 0; w < words && w < dim_defs[per->dims[per->ndims - 1]].bound; ++w)
    Db_store_int(pend, w, Db_load_int(pend, w) | Db_load_int(per, e + w));
}

}  // namespace

// Line 1 of a node's description names the node.
int Hook_octl_description(put_ctx* c) {
  if (Hook_changed(c) && Hook_ix(c, DK_10) == 1 && c->val.p)
    Db_puts(static_cast<const char*>(c->val.p), octl_name, IDX_BPINDEX, Hook_ix(c, DK_OCTL));
  return DB_AOK;
}

// History data of a node arrived (every put).
int Hook_node_history_arrived(put_ctx* c) {
  Db_putval(1, octl_hist_data_received, IDX_BPINDEX, Hook_ix(c, DK_OCTL));
  return DB_AOK;
}

int Hook_octl_gsp_defrost(put_ctx* c) {
  if (Hook_changed(c)) bDefrostChanged = 1;
  return DB_AOK;
}

// Step-motor settings of an analog output.
int Hook_step_setting(put_ctx* c) {
  if (Hook_changed(c)) stepParmChngd = 1;
  return DB_AOK;
}

int Hook_anlg_ao_predef_value(put_ctx* c) {
  if (Hook_changed(c)) AoPredefParmChngd = 1;
  return DB_AOK;
}

// A digital point switched: node outputs are marked for sending, the
// switching statistics kept, and its calculated points queued (unit role).
int Hook_digi_current_value(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t p = Hook_ix(c, DK_DIGI);
  if (const uint8_t* info = Point_info(2, p); info && info[0] == 1 && info[4] != 0) {
    if (info[5] != 0) Db_putval(1, dbsy_dev_mod_pending, info[4], info[5]);
    else Db_putval(1, dbsy_ro_node_pending, info[4]);
  }
  Db_putval(Db_getval(syst_current_tot_sec), digi_last_change, IDX_BPINDEX, p);
  const int32_t now = Db_getval(syst_current_time);
  if (c->val.i != 0) {
    Db_putval(now, digi_stat_last_on_time, IDX_BPINDEX, p);
  } else {
    Db_putval(now, digi_stat_last_off_time, IDX_BPINDEX, p);
    Db_putval(Db_getval(digi_stat_cyc_today, IDX_BPINDEX, p) + 1, digi_stat_cyc_today, IDX_BPINDEX,
              p);
  }
  if (Hook_unit_role()) Queue_recalcs(2, p);
  return DB_AOK;
}
