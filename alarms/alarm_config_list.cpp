#include "alarms/alarm_config_list.h"

#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "slib/router.h"

namespace {

constexpr int NUM_ZONES = 16, NUM_SENSORS = 10;
// Packed codes (group x 10000 + number) of the screens the builders tell apart.
constexpr int32_t SCR_CIRCUIT_STATUS = 10265, SCR_CIRCUIT_CFG_A = 11059, SCR_CIRCUIT_CFG_B = 11060;
constexpr int32_t SCR_NODE_POINT_ALARMS = 41108;

int32_t Screen() { return hook_link.current_screen ? hook_link.current_screen() : 0; }

// A board-point map element with these indices, 0 when not configured.
template <class... A>
int Bp(int32_t map, A... ix) {
  return Db_getval(map, ix...);
}

struct builder {
  int32_t* ctx;
  int rack;
  void Add(int t, int point, int i1, int i2 = 0, int i3 = 0) const {
    Add_alarm_list_entry(ctx, t, point, i1, i2, i3, rack);
  }
  // Types in order, all on one point with one set of indices.
  void Add_all(std::initializer_list<int> types, int point, int i1, int i2 = 0, int i3 = 0) const {
    for (int t : types) Add(t, point, i1, i2, i3);
  }
};

// Suction groups of rack r, in the rack's order.
template <class F>
void For_groups(int r, F f) {
  const int n = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  for (int k = 1; k <= n && k <= 5; ++k) {
    const int s = Db_getval(refr_sctn_grp_index, r, k);
    if (s > 0) f(s);
  }
}

void Suction(const builder& b, int r) {
  b.Add(178, 0, r);
  if (int p = Bp(rfrk_phloss, r)) b.Add(18, p, r);
  For_groups(r, [&](int s) {
    if (int p = Bp(rfsg_sctn_psi, s)) b.Add_all({21, 20}, p, s);
    const int temp = Bp(rfsg_current_sctn_temp, s);
    if (Db_getval(rfsg_mntr_sctn_temp_enabl, s) && temp) {
      b.Add_all({23, 22}, temp, s);
      if (Db_getval(rfsg_superheat_display, s)) b.Add_all({187, 188}, temp, s);
    }
    if (Db_getval(rfsg_control_despht, s) == 0) {
      const int p = Bp(rfsg_despht_temp, s);
      if (Db_getval(rfsg_monitor_despht_temp, s) && p) b.Add(19, p, s);
    } else {
      static const int32_t sensors[3] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};
      const int k = Db_getval(rfsg_despht_sensor, s);
      if (k >= 0 && k < 3)
        if (int p = Bp(sensors[k], s)) b.Add(19, p, s);
    }
  });
}

void Compressors(const builder& b, int r) {
  if (int p = Bp(rfcd_dsch_psi, r)) b.Add(37, p, r);
  if (int p = Bp(rfcp_oil_fan_temp, r)) b.Add_all({33, 32}, p, r);
  if (int p = Bp(rfcp_oil_sump_temp, r)) b.Add_all({35, 34}, p, r);
  For_groups(r, [&](int s) {
    const int n = Db_getval(rfcp_num_of_comp, s);
    const int digi = Db_getval(rfcp_oil_mntr_digi_inp_enabl, s);
    for (int c = 1; c <= n; ++c) {
      if (int p = Bp(rfcp_outp, s, c)) {
        b.Add(25, p, s, c);
        if (Db_getval(rfcp_stop_on_lo_dsch, s)) b.Add(165, p, s, c);
      }
      if (int p = Bp(rfcp_oil_psi, s, c)) {
        b.Add_all({30, 29}, p, s, c);
        if (Db_getval(rfcp_oil_mntr_enabl, s) && digi == 0) b.Add(28, p, s, c);
      }
      if (int p = Bp(rfcp_oil_mntr, s, c)) b.Add(digi == 2 ? 139 : 85, p, s, c);
      if (int p = Bp(rfcp_oil_reset, s, c)) b.Add(31, p, s, c);
      if (int p = Bp(rfcp_dsch_temp, s, c)) b.Add(36, p, s, c);
      if (int p = Bp(rfcp_inp, s, c)) b.Add(24, p, s, c);
      if (int p = Bp(rfcp_inv_reset, s, c)) b.Add(26, p, s, c);
      if (int p = Bp(rfcp_inv_bypass, s, c)) b.Add(27, p, s, c);
    }
  });
}

void Condenser(const builder& b, int r) {
  if (int p = Bp(rfcd_dsch_psi, r)) b.Add_all({192, 37}, p, r);
  if (int p = Bp(rfcd_dleg_temp, r)) {
    b.Add(43, p, r);
    if (Db_getval(rfcd_enable_zoraviruriz, r)) b.Add(138, p, r);
  }
  if (int p = Bp(rfcd_digi_evap_flow, r)) b.Add(47, p, r);
  if (int p = Bp(rfcd_inv_reset, r)) b.Add(44, p, r);
  if (int p = Bp(rfcd_inv_bypass, r)) b.Add(45, p, r);
  for (int f = 1; f <= 12; ++f)
    if (int p = Bp(rfcd_fan_inp, r, f)) b.Add(42, p, r, f);
  for (int k = 1; k <= 2; ++k)
    if (int p = Bp(rfcd_evap_pump_inp, r, k)) b.Add(46, p, r, k);
  if (int p = Bp(rfcd_wcc_water_flow, r)) b.Add(47, p, r);
  for (int k = 1; k <= 2; ++k)
    if (int p = Bp(rfcd_wcc_pump_ctrl_proof, r, k)) b.Add(46, p, r, k);
  if (int p = Bp(rfcd_wcc_tower_fan_proof, r)) b.Add(201, p, r);
  if (int p = Bp(rfcd_wcc_tower_spray_proof, r)) b.Add(205, p, r);
}

void Water_loop(const builder& b, int r) {
  for (int k = 1; k <= 4; ++k)
    if (int p = Bp(rfhr_water_temp, r, k)) b.Add(50, p, r, k);
}

void Receiver(const builder& b, int r) {
  if (int p = Bp(rfsu_liq_lvl_anlg_inp, r)) b.Add(48, p, r);
  else if (int q = Bp(rfsu_liq_lvl_digi_inp, r)) b.Add(49, q, r);
}

void Air_handler(const builder& b, int a) {
  for (int z = 1, n = Db_getval(hvac_num_zone_sensors, a); z <= n; ++z)
    if (int p = Bp(hvac_zone_temp, a, z)) b.Add_all({55, 56}, p, a, z);
  for (int h = 1, n = Db_getval(hvac_num_humi_sensors); h <= n; ++h)
    if (int p = Bp(glob_inside_humidity, h)) b.Add(57, p, h);
  for (int s = 1, n = Db_getval(hvac_num_supp_sensors, a); s <= n; ++s)
    if (int p = Bp(hvac_supply_air_snsr, a, s)) b.Add(60, p, a, s);
  if (Db_getval(hvdh_type, a) == 2) {  // desiccant wheel
    if (int p = Bp(hvdh_desiccant_fault, a)) b.Add(62, p, a);
    if (int p = Bp(hvdh_compressor_fault, a)) b.Add(63, p, a);
  }
  if (Db_getval(hvfn_fan_type, a) > 1) {
    if (int p = Bp(hvfn_inv_reset, a)) b.Add(64, p, a);
    if (int p = Bp(hvfn_inv_bypass, a)) b.Add(65, p, a);
  }
  struct input {
    int32_t map;
    int type;
  };
  static const input inputs[] = {{hvfn_inp, 51},           {hvfn_lo_speed_inp, 185},
                                 {hvfn_hi_speed_inp, 186}, {hvac_mntr_phloss, 54},
                                 {hvac_mntr_smoke, 53},    {hvac_mntr_digi_input, 226}};
  for (const input& in : inputs)
    if (int p = Bp(in.map, a)) b.Add(in.type, p, a);
  if (int p = Bp(hvac_mntr_fire)) b.Add(52, p, a);
}

void System(const builder& b) {
  const bool logger = this_QX_addr == 0;
  for (int t : {66, 68, 202, 176, 225, 177, 67, 70, 200, 204})
    if ((t != 66 && t != 177) || logger) b.Add(t, 1, 1);
}

void Generic_point(const builder& b) {
  const int p = Db_getval(list_bpindex, 1);
  int32_t slot = 0;
  int dflt = 0;
  switch (Db_getval(list_nodetype, 1)) {
    case 0: slot = almm_digi_alarm_index, dflt = 82; break;
    case 1: slot = almm_digi_alarm_index, dflt = 79; break;
    case 2: slot = almm_anlg_alarm_index, dflt = 73; break;
    case 3: slot = almm_anlg_alarm_index, dflt = 75; break;
    case 4:
      if (Screen() == SCR_NODE_POINT_ALARMS) slot = almm_octl_alarm_index, dflt = 77;
      else slot = almm_octl_alarm_index2, dflt = 189;
      break;
    default: return;
  }
  for (int k = 1; k <= 3; ++k) {
    const int r = Db_getval(slot, p, k);
    const int t = r >= 0 && r < NUM_ALARM_ROWS ? Db_getval(acfg_lookup, r + 1) : dflt;
    b.Add(t, p, p, k);
  }
}

// Sensor types 1..10 of a rooftop controller and the alarm types each offers.
const uint8_t rtc_sensor_types[NUM_SENSORS][3] = {
    {93},          {92, 100},     {89, 97, 105}, {90, 98, 106}, {91},
    {86, 94, 102}, {87, 95, 103}, {88},          {126, 164},    {}};

void Rooftop(const builder& b, int a) {
  const int n = Bp(rtc_addr, a);
  if (n == 0) return;
  static const int32_t si_cfg[8] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg,
                                    rtc_si4_type_cfg, rtc_si5_type_cfg, rtc_si6_type_cfg,
                                    rtc_si7_type_cfg, rtc_si8_type_cfg};
  for (int t = 1; t <= NUM_SENSORS; ++t) {
    bool used = false;
    for (int32_t p : si_cfg) used |= Db_getval(p, a) == t;
    if (!used) continue;
    for (uint8_t type : rtc_sensor_types[t - 1])
      if (type) b.Add(type, n, a);
  }
  for (int k = 1; k <= 4; ++k)
    if (Db_getval(rtc_oi_config, a, k)) b.Add(109 + k, n, a);
  b.Add_all({116, 117, 162, 163}, n, a);
}

void Ct_unit(const builder& b, int a) {
  const int n = Bp(hvac_ct_addr, a);
  if (n == 0) return;
  b.Add_all({155, 156, 157, 158, 159, 160}, n, a);
  if (int p = Bp(hvac_mntr_phloss, a)) b.Add(54, p, a);
  if (int p = Bp(hvac_mntr_fire)) b.Add(52, p, a);
}

void Leaks(const builder& b) {
  for (int d = 1, n = Db_getval(glob_leak_number_of_detectors); d <= n; ++d) {
    if (Db_getval(glob_leak_type, d) == 1) {
      if (int p = Bp(glob_leak_sys_error, d)) b.Add(181, p, d);
      const int ppm = Bp(glob_leak_yoko_ppm, d);
      for (int z = 1; z <= NUM_ZONES; ++z)
        if (ppm && Db_getval(glob_leak_monitor_zone, d, z)) b.Add(182, ppm, d, z);
    } else if (int p = Bp(glob_leak_detect, d)) {
      b.Add_all({179, 180}, p, d);
    }
  }
}

void Zone(const builder& b) {
  const int z = b.ctx[DK_LZ];
  const int type = Db_getval(lite_zone_type, z);
  if (type == 0 || type == 2) b.Add(191, 1, z);
  if (Db_getval(lite_dimmer_enable, z)) b.Add(203, 1, z);
}

void Meter(const builder& b) {
  const int m = b.ctx[DK_EM];
  const int kind = Db_getval(emon_is_an_emon, m);
  if (kind != 3 && kind != 5) return;
  int first = 207, n = Bp(emon_addr, m);
  if (n == 0) {
    first = 227;
    n = Bp(emgn_addr, m);
  }
  if (n == 0) return;
  for (int k = 0; k < 18; ++k) {
    if (k < 12) b.Add(first + k, n, m, k % 3 + 1);
    else b.Add(first + k, n, m);
  }
}

// Owner indices of an analog board point owned by `owner`; false otherwise.
bool Analog_owner(int b, int32_t owner, int d[3]) {
  if (b < 1 || b > 255 || Db_getval(boot_anlg_pnum, b) != owner) return false;
  d[0] = Db_getval(boot_anlg_dim1, b);
  d[1] = Db_getval(boot_anlg_dim2, b);
  d[2] = Db_getval(boot_anlg_dim3, b);
  return true;
}

// The circuit context of node b owned by `owner`; false otherwise.
bool Node_circuit(int32_t* ctx, int b, int32_t owner) {
  if (!Node_owned_by(b, owner)) return false;
  ctx[DK_SG] = Db_getval(boot_octl_dim1, b);
  ctx[DK_CT] = Db_getval(boot_octl_dim2, b);
  ctx[DK_CA] = Db_getval(boot_octl_dim3, b);
  return true;
}

// The type a monitor input's configuration row holds, or the default.
int Monitor_type(int32_t setting, int s, int c, int dflt) {
  const int r = Db_getval(setting, s, c);
  return r >= 0 && r < NUM_ALARM_ROWS ? Db_getval(acfg_lookup, r + 1) : dflt;
}

void Door_position(const builder& b, int s, int c, int ca) {
  if (Db_getval(rfct_monitor_door_position, s, c))
    b.Add(154, Bp(rfct_door_position, s, c, ca), s, c, ca);
}

void Circuit(const builder& b) {
  int32_t* ctx = b.ctx;
  const int p = Db_getval(list_bpindex, 1);
  switch (Db_getval(list_type, 1)) {
    case 0: {
      const int32_t scr = Screen();
      if (scr == SCR_CIRCUIT_STATUS || scr == SCR_CIRCUIT_CFG_A || scr == SCR_CIRCUIT_CFG_B) {
        const int s = ctx[DK_SG], c = ctx[DK_CT], ca = ctx[DK_CA];
        if (int q = Bp(rfct_case_temp, s, c, ca)) b.Add_all({39, 38}, q, s, c, ca);
        if (int q = Bp(rfct_mon_defr_oi, s, c))
          b.Add(Monitor_type(almr_mon_defr, s, c, 172), q, s, c, ca);
        if (int q = Bp(rfct_mon_digi_oi, s, c))
          b.Add(Monitor_type(almr_mon_oi, s, c, 174), q, s, c, ca);
        return;
      }
      int d[3];
      if (!Analog_owner(p, rfct_case_temp, d)) return;
      ctx[DK_SG] = d[0], ctx[DK_CT] = d[1], ctx[DK_CA] = d[2];
      b.Add_all({39, 38, 127, 128}, p, d[0], d[1], d[2]);
      b.Add(140, Bp(rfct_box_door, d[0], d[1], d[2]), d[0], d[1], d[2]);
      return Door_position(b, d[0], d[1], d[2]);
    }
    case 1: {
      int d[3];
      if (!Analog_owner(p, rfsc_temp, d)) return;
      ctx[DK_SC] = d[0];
      return b.Add_all({41, 40}, p, d[0]);
    }
    case 2:
      if (!Node_circuit(ctx, p, rfzmx_addr)) return;
      b.Add_all({0, 1, 6, 7, 8, 9, 10, 11, 12, 3}, p, p);
      return Door_position(b, ctx[DK_SG], ctx[DK_CT], ctx[DK_CA]);
    case 4:
      if (!Node_circuit(ctx, p, rfdm_addr)) return;
      for (int t = 141; t <= 153; ++t) b.Add(t, p, p);
      return;
    case 5:
      if (Node_circuit(ctx, p, rfdc_addr)) b.Add_all({167, 168, 169, 170}, p, p);
      return;
    default: return;  // 3 none, 6 generic
  }
}

}  // namespace

void Build_device_alarm_list(int32_t* ctx) {
  const int kind = Db_getval(list_class);
  const int r = Db_getval(list_dim1);
  Db_putval(0, list_count);
  builder rk{ctx, r}, none{ctx, 0};
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 9:
    case 19:
    case 20:
    case 22: return Circuit(rk);
    case 3: return Suction(rk, r);
    case 4: return Compressors(rk, r);
    case 5: return Condenser(rk, r);
    case 6: return Receiver(rk, r);
    case 7: return Water_loop(rk, r);
    case 8: Water_loop(rk, r); return Receiver(rk, r);
    case 10:
      Suction(rk, r);
      Compressors(rk, r);
      Condenser(rk, r);
      return Water_loop(rk, r);
    case 11: return Air_handler(none, r);
    case 12: return System(none);
    case 13: return Generic_point(none);
    case 15: return Rooftop(none, r);
    case 21: return Ct_unit(none, r);
    case 23: return Leaks(none);
    case 24: return Zone(none);
    case 25:
      if (int n = Bp(hvcr_addr, r)) none.Add(193, n, r);
      return;
    case 27: return Meter(none);
    default: return;  // no builder
  }
}
