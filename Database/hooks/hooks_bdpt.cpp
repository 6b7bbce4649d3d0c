// The address-code hook of the 17 board-point types: it guards the moves of a
// point between free (65500), allocated without an address (0) and addressed,
// refuses addresses that clash or pass the unit's board limit, rebuilds the
// runtime I/O tables, and on allocation and freeing resets what the unit keeps
// about the point. Also the legacy interface-board typing and the re-sending of
// a generic node's point allocations.
#include <cstring>
#include <initializer_list>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hist_link.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "platform/log.h"
#include "slib/point_types.h"

namespace {

// Carries a board point from one address code to the next and keeps the data that depends on it
// consistent. The hook decodes the old and new codes, applies the refusals before it changes
// anything else, and then rebuilds the I/O tables, which the board typing reads. Allocation and
// freeing both reset the class's parameters; freeing also drops logged history, alarm rows and
// alarm-log entries, while other moves refresh point status and re-send a moved generic node's
// allocations. The parameter lists above the helpers decide what is reset for which class or node
// type.
constexpr int32_t MAX_BOARDS = 120;

// Per-point parameters reset to their defaults when a point of the class is
// allocated or freed.
const int32_t analog_resets[] = {
    anlg_stat_avgtime_today,
    anlg_stat_runtime_today,
    anlg_stat_runtime_yesterday,
    anlg_stat_total_runtime,
    anlg_stat_avg_today,
    anlg_stat_avg_yesterday,
    anlg_auto_manual_cntl,
    anlg_override_status,
    anlg_override_value,
    anlg_name,
    anlg_current_value,
    anlg_calibration,
    anlg_value_type,
    anlg_value_error,
    anlg_raw_value,
    anlg_count,
    anlg_bcast,
    anlg_max_steps,
    anlg_step_rate,
    anlg_step_hysteresis,
    anlg_step_overdrive,
    anlg_step_soft_land,
    anlg_step_man_failsafe,
    anlg_step_phase_current,
    anlg_step_hold_current,
    anlg_need_step_init,
    anlg_alarm_count,
    anlg_ao_predef_type,
    anlg_ao_predef_value,
    dbsy_anlg_si_bdpt_tag,
    dbsy_anlg_vo_bdpt_tag,
};
const int32_t digital_resets[] = {
    digi_override_status,
    digi_ignore_broadcast,
    digi_name,
    digi_current_value,
    digi_stat_last_on_time,
    digi_stat_last_off_time,
    digi_stat_runtime_today,
    digi_stat_runtime_yesterday,
    digi_stat_total_runtime,
    digi_stat_cyc_today,
    digi_stat_cyc_yesterday,
    digi_stat_maint_mins,
    digi_value_type,
    digi_maint_last_cleared_date,
    digi_bcast,
    digi_led_status,
    digi_led_status_ready,
    digi_alarm_count,
    digi_rco_ro_override_status,
    digi_bxi_ro_override_status,
    dbsy_digi_oi_bdpt_tag,
    dbsy_digi_ro_bdpt_tag,
};
const int32_t node_resets[] = {
    emon_octl_to_emon,
    hvcr_ah_num,
    hvac_ct_ah_num,
    hvac_ct_nvostatus,
    hvac_ct_nvotemps,
    hvac_ct_nvochanvals,
    hvac_ct_nvocfgresp,
    octl_rtc_current_value3,
    octl_rtc_current_value2,
    octl_rtc_current_value,
    octl_rtc_ah_num,
    octl_dc_status,
    octl_dc_system_temps,
    octl_dc_input_val1,
    octl_dc_input_val2,
    octl_dc_status_out,
    octl_emon_acc_kwh_daily,
    octl_emon_kwh_last_hour_stored,
    octl_emon_kwh_last_hour_value,
    octl_emon_acc_kwh_hourly,
    octl_emon_hi_kwh,
    octl_emon_lo_kwh,
    octl_emon_kwh_mult,
    octl_emon_acc_kwh,
    octl_emon_cur_kw,
    octl_emon_acc_kw,
    octl_emon_peak_kw,
    octl_emon_last_peak_kw_time,
    octl_emon_last_acc_kwh_reset,
    octl_emon_last_peak_kw_reset,
    octl_halvo_drv_status_in,
    octl_halvo_alarm_in,
    octl_halvo_output_pct_in,
    octl_halvo_output_hz_in,
    octl_halvo_drv_current_in,
    octl_halvo_warning_in,
    octl_halvo_inv_on_old,
    octl_halvo_reset,
    octl_halvo_reset_old,
    octl_halvo_run,
    octl_bitz_status_in,
    octl_bitz_comp_status,
    octl_bitz_loader_1,
    octl_bitz_loader_2,
    octl_bitz_oil_valve,
    octl_group_size,
    octl_group_id,
    octl_case_temp,
    octl_target_temp,
    octl_regulator_status,
    octl_name,
    octl_ready_to_skip_defr,
    octl_valve_od,
    octl_delta_case_temp,
    octl_init_flag,
    octl_shut_flag,
    octl_an_mirexd,
    octl_hist_data_request_needed,
    octl_hist_data_received,
    octl_init_status,
    octl_init_time,
    octl_upload_status,
    octl_upload_time,
    octl_hist_liq_temp,
    octl_hist_gas_temp,
    octl_hist_defrost_temp,
    octl_hist_super_heat,
    octl_hist_super_heat_ref,
    octl_zmx_current_value,
    octl_mirexd_ver,
    octl_dm_update_value,
    octl_dm_current_value,
    octl_alarm_count,
    octl_alarm_count2,
    dbsy_octl_zmx_bdpt_tag,
    dbsy_octl_rt_bdpt_tag,
    dbsy_octl_em_bdpt_tag,
    dbsy_octl_lp_bdpt_tag,
    dbsy_octl_hv_bdpt_tag,
    dbsy_octl_cm_bdpt_tag,
    dbsy_octl_sv_bdpt_tag,
    dbsy_octl_dm_bdpt_tag,
    dbsy_octl_ct_bdpt_tag,
    dbsy_octl_dc_bdpt_tag,
    dbsy_octl_ch_bdpt_tag,
    dbsy_octl_cr_bdpt_tag,
    dbsy_octl_gn_bdpt_tag,
};

// Alarm settings kept per node of a node type, reset when the node is freed.
const int32_t case_ctl_alarms[] = {
    alma_lo_superheat,       alma_lo_superheat_stat,  alma_def_exceed,
    alma_def_exceed_stat,    alma_fan_timeout,        alma_fan_timeout_stat,
    alma_drip_pan_clog,      alma_drip_pan_clog_stat, alma_box_door_open,
    alma_box_door_open_stat, alma_power_fail,         alma_power_fail_stat,
    alma_hardware_fail,      alma_hardware_fail_stat, alma_sensor_fail,
    alma_case_fail_stat,     alma_liquid_fail_stat,   alma_gas_fail_stat,
    alma_defrost_fail_stat,  alma_qrv_rel_fail_stat,  alma_qrv_ntc_fail_stat,
};
// Settings and their _stat parameters share one list because freeing a node resets both, and an
// alarm-log row is matched to the node through either of them.
const int32_t cm_alarms[] = {
    almb_dirty_filter,   almb_dirty_filter_stat,   almb_motor_overload, almb_motor_overload_stat,
    almb_oil_flow,       almb_oil_flow_stat,       almb_oil_level,      almb_oil_level_stat,
    almb_discharge_temp, almb_discharge_temp_stat, almb_phase_fail,     almb_phase_fail_stat,
    almb_rotation_fail,  almb_rotation_fail_stat,  almb_run_proof,      almb_run_proof_stat,
};
const int32_t dm_alarms[] = {
    almd_case_clean,     almd_case_clean_stat,     almd_door,           almd_door_stat,
    almd_drain_blk,      almd_drain_blk_stat,      almd_prod_sensr,     almd_prod_sensr_stat,
    almd_coil_in_sensr,  almd_coil_in_sensr_stat,  almd_coil_out_sensr, almd_coil_out_sensr_stat,
    almd_disch_sensr,    almd_disch_sensr_stat,    almd_return_sensr,   almd_return_sensr_stat,
    almd_def_term_sensr, almd_def_term_sensr_stat,
};
const int32_t gn_alarms[] = {almg_generic_rivo, almg_generic_rivo_stat};

// A view of one of the constant arrays above; it owns nothing. A null pointer with n of 0 is the
// empty list, over which the loops do nothing.
struct pnum_list {
  const int32_t* p;
  int n;
};
template <size_t N>
constexpr pnum_list list_of(const int32_t (&a)[N]) {
  return {a, static_cast<int>(N)};
}

// Any other class gets the empty list, so allocating or freeing its points resets no class
// parameters.
pnum_list class_resets(int cls) {
  switch (cls) {
    case PC_ANALOG: return list_of(analog_resets);
    case PC_DIGITAL: return list_of(digital_resets);
    case PC_NODE: return list_of(node_resets);
    default: return {nullptr, 0};
  }
}

pnum_list node_alarms(point_type t) {
  switch (t) {
    case PT_ZMX: return list_of(case_ctl_alarms);
    case PT_CM: return list_of(cm_alarms);
    case PT_DM: return list_of(dm_alarms);
    case PT_GN: return list_of(gn_alarms);
    default: return {nullptr, 0};
  }
}

// The default into every element of a parameter whose first index is point i
// (a board-point parameter through its board-point index); nothing for a
// parameter without such an index.
void Reset_at_point(int32_t pnum, int32_t i) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d || d->ndims == 0) return;
  // Board-point parameters are addressed by IDX_BPINDEX and i, so the range test on the first
  // dimension below does not apply to them.
  if (d->index_mode == IM_BOARDPOINT) {
    Db_putdefault(pnum, IDX_BPINDEX, i);
    return;
  }
  if (i < 1 || i > dim_defs[d->dims[0]].bound) return;
  // The remaining dimensions are covered by IDX_ALL: for point 5 of a two-dimensional parameter,
  // the whole of row 5 goes back to the default.
  if (d->ndims == 1) Db_putdefault(pnum, i);
  else if (d->ndims == 2) Db_putdefault(pnum, i, IDX_ALL);
  else Db_putdefault(pnum, i, IDX_ALL, IDX_ALL);
}

void Reset_all(pnum_list l, int32_t i) {
  for (int k = 0; k < l.n; ++k) Reset_at_point(l.p[k], i);
}

bool In_list(pnum_list l, int32_t pnum) {
  for (int k = 0; k < l.n; ++k)
    if (l.p[k] == pnum) return true;
  return false;
}

// Points that use a board or node (plane 2 of dbsy_point_count) at an address.
int32_t Board_users(const bp_addr& a) {
  return Db_raw_get(dbsy_point_count, 2, a.kind + 1, a.node);
}

bool Valid(const bp_addr& a) { return a.kind != BPK_INVALID; }
// Callers test Valid first, since this comparison is meant for a decoded address and does not
// itself exclude BPK_INVALID.
bool On_io_board(const bp_addr& a) { return a.kind <= 3; }

// Whether point i of class c is received from another unit (broadcast 2).
bool Received(point_type t, int32_t i) {
  if (t == PT_OI) return Db_raw_get(digi_bcast, i) == 2;
  if (t == PT_SI) return Db_raw_get(anlg_bcast, i) == 2;
  return false;
}

// The refusals of a real address v for point i of type t (old address old).
const char* Address_refusal(point_type t, int32_t i, const bp_addr& old, const bp_addr& nw) {
  if (!Valid(nw) || nw.bpidx != 0) return "address invalid or in use";
  if (nw.kind == BPK_RCO && (t == PT_OI || t == PT_SI)) {
    // The two input types number the same terminal 16 apart: an OI at point 3 looks for an SI at
    // 19, and an SI at 19 looks for an OI at 3.
    const int32_t other = t == PT_OI ? nw.point + 16 : nw.point - 16;
    if (Db_raw_get(dbsy_rco_bp_index, nw.node, nw.board, other) != 0)
      return "terminal in use by other input";
  }
  // At the limit, an address on a board that already has users still passes, as do calculated
  // points and received inputs. So does a move that empties a board: with 120 in use, taking the
  // sole point of one board to a new board leaves the total at 120.
  if (Db_raw_get(dbsy_board_count_total) >= MAX_BOARDS && nw.kind != BPK_CAL && !Received(t, i) &&
      Board_users(nw) == 0 && !(Valid(old) && old.kind != BPK_CAL && Board_users(old) == 1))
    return "board limit of 120 reached";
  if (Db_bp_legacy_iotype() == 1 && On_io_board(nw) && (t == PT_OI || t == PT_SI)) {
    // The board's channel type comes from the points already on it. Type 1 takes no 16-channel
    // address and types 2 to 4 take nothing else; type 0 has no inputs yet and accepts either, so
    // the first input settles it.
    const int32_t type = Db_raw_get(bxio_cfg16_chan_typ, nw.node);
    if (type == 1 && nw.pt16) return "board has 8 channels";
    if (type >= 2 && type <= 4) {
      if (!nw.pt16) return "board has 16 channels";
      // The opposite input's index table is read here, because a channel of a 16-channel board can
      // serve as OI or SI but not both.
      const int32_t other = t == PT_OI ? dbsy_anlg_si_bp_index : dbsy_digi_oi_bp_index;
      if (Db_raw_get(other, nw.node, nw.point) != 0) return "channel in use by other input";
    }
  }
  return nullptr;
}

// Logged history points of point i of type t.
void Delete_logged_points(point_type t, int32_t i) {
  if (Db_raw_get(hist_num_of_ldps) <= 0 || !hist_link.delete_ldp) return;
  const parm_def* args = Db_parm_def(hist_ldp_param_args);
  const parm_def* created = Db_parm_def(hist_ldp_create_time);
  if (!args || !created) return;
  const int32_t n = Db_elem_count(created);
  for (int32_t ldp = 1; ldp <= n; ++ldp) {
    // Logged points are numbered from 1 but elements from 0, hence ldp - 1. A create time of 0
    // marks an unused slot, and the loop runs over the creation times, so the argument table's own
    // size is tested before it is read.
    if (Db_load_int(created, ldp - 1) == 0 || Pt_of_row(Db_raw_get(hist_ldp_node_type, ldp)) != t)
      continue;
    if (ldp > Db_elem_count(args) || Db_elem_ptr(args, ldp - 1)[0] != i) continue;
    hist_link.delete_ldp(static_cast<int>(ldp));
  }
}

// Alarm-log rows of released configuration rows, and of the node alarm
// parameters of point i: each cleared on its own (the rest of the log stays).
void Clear_log_rows(const bool* released, int32_t rows, pnum_list alarms, int32_t i) {
  if (!hook_link.clear_alarm_log_entry) return;
  for (int32_t r = 1; r <= DIM_ALRMS; ++r) {
    if (Db_raw_get(alog_status, r) == 0) continue;
    const int32_t cfg = Db_raw_get(alog_config_index, r);
    bool mine = cfg >= 1 && cfg <= rows && released[cfg - 1];
    if (!mine && alarms.n && hook_link.alarm_type_parms && Db_raw_get(alog_arg1, r) == i) {
      int32_t setting = 0, status = 0;
      if (hook_link.alarm_type_parms(Db_raw_get(alog_lookup, r), &setting, &status))
        mine = In_list(alarms, setting) || In_list(alarms, status);
    }
    // Log rows count from 1 here, while the linked function takes them from 0: row 1 is passed as
    // 0.
    if (mine) hook_link.clear_alarm_log_entry(static_cast<int>(r - 1));
  }
}

// Alarm configuration rows of point i of type t back to their defaults (with
// the setting and status of each row's alarm type); the node alarms of i.
void Release_alarms(point_type t, int32_t i) {
  const parm_def* nt = Db_parm_def(acfg_node_type);
  const int32_t rows = nt && nt->ndims ? dim_defs[nt->dims[0]].bound : 0;
  // Remembers the matching rows, because the loop resets the node type and point index that
  // identified them before the log is searched. The array is static, so calls must not overlap,
  // and the scan is capped at its 1024 entries.
  static bool released[1024];
  const int32_t n = rows < 1024 ? rows : 1024;
  std::memset(released, 0, sizeof released);
  for (int32_t r = 1; r <= n; ++r) {
    if (Pt_of_row(Db_raw_get(acfg_node_type, r)) != t || Db_raw_get(acfg_bpindex, r) != i) continue;
    released[r - 1] = true;
    // The alarm type must be resolved before the row is reset, since acfg_lookup is among the
    // parameters that go back to their defaults below.
    int32_t setting = 0, status = 0;
    if (hook_link.alarm_type_parms &&
        hook_link.alarm_type_parms(Db_raw_get(acfg_lookup, r), &setting, &status)) {
      const int32_t a1 = Db_raw_get(acfg_arg1, r), a2 = Db_raw_get(acfg_arg2, r),
                    a3 = Db_raw_get(acfg_arg3, r);
      if (setting) Db_putdefault(setting, a1, a2, a3);
      if (status) Db_putdefault(status, a1, a2, a3);
    }
    for (int32_t p : {acfg_enable, acfg_in_log, acfg_node_type, acfg_bpindex, acfg_lookup,
                      acfg_pend_start, acfg_trip_timer})
      Db_putdefault(p, r);
  }
  const pnum_list alarms = node_alarms(t);
  Reset_all(alarms, i);
  Clear_log_rows(released, n, alarms, i);
}

void Freed(point_type t, int32_t i) {
  Delete_logged_points(t, i);
  if (t == PT_GN) {
    // These two lists are absent from node_resets, so they are reset when a generic node is freed
    // but left alone when one is allocated.
    Reset_at_point(octl_init_list, i);
    Reset_at_point(octl_upload_list, i);
  }
  Release_alarms(t, i);
}

// Runs for changes in which neither code is free, including those to or from 0. The old and new
// calculated points are handled separately, so a move between two of them updates the status of
// both.
void Readdressed(point_type t, int c, int32_t i, const bp_addr& old, const bp_addr& nw) {
  if (old.kind == BPK_CAL) Db_putval(2, dbsy_point_status_cal, old.point);
  if (nw.kind == BPK_CAL) {
    // Writes the value the point already has; the forced put makes its hook run as though the
    // value had changed.
    Db_forceval(Db_getval(cal_point_value, nw.point), cal_point_value, nw.point);
    Db_putval(2, dbsy_point_status_cal, nw.point);
  }
  // The status table's class index starts at 1, hence c + 1. Broadcast 2 means that the value
  // comes from another unit.
  if ((c == PC_DIGITAL && Db_raw_get(digi_bcast, i) == 2) ||
      (c == PC_ANALOG && Db_raw_get(anlg_bcast, i) == 2))
    Db_putval(2, dbsy_point_status_rcv, c + 1, i);
  // Compares nodes rather than whole codes, because the point allocations depend on which node
  // they sit on.
  if (t == PT_GN && old.node != nw.node) Resend_gn_point_allocs(i);
}

}  // namespace

// A point's life runs 65500, 0, address, and back. Going from 65500 to 0 resets the class
// parameters; 0 to an address is checked and then readdressed; an address to 65500 resets the
// class parameters and releases history and alarms. Going straight from 65500 to an address is
// refused with DB_BPALLO.
int Hook_bdpt_address_code(put_ctx* c) {
  if (!Hook_plain_change(c)) return DB_AOK;
  const parm_def& d = parm_defs[c->pidx];
  const point_type t = d.ptype;
  const int cls = d.pclass;
  // Both codes are cut to 16 bits so that they compare with BP_FREE as unsigned values, even if
  // the stored integer was sign-extended.
  const int32_t o = c->old.i & 0xFFFF, v = c->val.i & 0xFFFF;
  if (o == BP_FREE && v != 0) {
    Hook_refuse(c, "point not allocated yet");
    return DB_BPALLO;
  }
  const int32_t i = d.ndims ? Hook_ix(c, d.dims[0]) : 0;
  bp_addr old, nw;
  Db_bp_from_code(&old, t, o);
  Db_bp_from_code(&nw, t, v);
  if (v != BP_FREE && v != 0)
    if (const char* rule = Address_refusal(t, i, old, nw)) return Hook_refuse(c, rule);
  // Must come before the channel checks, which find each board's points through the index tables.
  Db_rebuild_io_tables();
  if (Db_bp_legacy_iotype() == 1) {
    // The board left behind is checked as well as the new one, since losing a point can change its
    // channel type too.
    if (Valid(old) && On_io_board(old)) Check_board_channels(old.node);
    if (Valid(nw) && On_io_board(nw)) Check_board_channels(nw.node);
  }
  if (o == BP_FREE || v == BP_FREE) Reset_all(class_resets(cls), i);
  if (v == BP_FREE) Freed(t, i);
  if (o != BP_FREE && v != BP_FREE) Readdressed(t, cls, i, old, nw);
  return DB_AOK;
}

// Derives a board's channel type from the inputs addressed on it. An 8-channel address gives 1, SI
// alone 2, OI alone 3, both 4, and no inputs 0. Three SI and two OI with 16-channel addresses
// therefore give 4.
void Check_board_channels(int32_t n) {
  if (Db_bp_legacy_iotype() != 1 || n < 1 || n > 95) return;
  int chan8 = 0, oi16 = 0, si16 = 0;
  for (int32_t ch = 1; ch <= 16; ++ch) {
    for (point_type t : {PT_OI, PT_SI}) {
      const int32_t b =
          Db_raw_get(t == PT_OI ? dbsy_digi_oi_bp_index : dbsy_anlg_si_bp_index, n, ch);
      if (b == 0 || Db_raw_get(bptype_defs[Pt_row(t)].pnum[0], b) == 0) continue;
      bp_addr a;
      if (!Db_bp_from_bpidx(&a, t, b)) continue;
      if (!a.pt16) ++chan8;
      else if (t == PT_OI) ++oi16;
      else ++si16;
    }
  }
  int32_t type = 0;
  // An 8-channel address outweighs the 16-channel ones; a mixture is logged and still typed as 1.
  if (chan8) {
    type = 1;
    if (oi16 || si16) Log_printf("BXI16 error: CHAN8=%d, OI16=%d, SI16=%d\n", chan8, oi16, si16);
  } else if (si16 && oi16) {
    type = 4;
  } else if (si16) {
    type = 2;
  } else if (oi16) {
    type = 3;
  }
  if (Db_getval(bxio_cfg16_chan_typ, n) != type) Db_putval(type, bxio_cfg16_chan_typ, n);
  const int32_t stored = Db_getval(bxio_cfg16_chan_typ, n);
  // Tested on the stored type, not on whether it changed: moving an input within a 16-channel
  // board leaves the type alone but still has to be noted as a new configuration.
  if (Hook_unit_role() && stored >= 2 && stored <= 4) Note_board_config_change(n);
}

void Note_board_config_change(int32_t n) {
  if (!Hook_unit_role()) return;
  // Advances both the overall counter and the one for board n, then records the current on-time,
  // so a change can be noticed in general and traced to its board.
  Db_putval(Db_getval(bxio_cfg16_counter, 1) + 1, bxio_cfg16_counter, 1);
  Db_putval(Db_getval(bxio_cfg16_counters, 1, n) + 1, bxio_cfg16_counters, 1, n);
  Db_putval(Db_getval(syst_current_on_sec), bxio_cfg16_on_sec);
}

// A forced write of each allocation runs its hook as a change without the
// release that a write of 0 would make (the points keep their state).
void Resend_gn_point_allocs(int32_t a) {
  if (a < 1 || a > 120) return;
  const int32_t pairs[2][2] = {{octl_generic_si_bdpt, octl_generic_si_bdpt_alloc},
                               {octl_generic_oi_bdpt, octl_generic_oi_bdpt_alloc}};
  // Only entries with a nonzero point code are re-sent. Each allocation is written back with its
  // present value, so the stored data stays the same and the hook does the work.
  for (const auto& pr : pairs)
    for (int32_t p = 1; p <= 16; ++p)
      if (Db_getval(pr[0], a, p) != 0) Db_forceval(Db_getval(pr[1], a, p), pr[1], a, p);
}
