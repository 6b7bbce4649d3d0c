// Version migrations after a stream load (see db_migrate.h): the values a
// database of an older program stored get the meaning they have in this
// program, version by version, through puts (hooks run, changes count).
#include "Database/image/db_migrate.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/image/db_after_startup.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream.h"
#include "Database/image/vtype_tables.h"
#include "Database/pnums.h"
#include "slib/phrase.h"
#include "slib/rtim.h"
#include "slib/tasks.h"

db_migrate_state_rec db_migrate_state;

void Db_migrate_state_reset() { db_migrate_state = db_migrate_state_rec{}; }

namespace {

constexpr int MPH_Condenser_config_warning = 3882;

// One element of a parameter: its one-based indices (unused ones 1).
struct elem_ix {
  int32_t i[3];
};

const parm_def* Def(int32_t pnum) { return Db_parm_def(pnum); }

int32_t Bound(const parm_def& d, int k) { return k < d.ndims ? dim_defs[d.dims[k]].bound : 1; }

// Every element of pnum within at most n1 x n2 x n3 (0: the dictionary's
// bound); a table the dictionary keeps smaller is walked in its own bounds.
template <typename F>
void Each(int32_t pnum, int32_t n1, int32_t n2, int32_t n3, F fn) {
  const parm_def* d = Def(pnum);
  if (!d) return;
  int32_t b[3] = {Bound(*d, 0), Bound(*d, 1), Bound(*d, 2)};
  const int32_t want[3] = {n1, n2, n3};
  for (int k = 0; k < 3; ++k)
    if (want[k] > 0 && want[k] < b[k]) b[k] = want[k];
  for (int32_t i = 1; i <= b[0]; ++i)
    for (int32_t j = 1; j <= b[1]; ++j)
      for (int32_t k = 1; k <= b[2]; ++k) fn(elem_ix{{i, j, k}});
}

// Whether the indices name an element of the dictionary's shape: an index
// the parameter does not have must be 1 (a table the dictionary keeps with
// fewer dimensions is never written once per missing index).
bool Fits(const parm_def& d, const elem_ix& e) {
  for (int k = d.ndims; k < 3; ++k)
    if (e.i[k] != 1) return false;
  return true;
}

int32_t Get(int32_t pnum, const elem_ix& e) {
  const parm_def* d = Def(pnum);
  if (!d || !Fits(*d, e)) return 0;
  if (d->index_mode == IM_BOARDPOINT) return Db_getval(pnum, IDX_BPINDEX, e.i[0]);
  switch (d->ndims) {
    case 0: return Db_getval(pnum);
    case 1: return Db_getval(pnum, e.i[0]);
    case 2: return Db_getval(pnum, e.i[0], e.i[1]);
    default: return Db_getval(pnum, e.i[0], e.i[1], e.i[2]);
  }
}

// v: a stored integer, or a float in the row's own units (a tenths row).
template <class V>
void Put_as(int32_t pnum, const elem_ix& e, V v) {
  const parm_def* d = Def(pnum);
  if (!d || !Fits(*d, e)) return;
  auto put = [&](auto... ix) {
    if constexpr (std::is_same_v<V, float>) Db_putfval(v, pnum, ix...);
    else Db_putval(v, pnum, ix...);
  };
  if (d->index_mode == IM_BOARDPOINT) {
    put(IDX_BPINDEX, e.i[0]);
    return;
  }
  switch (d->ndims) {
    case 0: put(); break;
    case 1: put(e.i[0]); break;
    case 2: put(e.i[0], e.i[1]); break;
    default: put(e.i[0], e.i[1], e.i[2]); break;
  }
}
void Put(int32_t pnum, const elem_ix& e, int32_t v) { Put_as(pnum, e, v); }

// The dictionary keeps a tenths row's default in tenths; a put takes the
// value itself.
void Put_default(int32_t pnum, const elem_ix& e) {
  const parm_def* d = Def(pnum);
  if (!d) return;
  if (d->dtype == DT_TENTHS) Put_as(pnum, e, static_cast<float>(d->dflt) / 10.0f);
  else Put(pnum, e, d->dflt);
}

// Every element of pnum: value v becomes map(v) (v itself: unchanged).
template <typename F>
void Recode(int32_t pnum, int32_t n1, int32_t n2, F map) {
  Each(pnum, n1, n2, 0, [&](const elem_ix& e) {
    const int32_t v = Get(pnum, e);
    const int32_t w = map(v);
    if (w != v) Put(pnum, e, w);
  });
}

// Elements of an analog value type in from..to are moved up by `by`.
void Shift_vtypes(int32_t from, int32_t to, int32_t by) {
  Recode(anlg_value_type, 0, 0, [&](int32_t v) { return v >= from && v <= to ? v + by : v; });
}

void Board_points_from_old_codes() {
  auto convert = [](int32_t pnum, point_type ptype) {
    bool changed = false;
    Each(pnum, 0, 0, 0, [&](const elem_ix& e) {
      const int32_t v = Get(pnum, e);
      const int32_t w = Db_bp_convert_old(ptype, v);
      if (w != v) {
        Put(pnum, e, w);
        changed = true;
      }
    });
    if (changed) Db_count_change(pnum);
  };
  convert(rfsg_float_on_bdpt, Db_getval(rfsg_float_on_type) == 2 ? PT_ZMX : PT_SI);
  for (int32_t p : {rfzmx_suction_bdpt, rfzmx_discharge_bdpt, rtc_si_recv_bdpt_config,
                    hvcr_si_recv_bdpt_config})
    convert(p, PT_SI);
  for (int32_t p : {rtc_oi_recv_bdpt_config, hvcr_oi_recv_bdpt_config}) convert(p, PT_OI);
  for (int t = 0; t < NUM_BPTYPES; ++t)
    if (bptype_defs[t].pnum[0]) convert(bptype_defs[t].pnum[0], Pt_of_row(t));
}

void Lighting_methods_2009() {
  Each(lite_cntl_mthd, 30, 0, 0, [](const elem_ix& e) {
    const int32_t m = Get(lite_cntl_mthd, e);
    if (m > 2) Put(lite_cntl_mthd, e, Get(lite_photo_type, e) == 2 ? 1 : m - 3);
  });
}

void Before_2010() {
  Lighting_methods_2009();
  Each(rfct_eepr_intgr_period, 0, 0, 0, [](const elem_ix& e) {
    if (Get(rfct_eepr_intgr_period, e) == 250) Put_default(rfct_eepr_intgr_period, e);
  });
  Each(rfsg_temp_mod_interval, 5, 0, 0,
       [](const elem_ix& e) { Put_default(rfsg_temp_mod_interval, e); });
  Each(rfct_mlc_kp, 0, 0, 0, [](const elem_ix& e) { Put_default(rfct_mlc_kp, e); });
  Recode(rfcd_inv_proof_delay, 5, 0, [](int32_t v) { return v < 5 ? 5 : v; });
  Recode(rfsc_comp_proof_delay, 0, 0, [](int32_t v) { return v < 5 ? 5 : v; });
  Recode(hvfn_inv_proof_delay, 45, 0, [](int32_t v) { return v < 5 ? 5 : v; });
  Recode(rfct_leak_monitor, 5, 40, [](int32_t v) { return v > 16 ? 16 : v; });
  // Zones per circuit need a table of a zone index.
  if (Def(rfct_leak_zone_monitor)->ndims < 3) return;
  Each(rfct_leak_monitor, 5, 40, 0, [](const elem_ix& e) {
    const int32_t m = Get(rfct_leak_monitor, e);
    if (m == 0) return;
    // Zones the circuit's monitor does not watch are dropped.
    Each(glob_leak_monitor_zone, 0, 0, 0, [&](const elem_ix& z) {
      if (z.i[0] != m) return;
      const elem_ix circuit_zone = {{e.i[0], e.i[1], z.i[1]}};
      if (Get(glob_leak_monitor_zone, z) == 0 && Get(rfct_leak_zone_monitor, circuit_zone) != 0)
        Put(rfct_leak_zone_monitor, circuit_zone, 0);
    });
  });
}

void Translate_vtypes(int32_t v) {
  const vtype_table* t = nullptr;
  for (int k = 0; k < vtype_table_count; ++k)
    if (v >= vtype_tables[k].lo && v <= vtype_tables[k].hi) t = &vtype_tables[k];
  if (!t) return;
  // A value type beyond the tables' 64 entries is kept as it is.
  Recode(anlg_value_type, 0, 0,
         [&](int32_t old) { return old >= 0 && old < VTYPE_ENTRIES ? t->to[old] : old; });
}

// The gain of a smart coil or an override voltage follows the value type of
// the analog point behind it.
int32_t Scale_of_point(int32_t point) {
  if (point < 1 || point > 255) return 1;
  const int32_t vt = Db_getval(anlg_value_type, IDX_BPINDEX, point);
  return vt == 63 ? 20 : vt == 61 ? 10 : 1;
}

void Before_2040() {
  Each(hvht_gas_supply_target, 45, 0, 0, [](const elem_ix& e) {
    Put_default(hvht_gas_supply_target, e);
    Put_default(hvht_ctrl_gas_from, e);
  });
  Each(hvac_bypass_damper, 45, 0, 0, [](const elem_ix& e) {
    const int32_t scale = Scale_of_point(Get(hvac_bypass_damper, e));
    if (scale > 1) Put(hvac_smart_coil_adj, e, Get(hvac_smart_coil_adj, e) * scale);
  });
  for (int32_t p : {hvht_gas_pi_kp, hvht_gas_pi_tn, hvht_gas_pi_kp_zone, hvht_gas_pi_tn_zone})
    Each(p, 45, 0, 0, [p](const elem_ix& e) { Put_default(p, e); });
  Each(mis_vo_si_control_point, 48, 0, 0, [](const elem_ix& e) {
    const int32_t scale = Scale_of_point(Get(mis_vo_si_control_point, e));
    if (scale > 1) Put(mis_vo_digi_override_vdc, e, Get(mis_vo_digi_override_vdc, e) * scale);
  });
}

void Generic_alarm_lists() {
  Each(dbsy_octl_cr_bdpt_num, 120, 0, 0, [](const elem_ix& n) {
    if (Get(dbsy_octl_cr_bdpt_num, n) == 65500) return;
    Each(octl_generic_alarm_list, 0, 150, 0, [&](const elem_ix& e) {
      if (e.i[0] == n.i[0]) Put(octl_generic_alarm_list, e, e.i[1]);
    });
  });
}

// Units and zones above their configured counts get their defaults.
void Beyond_counts() {
  const int32_t ahus = Db_getval(hvac_num_of_ahu);
  if (ahus < 45)
    for (int32_t p : {hvac_smart_coil_adj, hvht_gas_valve_min_open, hvht_gas_valve_low_fire_pos,
                      hvht_gas_valve_low_fire_dur})
      Each(p, 45, 0, 0, [&](const elem_ix& e) {
        if (Def(p)->ndims >= 1 && e.i[0] > ahus) Put_default(p, e);
      });
  const int32_t zones = Db_getval(lite_num_of_zones);
  if (zones < 30)
    Each(lite_cntl_mthd, 30, 0, 0, [&](const elem_ix& e) {
      if (e.i[0] > zones) Put_default(lite_cntl_mthd, e);
    });
}

// The pre-2080 route records (classes 1..8) as action selections.
void Acfg_route_migrate(int32_t record, int cls) {
  const parm_def* d = Def(record);
  if (!d) return;
  uint8_t bytes[64] = {};
  Db_geta(bytes, record);
  for (int i = 0; i < 8 && i < d->esize; ++i)
    if (bytes[i]) Db_putval(1, acfg_action_sel, bytes[i] + 13, cls);
  if (d->esize > 8 && bytes[8]) Db_putval(1, acfg_action_sel, bytes[8], cls);
}

struct level_param {
  int32_t pnum, rows, columns;
};
// Alarm-level parameters in which level 3 became 4.
const level_param alarm_levels[] = {
    {almb_dirty_filter, 120, 1},
    {almb_motor_overload, 120, 1},
    {almb_oil_flow, 120, 1},
    {almb_oil_level, 120, 1},
    {almb_discharge_temp, 120, 1},
    {almb_phase_fail, 120, 1},
    {almb_rotation_fail, 120, 1},
    {almb_run_proof, 120, 1},
    {almh_carrier, 45, 1},
    {almc_no_airflow, 45, 1},
    {almc_phase_loss, 45, 1},
    {almc_inv_fault, 45, 1},
    {almc_fire, 45, 1},
    {almc_smoke, 45, 1},
    {alma_lo_superheat, 120, 1},
    {alma_def_exceed, 120, 1},
    {alma_fan_timeout, 120, 1},
    {alma_drip_pan_clog, 120, 1},
    {alma_box_door_open, 120, 1},
    {alma_power_fail, 120, 1},
    {alma_hardware_fail, 120, 1},
    {alma_sensor_fail, 120, 1},
    {almg_generic_rivo, 120, 150},
    {almd_case_clean, 120, 1},
    {almd_door, 120, 1},
    {almd_drain_blk, 120, 1},
    {almd_prod_sensr, 120, 1},
    {almd_coil_in_sensr, 120, 1},
    {almd_coil_out_sensr, 120, 1},
    {almd_disch_sensr, 120, 1},
    {almd_return_sensr, 120, 1},
    {almd_def_term_sensr, 120, 1},
    {almm_anlg_sensor_fail, 255, 1},
    {alml_zone, 30, 1},
    {alml_zone_dimr_flt, 30, 1},
    {alms_host_comm_error, 1, 1},
    {alms_io_comm_error, 17, 199},
    {alms_io_network_fail, 1, 1},
    {alms_modem_fail, 1, 1},
    {alms_no_dialtone, 1, 1},
    {alms_test_alarm, 1, 1},
    {alms_rco_comm_error, 99, 9},
    {alms_rcv_comm_error, 2, 255},
    {alms_cal_comm_error, 96, 1},
    {alms_battery_low, 1, 1},
    {alms_host_cnt_error, 1, 1},
    {alms_flash_fail, 1, 1},
    {alms_ntp_fail, 1, 1},
    {alms_db_cleared, 1, 1},
    {alms_file_fail, 12, 1},
};

void Before_2080() {
  Recode(refr_refrigerant, 5, 0, [](int32_t v) { return v > 28 ? v + 1 : v; });
  Recode(glob_leak_refrig_type, 16, 0, [](int32_t v) { return v > 28 ? v + 1 : v; });
  bool warned = false;
  Each(rfcd_cntl_sensor_type, 5, 0, 0, [&](const elem_ix& e) {
    if (Get(rfcd_cntl_sensor_type, e) != 2) return;
    Put(rfcd_dleg_psi, e, 0xFFFF);
    if (!warned) Db_startup_box(-1, DB_BOX_KEY_CONVERT, Get_phrase(MPH_Condenser_config_warning));
    warned = true;
  });
  Each(acfg_action_repeat_dly, 0, 0, 0,
       [](const elem_ix& e) { Put(acfg_action_repeat_dly, e, 15); });
  const int32_t routes[8] = {acfg_route_syst_pre2080, acfg_route_rack_pre2080,
                             acfg_route_rpsi_pre2080, acfg_route_case_pre2080,
                             acfg_route_hvac_pre2080, acfg_route_misc_pre2080,
                             acfg_route_burg_pre2080, acfg_route_fire_pre2080};
  for (int c = 0; c < 8; ++c) Acfg_route_migrate(routes[c], c + 1);
  Recode(acfg_enable, 500, 0, [](int32_t v) { return v == 3 ? 4 : v; });
  for (const level_param& l : alarm_levels) {
    const parm_def* d = Def(l.pnum);
    if (!d) continue;
    // Within the bounds the dictionary keeps.
    const int32_t rows = l.rows < Bound(*d, 0) ? l.rows : Bound(*d, 0);
    const int32_t cols = l.columns < Bound(*d, 1) ? l.columns : Bound(*d, 1);
    if (d->ndims == 0) Recode(l.pnum, 0, 0, [](int32_t v) { return v == 3 ? 4 : v; });
    else Db_recode_3_to_4(l.pnum, rows, d->ndims >= 2 ? cols : 1);
  }
  if (Db_getval(acfg_oab_retrip_enable_pre2080)) {
    Each(acfg_action_stop, 10, 0, 0, [](const elem_ix& e) { Put(acfg_action_stop, e, 4); });
    int32_t delay = Db_getval(acfg_oab_retrip_count_pre2080) *
                    (Db_getval(acfg_oab_retrip_unit_pre2080) == 2 ? 60 : 1);
    if (delay > 998) delay = 998;
    Each(acfg_action_repeat_dly, 0, 0, 0,
         [&](const elem_ix& e) { Put(acfg_action_repeat_dly, e, delay); });
  }
  // Each row's action follows its alarm type's class; a row of no known type
  // gets the action of the classes without one of their own.
  Each(acfg_action, 500, 0, 0, [](const elem_ix& e) {
    const alarm_type* at = Alarm_type_of(Get(acfg_lookup, e));
    const alarm_class* c = at ? Alarm_class_of(at->klass) : nullptr;
    Put(acfg_action, e, c ? c->action : 1);
  });
  Shift_vtypes(44, 60, 2);
}

void Remote_window_revisions() {
  char first[40] = {};
  Db_gets(first, syst_pvcs_revision, 1);
  if (first[1] == '?') return;
  Each(syst_pvcs_revision, 0, 0, 0, [](const elem_ix& e) {
    char copy[40] = {}, now[40] = {};
    Db_gets(copy, syst_pvcs_revision, e.i[0]);
    Db_putdefault(syst_pvcs_revision, e.i[0]);
    Db_gets(now, syst_pvcs_revision, e.i[0]);
    // The loaded revision up to its first blank, from offset 1; a '*' marks
    // one that differs from this program's (at offset 17).
    char text[40];
    std::memcpy(text, now, sizeof text);
    size_t k = 1;
    for (; copy[k] && copy[k] != ' ' && k < 32; ++k) text[k] = copy[k];
    const bool differs = std::strncmp(copy + 1, now + 17, k - 1) != 0;
    if (differs) text[0] = '*';
    Db_puts(text, syst_pvcs_revision, e.i[0]);
  });
}

}  // namespace

void Db_migrate_after_load(const db_stream* s) {
  if (!s || s->object) return;
  if (s->load_mode == LOAD_STAMPED || s->load_mode == LOAD_IMAGE) return;
  if (!Is_role_unit()) {
    Remote_window_revisions();
    return;
  }
  if (s->load_mode == LOAD_LOADABLE) return;
  const int32_t v = s->version;
  db_migrate_state.loaded_db_version = v;
  if (s->load_mode == LOAD_LOCAL) Update_dst_flag();
  const int32_t counter = Db_getval(dbsy_upgrade_counter);
  if (v < 2021 && counter == 0) Board_points_from_old_codes();
  // Always: the owner maps, formulas and runtime tables follow the loaded
  // values; the rooftop units' sensor types are put again (their hooks).
  Db_restore_bp_maps(false);
  // A loaded image brings its own formulas: convert them by their own
  // version, even when an earlier image was converted since the start.
  Cal_convert_reset();
  Cal_convert_formulas();
  Db_rebuild_io_tables();
  db_migrate_state.db_migrated = 1;
  for (int32_t p : {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg, rtc_si4_type_cfg,
                    rtc_si5_type_cfg, rtc_si6_type_cfg, rtc_si7_type_cfg, rtc_si8_type_cfg})
    if (Def(p)) Each(p, 45, 0, 0, [p](const elem_ix& e) { Put(p, e, Get(p, e)); });
  if (v < 2000) Recode(mis_conv_dbunits, 10, 0, [](int32_t x) { return x == 15 ? 20 : x; });
  if (v >= 2000 && v < 2010) Before_2010();
  if (v < 2030) Translate_vtypes(v);
  if (v < 2031 && counter < 3) Db_putval(0, hist_clear_time);
  if (v < 2034) {
    Shift_vtypes(43, 52, 1);
    Shift_vtypes(62, 63, 1);
  }
  if (v < 2040) Before_2040();
  if (v < 2041) Generic_alarm_lists();
  if (v >= 2040 && v < 2042)
    Recode(rfcd_cond_style, 5, 0, [](int32_t x) { return x == 3 ? 0 : x; });
  if (v < 2074)
    for (int32_t p : {rfct_mon_defr_oi_enab, rfct_mon_defr_oi, rfct_digital_oi_enab})
      Each(p, 5, 40, 0, [p](const elem_ix& e) { Put(p, e, 0); });
  Beyond_counts();
  if (v < 2080) Before_2080();
  if (v < 2082) Shift_vtypes(46, 55, 1);
  if (v < 2100) Shift_vtypes(47, 56, 2);
}
