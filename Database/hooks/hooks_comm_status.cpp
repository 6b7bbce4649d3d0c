// On-put hooks of the communication statuses (nodes, rack-controller modules,
// received and calculated points): a change queues the calculated points that
// read the status, and the "I/O Comm error" alarms follow the status. Also
// the I/O type of the boards, which cannot change while points use the other
// addressing scheme, and the packed screen refresh request.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "slib/point_types.h"

namespace {

enum : int32_t { STATUS_OFFLINE = 0, STATUS_ONLINE = 1, STATUS_STARTUP = 2 };
constexpr uint8_t STYLE_RECEIVE_DIGITAL = 35, STYLE_RECEIVE_ANALOG = 45;
constexpr uint8_t INFO_RECEIVED = 2;  // byte 3 of a point's information record
constexpr int PHRASE_PEMVO_IN_USE = 3871, PHRASE_BXI_IN_USE = 3872;

// Raises or clears a communication alarm when it is enabled and not already
// in that state.
void Comm_alarm(alm_type alm, int32_t level, int32_t status, int32_t i1, int32_t i2, bool raise) {
  if (!hook_link.alarm_report || Db_raw_get(level, i1, i2) == 0) return;
  const bool active = Db_raw_get(status, i1, i2) == 1;
  if (raise != active) hook_link.alarm_report(alm, i1, i2, 0, raise ? 1 : 0);
}

int32_t Now() { return Db_getval(syst_current_on_sec); }

// Board points whose stored address lies in [lo, hi].
int Points_addressed_in(int32_t lo, int32_t hi) {
  int n = 0;
  for (int32_t pnum : {dbsy_digi_oi_bdpt_num, dbsy_digi_ro_bdpt_num, dbsy_anlg_si_bdpt_num,
                       dbsy_anlg_vo_bdpt_num}) {
    const parm_def* d = Db_parm_def(pnum);
    if (!d) continue;
    for (int32_t e = 0; e < Db_elem_count(d); ++e) {
      const int32_t a = Db_load_int(d, e);
      n += a >= lo && a <= hi;
    }
  }
  return n;
}

}  // namespace

int Hook_dbsy_node_status(put_ctx* c) {
  if (!Hook_unit_role()) return DB_AOK;
  // The node's point type is its row of the node-type dimension less one.
  const int32_t row = Hook_ix(c, DK_NTYPE), n = Hook_ix(c, DK_NADDR), v = c->val.i;
  const point_type t = row >= 1 && row <= NUM_BPTYPES ? Pt_of_row(row - 1) : PT_NONE;
  if (Hook_changed(c)) {
    if (t <= PT_VO) {
      Hook_queue_recalcs(cal_recalc_per_status_bd, RECALC_WORDS_CALPTS, row, n);
    } else if (t == PT_GN) {
      Hook_queue_recalcs(cal_recalc_per_status_mod, RECALC_WORDS_CALPTS, 10, n);
      Hook_queue_recalcs(cal_recalc_per_status_mod, RECALC_WORDS_CALPTS, 11, n);
    }
  }
  if (v != STATUS_OFFLINE && v != STATUS_ONLINE) return DB_AOK;
  const bool used = Db_raw_get(dbsy_point_count, 2, row, n) != 0;
  Comm_alarm(alm_type::IO_COMM_ERROR, alms_io_comm_error, alms_io_comm_error_stat, row, n,
             v == STATUS_OFFLINE && used);
  return DB_AOK;
}

int Hook_dbsy_node_status_rco(put_ctx* c) {
  if (!Hook_unit_role()) return DB_AOK;
  const int32_t n = Hook_ix(c, DK_RCOND), m = Hook_ix(c, DK_RCOMD), v = c->val.i;
  if (Hook_changed(c)) Hook_queue_recalcs(cal_recalc_per_status_mod, RECALC_WORDS_CALPTS, m, n);
  if (v != STATUS_OFFLINE && v != STATUS_ONLINE) return DB_AOK;
  const bool used = Db_raw_get(dbsy_point_count_mod, 2, m, n) != 0;
  Comm_alarm(alm_type::RCO_COMM_ERROR, alms_rco_comm_error, alms_rco_comm_error_stat, n, m,
             v == STATUS_OFFLINE && used);
  return DB_AOK;
}

int Hook_dbsy_point_status_rcv(put_ctx* c) {
  if (!Hook_unit_role()) return DB_AOK;
  const parm_def& d = parm_defs[c->pidx];
  const int32_t k = Hook_ix(c, d.dims[0]), p = Hook_ix(c, d.dims[1]), v = c->val.i;
  if (Hook_changed(c)) Hook_queue_recalcs(cal_recalc_per_bpidx, RECALC_WORDS_CALPTS, k, p);
  const parm_def* info = Db_parm_def(dbsy_point_info);
  const int32_t e = info ? Db_elem_of(info, k, p) : -1;
  const uint8_t* rec = e >= 0 ? Db_elem_ptr(info, e) : nullptr;
  const bool received = rec && rec[3] == INFO_RECEIVED && rec[6] != 0;
  if (!received || v != STATUS_OFFLINE) {
    Comm_alarm(alm_type::RCV_COMM_ERROR, alms_rcv_comm_error, alms_rcv_comm_error_stat, k, p,
               false);
    if (received && v == STATUS_STARTUP) Db_putval(Now(), dbsy_last_msg_time_rcv, k, p);
    return DB_AOK;
  }
  Comm_alarm(alm_type::RCV_COMM_ERROR, alms_rcv_comm_error, alms_rcv_comm_error_stat, k, p, true);
  return DB_AOK;
}

int Hook_dbsy_point_status_cal(put_ctx* c) {
  if (!Hook_unit_role()) return DB_AOK;
  const int32_t k = Hook_ix(c, DK_CALPT), v = c->val.i, o = c->old.i;
  if (Hook_changed(c)) Hook_queue_recalcs(cal_recalc_per_calpt, RECALC_WORDS_CALPTS, k);
  if (Db_getval(cal_formula_units, k) == 0 || v == STATUS_ONLINE || v == STATUS_STARTUP) {
    Comm_alarm(alm_type::CAL_COMM_ERROR, alms_cal_comm_error, alms_cal_comm_error_stat, k, 1,
               false);
    if (v == STATUS_STARTUP || (v == STATUS_ONLINE && o != STATUS_ONLINE))
      Db_putval(Now(), dbsy_last_msg_time_cal, k);
    return DB_AOK;
  }
  const int32_t style = Db_getval(cal_formula_style, k);
  if (style == STYLE_RECEIVE_DIGITAL || style == STYLE_RECEIVE_ANALOG) {
    // A received point that addresses a board point has that point's own alarm.
    Comm_alarm(alm_type::CAL_COMM_ERROR, alms_cal_comm_error, alms_cal_comm_error_stat, k, 1,
               Db_getval(dbsy_cal_bp_index, k) == 0);
  } else if (o == STATUS_ONLINE || o == STATUS_STARTUP) {
    Db_putval(Now(), dbsy_last_msg_time_cal, k);
  }
  return DB_AOK;
}

int Hook_bxio_legacy_iotype(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const bool pemvo = c->old.i == 0;
  const int n = pemvo ? Points_addressed_in(301, 1099) : Points_addressed_in(29101, 31695);
  if (n > 0) {
    if (hook_link.show_message_int)
      hook_link.show_message_int(pemvo ? PHRASE_PEMVO_IN_USE : PHRASE_BXI_IN_USE, n, 5);
    char rule[80];
    std::snprintf(rule, sizeof rule, "%d %s point(s) are in use", n, pemvo ? "Pemvo" : "BXI");
    return Hook_refuse(c, rule);
  }
  if (c->val.i == 1) Db_putval(0, dbsy_bp_iotyp);
  return DB_AOK;
}

// The value packs level x 1000000 + screen group x 10000 + screen number.
int Hook_dbsy_global_mmi_refresh(put_ctx* c) {
  const int64_t a = std::llabs(static_cast<int64_t>(c->val.i));
  const int32_t screen = static_cast<int32_t>((a / 10000) % 100 * 10000 + a % 10000);
  if (hook_link.current_screen && hook_link.request_refresh && hook_link.current_screen() == screen)
    hook_link.request_refresh(static_cast<int>(a / 1000000));
  return DB_AOK;
}
