/*
 * Fills the list of alarms that can exist on one device. Build_device_alarm_list empties the list,
 * finds the class named by list_class and calls that class's builder from list_builders. A builder
 * reads the settings and board-point maps of the device and adds a group of alarm types for what
 * it finds there; a map value of 0 means not configured and usually skips the group. Some builders
 * take their device from list_dim1, others from the context array or the selected board point, and
 * the circuit builder can write the circuit it finds back into that context.
 */
#include "alarms/alarm_config_list.h"

#include <iterator>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "alarms/alarm_lists.h"
#include "slib/router.h"

namespace {

constexpr int NUM_SENSORS = 10;
// Packed codes (group x 10000 + number) of the screens the builders tell apart.
constexpr int32_t SCR_CIRCUIT_STATUS = 10265, SCR_CIRCUIT_CFG_A = 11059, SCR_CIRCUIT_CFG_B = 11060;
constexpr int32_t SCR_NODE_POINT_ALARMS = 41108;

int32_t Screen() { return hook_link.current_screen ? hook_link.current_screen() : 0; }

// A board-point map element with these indices, 0 when not configured.
template <class... A>
int Bp(int32_t map, A... ix) {
  return Db_getval(map, ix...);
}

// What a builder receives. ctx is the caller's array with one slot per dimension kind and can be
// changed in place; rack is 0 for classes whose entries are not tied to a rack.
struct builder {
  int32_t* ctx;
  int rack;
  void Add(int t, int point, int i1, int i2 = 0, int i3 = 0) const {
    Add_alarm_list_entry(ctx, t, point, i1, i2, i3, rack);
  }
  // A list's types in order, all on one point with one set of indices.
  void Add_all(alarm_list_name l, int point, int i1, int i2 = 0, int i3 = 0) const {
    const alarm_list& list = alarm_lists[l];
    for (int k = 0; k < list.n; ++k) Add(list.types[k], point, i1, i2, i3);
  }
};

// The type at position k of a list where a setting picks one.
constexpr int Type_at(alarm_list_name l, int k) { return alarm_lists[l].types[k]; }

// Suction groups of rack r, in the rack's order.
template <class F>
void For_groups(int r, F f) {
  const int n = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  // At most five groups are read, whatever the stored count says, and empty positions are skipped
  // without ending the walk.
  for (int k = 1; k <= n && k <= 5; ++k) {
    const int s = Db_getval(refr_sctn_grp_index, r, k);
    if (s > 0) f(s);
  }
}

void Suction(const builder& b, int r) {
  b.Add_all(ALS_SUCTION_RACK, 0, r);
  if (int p = Bp(rfrk_phloss, r)) b.Add_all(ALS_SUCTION_PHASE_LOSS, p, r);
  For_groups(r, [&](int s) {
    if (int p = Bp(rfsg_sctn_psi, s)) b.Add_all(ALS_SUCTION_PRESSURE, p, s);
    const int temp = Bp(rfsg_current_sctn_temp, s);
    if (Db_getval(rfsg_mntr_sctn_temp_enabl, s) && temp) {
      b.Add_all(ALS_SUCTION_TEMP, temp, s);
      // Superheat has no point of its own here: it shares the suction temperature point and so
      // depends on that monitoring being enabled as well.
      if (Db_getval(rfsg_superheat_display, s)) b.Add_all(ALS_SUCTION_SUPERHEAT, temp, s);
    }
    // With rfsg_control_despht at 0 the dedicated sensor is used if its monitoring is enabled.
    // Otherwise rfsg_despht_sensor picks one of three inputs, 0 to 2, and another number adds
    // nothing.
    if (Db_getval(rfsg_control_despht, s) == 0) {
      const int p = Bp(rfsg_despht_temp, s);
      if (Db_getval(rfsg_monitor_despht_temp, s) && p) b.Add_all(ALS_SUCTION_DESUPERHEAT, p, s);
    } else {
      static const int32_t sensors[3] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};
      const int k = Db_getval(rfsg_despht_sensor, s);
      if (k >= 0 && k < 3)
        if (int p = Bp(sensors[k], s)) b.Add_all(ALS_SUCTION_DESUPERHEAT, p, s);
    }
  });
}

// The first three points belong to the rack and are indexed by r; the rest are read per suction
// group and compressor, so their entries carry s and c.
void Compressors(const builder& b, int r) {
  if (int p = Bp(rfcd_dsch_psi, r)) b.Add_all(ALS_COMPRESSOR_DISCHARGE, p, r);
  if (int p = Bp(rfcp_oil_fan_temp, r)) b.Add_all(ALS_OIL_FAN_TEMP, p, r);
  if (int p = Bp(rfcp_oil_sump_temp, r)) b.Add_all(ALS_OIL_SUMP_TEMP, p, r);
  For_groups(r, [&](int s) {
    const int n = Db_getval(rfcp_num_of_comp, s);
    // digi sorts the oil alarms: 0 allows the monitor types on the pressure point, 2 picks the
    // digital switch list, and a value other than 2 picks the plain switch list.
    const int digi = Db_getval(rfcp_oil_mntr_digi_inp_enabl, s);
    for (int c = 1; c <= n; ++c) {
      if (int p = Bp(rfcp_outp, s, c)) {
        b.Add_all(ALS_COMPRESSOR_OUTPUT, p, s, c);
        if (Db_getval(rfcp_stop_on_lo_dsch, s)) b.Add_all(ALS_COMPRESSOR_LOW_DISCHARGE, p, s, c);
      }
      if (int p = Bp(rfcp_oil_psi, s, c)) {
        b.Add_all(ALS_OIL_PRESSURE, p, s, c);
        if (Db_getval(rfcp_oil_mntr_enabl, s) && digi == 0)
          b.Add_all(ALS_OIL_PRESSURE_MONITOR, p, s, c);
      }
      if (int p = Bp(rfcp_oil_mntr, s, c))
        b.Add_all(digi == 2 ? ALS_OIL_SWITCH_DIGITAL : ALS_OIL_SWITCH, p, s, c);
      if (int p = Bp(rfcp_oil_reset, s, c)) b.Add_all(ALS_OIL_RESET, p, s, c);
      if (int p = Bp(rfcp_dsch_temp, s, c)) b.Add_all(ALS_COMPRESSOR_DISCHARGE_TEMP, p, s, c);
      if (int p = Bp(rfcp_inp, s, c)) b.Add_all(ALS_COMPRESSOR_INPUT, p, s, c);
      if (int p = Bp(rfcp_inv_reset, s, c)) b.Add_all(ALS_COMPRESSOR_INVERTER_RESET, p, s, c);
      if (int p = Bp(rfcp_inv_bypass, s, c)) b.Add_all(ALS_COMPRESSOR_INVERTER_BYPASS, p, s, c);
    }
  });
}

void Condenser(const builder& b, int r) {
  if (int p = Bp(rfcd_dsch_psi, r)) b.Add_all(ALS_CONDENSER_DISCHARGE, p, r);
  if (int p = Bp(rfcd_dleg_temp, r)) {
    b.Add_all(ALS_DROP_LEG_TEMP, p, r);
    if (Db_getval(rfcd_enable_zoraviruriz, r)) b.Add_all(ALS_DROP_LEG_CONTROL, p, r);
  }
  if (int p = Bp(rfcd_digi_evap_flow, r)) b.Add_all(ALS_CONDENSER_WATER_FLOW, p, r);
  if (int p = Bp(rfcd_inv_reset, r)) b.Add_all(ALS_CONDENSER_INVERTER_RESET, p, r);
  if (int p = Bp(rfcd_inv_bypass, r)) b.Add_all(ALS_CONDENSER_INVERTER_BYPASS, p, r);
  for (int f = 1; f <= 12; ++f)
    if (int p = Bp(rfcd_fan_inp, r, f)) b.Add_all(ALS_CONDENSER_FAN, p, r, f);
  for (int k = 1; k <= 2; ++k)
    if (int p = Bp(rfcd_evap_pump_inp, r, k)) b.Add_all(ALS_CONDENSER_PUMP, p, r, k);
  // Shares its list with rfcd_digi_evap_flow above, so with both points configured the types go in
  // twice, told apart by their point.
  if (int p = Bp(rfcd_wcc_water_flow, r)) b.Add_all(ALS_CONDENSER_WATER_FLOW, p, r);
  for (int k = 1; k <= 2; ++k)
    if (int p = Bp(rfcd_wcc_pump_ctrl_proof, r, k)) b.Add_all(ALS_CONDENSER_PUMP, p, r, k);
  if (int p = Bp(rfcd_wcc_tower_fan_proof, r)) b.Add_all(ALS_TOWER_FAN, p, r);
  if (int p = Bp(rfcd_wcc_tower_spray_proof, r)) b.Add_all(ALS_TOWER_SPRAY, p, r);
}

void Water_loop(const builder& b, int r) {
  for (int k = 1; k <= 4; ++k)
    if (int p = Bp(rfhr_water_temp, r, k)) b.Add_all(ALS_WATER_TEMP, p, r, k);
}

void Receiver(const builder& b, int r) {
  // The analog input wins; the digital one is looked at just when no analog point is configured.
  if (int p = Bp(rfsu_liq_lvl_anlg_inp, r)) b.Add_all(ALS_RECEIVER_ANALOG, p, r);
  else if (int q = Bp(rfsu_liq_lvl_digi_inp, r)) b.Add_all(ALS_RECEIVER_DIGITAL, q, r);
}

void Air_handler(const builder& b, int a) {
  for (int z = 1, n = Db_getval(hvac_num_zone_sensors, a); z <= n; ++z)
    if (int p = Bp(hvac_zone_temp, a, z)) b.Add_all(ALS_ZONE_TEMP, p, a, z);
  // Humidity sensors are numbered without regard to the air handler, so their entries carry h and
  // would be the same for another a.
  for (int h = 1, n = Db_getval(hvac_num_humi_sensors); h <= n; ++h)
    if (int p = Bp(glob_inside_humidity, h)) b.Add_all(ALS_INSIDE_HUMIDITY, p, h);
  for (int s = 1, n = Db_getval(hvac_num_supp_sensors, a); s <= n; ++s)
    if (int p = Bp(hvac_supply_air_snsr, a, s)) b.Add_all(ALS_SUPPLY_AIR, p, a, s);
  if (Db_getval(hvdh_type, a) == 2) {  // desiccant wheel
    if (int p = Bp(hvdh_desiccant_fault, a)) b.Add_all(ALS_DESICCANT_FAULT, p, a);
    if (int p = Bp(hvdh_compressor_fault, a)) b.Add_all(ALS_DEHUMIDIFIER_COMPRESSOR, p, a);
  }
  if (Db_getval(hvfn_fan_type, a) > 1) {
    if (int p = Bp(hvfn_inv_reset, a)) b.Add_all(ALS_FAN_INVERTER_RESET, p, a);
    if (int p = Bp(hvfn_inv_bypass, a)) b.Add_all(ALS_FAN_INVERTER_BYPASS, p, a);
  }
  // The inputs in the order of their list's types.
  static const int32_t inputs[] = {hvfn_inp,         hvfn_lo_speed_inp, hvfn_hi_speed_inp,
                                   hvac_mntr_phloss, hvac_mntr_smoke,   hvac_mntr_digi_input};
  // Adding a type to the list without its input here, or the reverse, stops the build; the order
  // must still be matched by hand.
  static_assert(alarm_lists[ALS_AIR_HANDLER_INPUTS].n == std::size(inputs));
  for (int k = 0; k < static_cast<int>(std::size(inputs)); ++k)
    if (int p = Bp(inputs[k], a)) b.Add(Type_at(ALS_AIR_HANDLER_INPUTS, k), p, a);
  if (int p = Bp(hvac_mntr_fire)) b.Add_all(ALS_FIRE, p, a);
}

void System(const builder& b, int) {
  const bool logger = this_QX_addr == 0;
  const alarm_list& list = alarm_lists[ALS_SYSTEM];
  for (int k = 0; k < list.n; ++k) {
    const int t = list.types[k];
    // Network types are listed just where this_QX_addr is 0; the others go in regardless, with 1
    // as point and index.
    if (logger || !(alarm_types[t].flags & ATF_NETWORK)) b.Add(t, 1, 1);
  }
}

void Generic_point(const builder& b, int) {
  const int p = Db_getval(list_bpindex, 1);
  // Where each node type keeps its points' configuration rows.
  static const int32_t slots[] = {almm_digi_alarm_index, almm_digi_alarm_index,
                                  almm_anlg_alarm_index, almm_anlg_alarm_index,
                                  almm_octl_alarm_index};
  static_assert(alarm_lists[ALS_GENERIC_POINT].n == std::size(slots));
  const int node_type = Db_getval(list_nodetype, 1);
  if (node_type < 0 || node_type >= static_cast<int>(std::size(slots))) return;
  int32_t slot = slots[node_type];
  int dflt = Type_at(ALS_GENERIC_POINT, node_type);
  // Node type 4 keeps two sets of rows: the first is used on screen 41108, the second on other
  // screens.
  if (node_type == 4 && Screen() != SCR_NODE_POINT_ALARMS)
    slot = almm_octl_alarm_index2, dflt = Type_at(ALS_GENERIC_NODE_SECOND, 0);
  for (int k = 1; k <= 3; ++k) {
    const int r = Db_getval(slot, p, k);
    // A position that already has a configuration row shows that row's type; a number outside the
    // table, such as 65535, gives the default.
    const int t = r >= 0 && r < NUM_ALARM_ROWS ? Db_getval(acfg_lookup, r + 1) : dflt;
    b.Add(t, p, p, k);
  }
}

// Rooftop computes the list from the sensor number, so these ten names must stay consecutive:
// number 3 becomes ALS_ROOFTOP_SENSOR_1 + 2.
static_assert(ALS_ROOFTOP_SENSOR_10 == ALS_ROOFTOP_SENSOR_1 + NUM_SENSORS - 1);

void Rooftop(const builder& b, int a) {
  const int n = Bp(rtc_addr, a);
  if (n == 0) return;
  static const int32_t si_cfg[8] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg,
                                    rtc_si4_type_cfg, rtc_si5_type_cfg, rtc_si6_type_cfg,
                                    rtc_si7_type_cfg, rtc_si8_type_cfg};
  // Walking the sensor types and not the eight inputs adds a type once even if two inputs are set
  // to it.
  for (int t = 1; t <= NUM_SENSORS; ++t) {
    bool used = false;
    for (int32_t p : si_cfg) used |= Db_getval(p, a) == t;
    if (used) b.Add_all(static_cast<alarm_list_name>(ALS_ROOFTOP_SENSOR_1 + t - 1), n, a);
  }
  for (int k = 1; k <= 4; ++k)
    if (Db_getval(rtc_oi_config, a, k)) b.Add(Type_at(ALS_ROOFTOP_OUTPUTS, k - 1), n, a);
  b.Add_all(ALS_ROOFTOP, n, a);
}

void Ct_unit(const builder& b, int a) {
  const int n = Bp(hvac_ct_addr, a);
  if (n == 0) return;
  b.Add_all(ALS_CT_UNIT, n, a);
  if (int p = Bp(hvac_mntr_phloss, a)) b.Add_all(ALS_HVAC_PHASE_LOSS, p, a);
  if (int p = Bp(hvac_mntr_fire)) b.Add_all(ALS_FIRE, p, a);
}

void Leaks(const builder& b, int) {
  for (int d = 1, n = Db_getval(glob_leak_number_of_detectors); d <= n; ++d) {
    if (Db_getval(glob_leak_type, d) == 1) {
      if (int p = Bp(glob_leak_sys_error, d)) b.Add_all(ALS_LEAK_SYSTEM_ERROR, p, d);
      // One point serves the zones of a detector; z in the entry tells them apart.
      const int ppm = Bp(glob_leak_yoko_ppm, d);
      for (int z = 1; z <= DIM_ZONE; ++z)
        if (ppm && Db_getval(glob_leak_monitor_zone, d, z)) b.Add_all(ALS_LEAK_ZONE_PPM, ppm, d, z);
    } else if (int p = Bp(glob_leak_detect, d)) {
      b.Add_all(ALS_LEAK_DETECTOR, p, d);
    }
  }
}

void Zone(const builder& b, int) {
  // The zone comes from the context, so the caller must set ctx[DK_LZ] first; the dim1 argument is
  // ignored.
  const int z = b.ctx[DK_LZ];
  const int type = Db_getval(lite_zone_type, z);
  if (type == 0 || type == 2) b.Add_all(ALS_ZONE_OFF, 1, z);
  if (Db_getval(lite_dimmer_enable, z)) b.Add_all(ALS_ZONE_DIMMER, 1, z);
}

void Meter(const builder& b, int) {
  const int m = b.ctx[DK_EM];
  const int kind = Db_getval(emon_is_an_emon, m);
  if (kind != 3 && kind != 5) return;
  alarm_list_name l = ALS_METER_EMON;
  // The emon address is tried first and the generic one only when it is 0; the address itself
  // serves as the entry's point.
  int n = Bp(emon_addr, m);
  if (n == 0) {
    l = ALS_METER_GENERIC;
    n = Bp(emgn_addr, m);
  }
  if (n == 0) return;
  // Four values by phase 1..3, then whole-meter values.
  for (int k = 0; k < alarm_lists[l].n; ++k) {
    // For k = 4 the phase is 4 % 3 + 1 = 2; from k = 12 on there is no phase index.
    if (k < 12) b.Add(Type_at(l, k), n, m, k % 3 + 1);
    else b.Add(Type_at(l, k), n, m);
  }
}

// Owner indices of an analog board point owned by `owner`; false otherwise.
bool Analog_owner(int b, int32_t owner, int d[3]) {
  // The range test comes first so that an unselected or oversized index does not reach the boot
  // tables. d is filled only on success.
  if (b < 1 || b > 255 || Db_getval(boot_anlg_pnum, b) != owner) return false;
  d[0] = Db_getval(boot_anlg_dim1, b);
  d[1] = Db_getval(boot_anlg_dim2, b);
  d[2] = Db_getval(boot_anlg_dim3, b);
  return true;
}

// The circuit context of node b owned by `owner`; false otherwise.
bool Node_circuit(int32_t* ctx, int b, int32_t owner) {
  if (!Node_owned_by(b, owner)) return false;
  // Written after the owner test, so a foreign node leaves the caller's circuit alone.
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
  // A door point of 0 is passed on too; the enabled setting alone decides.
  if (Db_getval(rfct_monitor_door_position, s, c))
    b.Add_all(ALS_DOOR_POSITION, Bp(rfct_door_position, s, c, ca), s, c, ca);
}

void Circuit(const builder& b, int) {
  int32_t* ctx = b.ctx;
  // list_bpindex is an analog board point for list types 0 and 1 and a node for 2, 4 and 5, so it
  // is checked against the matching owner parameter before use.
  const int p = Db_getval(list_bpindex, 1);
  switch (Db_getval(list_type, 1)) {
    case 0: {
      const int32_t scr = Screen();
      // On these screens the circuit is already in ctx and the selected point is ignored;
      // elsewhere the point's owner record gives the circuit, which is then stored in ctx.
      if (scr == SCR_CIRCUIT_STATUS || scr == SCR_CIRCUIT_CFG_A || scr == SCR_CIRCUIT_CFG_B) {
        const int s = ctx[DK_SG], c = ctx[DK_CT], ca = ctx[DK_CA];
        if (int q = Bp(rfct_case_temp, s, c, ca)) b.Add_all(ALS_CIRCUIT_CASE_TEMP, q, s, c, ca);
        if (int q = Bp(rfct_mon_defr_oi, s, c))
          b.Add(Monitor_type(almr_mon_defr, s, c, Type_at(ALS_CIRCUIT_DEFROST_MONITOR, 0)), q, s, c,
                ca);
        if (int q = Bp(rfct_mon_digi_oi, s, c))
          b.Add(Monitor_type(almr_mon_oi, s, c, Type_at(ALS_CIRCUIT_DIGITAL_MONITOR, 0)), q, s, c,
                ca);
        return;
      }
      int d[3];
      if (!Analog_owner(p, rfct_case_temp, d)) return;
      ctx[DK_SG] = d[0], ctx[DK_CT] = d[1], ctx[DK_CA] = d[2];
      b.Add_all(ALS_CASE_TEMP, p, d[0], d[1], d[2]);
      b.Add_all(ALS_BOX_DOOR, Bp(rfct_box_door, d[0], d[1], d[2]), d[0], d[1], d[2]);
      return Door_position(b, d[0], d[1], d[2]);
    }
    case 1: {
      int d[3];
      if (!Analog_owner(p, rfsc_temp, d)) return;
      ctx[DK_SC] = d[0];
      return b.Add_all(ALS_SUBCOOLER_TEMP, p, d[0]);
    }
    case 2:
      if (!Node_circuit(ctx, p, rfzmx_addr)) return;
      b.Add_all(ALS_CASE_CONTROLLER, p, p);
      return Door_position(b, ctx[DK_SG], ctx[DK_CT], ctx[DK_CA]);
    case 4:
      if (!Node_circuit(ctx, p, rfdm_addr)) return;
      return b.Add_all(ALS_DEFROST_MODULE, p, p);
    case 5:
      if (Node_circuit(ctx, p, rfdc_addr)) b.Add_all(ALS_DEFROST_CONTROLLER, p, p);
      return;
    default: return;  // 3 none, 6 generic
  }
}

void Water_receiver(const builder& b, int r) {
  Water_loop(b, r);
  Receiver(b, r);
}

// The receiver is left out here. The discharge point can appear twice, once with the compressor
// list and once with the condenser list.
void Rack(const builder& b, int r) {
  Suction(b, r);
  Compressors(b, r);
  Condenser(b, r);
  Water_loop(b, r);
}

void Crac_unit(const builder& b, int r) {
  if (int n = Bp(hvcr_addr, r)) b.Add_all(ALS_CRAC_UNIT, n, r);
}

// The builders by alarm_class::list; a rack's rows keep its number.
struct list_builder {
  alarm_class_list list;
  void (*build)(const builder& b, int dim1);
  bool of_rack;
};
// Indexed directly by alarm_class::list, so the rows must follow the enum's order.
constexpr list_builder list_builders[NUM_ALARM_CLASS_LISTS] = {
    {ACB_NONE, nullptr, false},
    {ACB_CIRCUIT, Circuit, true},
    {ACB_SUCTION, Suction, true},
    {ACB_COMPRESSORS, Compressors, true},
    {ACB_CONDENSER, Condenser, true},
    {ACB_RECEIVER, Receiver, true},
    {ACB_WATER_LOOP, Water_loop, true},
    {ACB_WATER_RECEIVER, Water_receiver, true},
    {ACB_RACK, Rack, true},
    {ACB_AIR_HANDLER, Air_handler, false},
    {ACB_SYSTEM, System, false},
    {ACB_GENERIC, Generic_point, false},
    {ACB_ROOFTOP, Rooftop, false},
    {ACB_CT_UNIT, Ct_unit, false},
    {ACB_CRAC_UNIT, Crac_unit, false},
    {ACB_LEAKS, Leaks, false},
    {ACB_ZONE, Zone, false},
    {ACB_METER, Meter, false},
};
// Runs at compile time: a row out of place fails the assertion below, before a class could get
// another class's builder.
constexpr bool Builders_in_order() {
  for (int k = 0; k < NUM_ALARM_CLASS_LISTS; ++k)
    if (list_builders[k].list != k) return false;
  return true;
}
static_assert(Builders_in_order());

}  // namespace

void Build_device_alarm_list(int32_t* ctx) {
  const alarm_class* c = Alarm_class_of(Db_getval(list_class));
  const int r = Db_getval(list_dim1);
  // Cleared ahead of the tests below, so an unknown class or one without a builder gives an empty
  // list and not the previous one.
  Db_putval(0, list_count);
  if (!c || c->list >= NUM_ALARM_CLASS_LISTS || !list_builders[c->list].build) return;
  const list_builder& l = list_builders[c->list];
  l.build(builder{ctx, l.of_rack ? r : 0}, r);
}
