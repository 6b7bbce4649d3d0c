#include "alarms/node_alarms.h"

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/db_row.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/structs.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "alarms/alarm_links.h"
#include "alarms/alarm_log.h"
#include "devices/regulator_status.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/point_types.h"

namespace {

bool Valid_node(int node) { return node >= 1 && node <= DIM_OCTL; }

// The node of point type `ptype` at network address `address`; 0 when none.
int Node_at_address(point_type ptype, int address) {
  bp_addr a{};
  return Db_bp_from_node(&a, ptype, address) ? a.bpidx : 0;
}

// Body byte k of the report; bytes beyond its length read 0.
int Byte(const msg_buf* m, int k) { return k < m->len ? m->body[k] : 0; }
int16_t Word(const msg_buf* m, int k) {
  return static_cast<int16_t>((Byte(m, k) << 8) | Byte(m, k + 1));
}

// The fixed-alarm rule: the device's level is on and the state changes.
void Fixed(const fixed_alarm& a) {
  const alarm_type* at = Fixed_type_of(a);
  if (!at) return;
  const fixed_settings s = Fixed_settings(*at, a);
  if (s.level == 0) return;
  if (a.state == FIXED_RAISE ? s.status != 1 : s.status == 1) Log_fixed_alarm(a);
}

// The fixed alarm `j` places after type `first`, of node or unit i1.
fixed_alarm Nth(alm_type first, int j, int i1, int state) {
  return {Alm_of_row(Alm_row(first) + j), i1, 0, 0, state};
}

// Configuration row of configured type t for index i1; NO_ALARM_ROW when none.
int Config_row_of(int t, int i1) {
  const alarm_type* at = Alarm_type_of(t);
  if (!at) return NO_ALARM_ROW;
  db_row_col c[] = {{at->setting, 0, false}};
  return Db_get_device_row(c, 1, i1, 0, 0) == DB_AOK && at->setting ? c[0].value : NO_ALARM_ROW;
}

int Rack_of_node(int node) { return Db_getval(boot_octl_dim1, node); }

bool Node_rack_override(int node) { return Rack_group_in_override(Rack_of_node(node)); }

bool Rack_override(int rk) {
  return Db_getval(refr_rack_alarm_override, rk) == 1 &&
         alarm_up_link.rack_alarm_override_running && alarm_up_link.rack_alarm_override_running(rk);
}

// Circuit override input and soft override of case (g, c, ca): either keeps
// a case alarm from being raised.
bool Case_override(int g, int c, int ca) {
  if (Db_getval(rfct_alarm_override_enabled, g, c) != 0) {
    const int b = Db_getval(rfct_alarm_override_oi_bpidx, g, c);
    if (b != 0 && (Db_getval(digi_current_value, IDX_BPINDEX, b) != 0 ||
                   Db_getval(alma_override_timer, b) != TRIP_IDLE))
      return true;
  }
  return Db_getval(rfct_soft_alarm_override, g, c, ca) == 1 &&
         alarm_up_link.case_soft_override_running &&
         alarm_up_link.case_soft_override_running(g, c, ca);
}

bool Node_case_override(int node) {
  return Case_override(Db_getval(boot_octl_dim1, node), Db_getval(boot_octl_dim2, node),
                       Db_getval(boot_octl_dim3, node));
}

// Signed tenths at byte offset `offset` of a node's record parameter.
int32_t Record_word(int32_t pnum, int node, int offset) {
  uint8_t rec[64] = {};
  const struct_def* sd = Db_struct_of(pnum);
  if (!sd || Db_geta(rec, pnum, IDX_BPINDEX, node) != DB_AOK) return 0;
  for (int n = 1; n <= sd->count; ++n) {
    const fld_def* f = Db_struct_field(sd, n);
    if (f && f->offset == offset) return Db_struct_get_int(rec, f);
  }
  return 0;
}

int Bit(int byte, int n) { return (byte >> n) & 1; }

// Air handler of a node through one of its board-point parameters; 0 none.
int Air_handler_of(int32_t pnum, int node) {
  if (!Valid_node(node)) return 0;
  const int a = Db_getval(pnum, IDX_BPINDEX, node);
  return a >= 1 && a <= DIM_AH ? a : 0;
}

// 15: one RTC code 600..635 with a value, sent from the node's address.
void Rtc_report(const msg_buf* m) {
  const int node = Node_at_address(PT_RT, m->sndr & 0xFF);
  int32_t code_of_node = 0;
  // Only a configured rooftop node names its air handler.
  if (!Valid_node(node) || !Db_bp_allocated(PT_RT, node, &code_of_node) || code_of_node == 0)
    return;
  const int a = Air_handler_of(octl_rtc_ah_num, node);
  if (a == 0) return;
  const int code = (Byte(m, 1) << 8) | Byte(m, 2);
  int t;
  if (code >= 600 && code <= 631) t = code - 514;
  else if (code == 632) t = 126;
  else if (code >= 633 && code <= 635) t = 162 + (code - 633);
  else return;
  Log_config_alarm(Config_row_of(t, a), Word(m, 4), 15, Byte(m, 3));
}

// 16: compressor protection, eight bits, most significant first.
void Comp_protection_report(const msg_buf* m) {
  const int node = Byte(m, 1);
  if (!Node_owned_by(node, rfcp_bitz)) return;
  for (int j = 0; j < 8; ++j) {
    const int bit = Bit(Byte(m, 2), 7 - j);
    if (bit && Node_rack_override(node)) continue;
    Fixed(Nth(alm_type::CM_DIRTY_FILTER, j, node, bit));
  }
}

// 20: DM case node: alarm bits, sensor faults and the two temperatures.
void Dm_report(const msg_buf* m) {
  const int node = Byte(m, 1);
  if (!Node_owned_by(node, rfdm_addr)) return;
  const int alarms = Byte(m, 2), faults = Byte(m, 3);
  const bool faults_valid = Bit(alarms, 4) != 0;
  const bool override = Node_rack_override(node);
  auto fixed = [&](alm_type first, int j, int bit) {
    if (!(bit && override)) Fixed(Nth(first, j, node, bit));
  };
  for (int j = 0; j < 3; ++j) fixed(alm_type::DM_CASE_CLEAN, j, Bit(alarms, 5 + j));
  for (int j = 0; j < 6; ++j) fixed(alm_type::DM_PROD_SENSR, j, faults_valid ? Bit(faults, j) : 0);
  for (int j = 0; j < 4; ++j)
    Log_config_alarm(Config_row_of(141 + j, node), Word(m, j < 2 ? 4 : 6), 20, Bit(alarms, j));
}

// 21: CT air-handler node, seven bits, least significant first.
void Ct_report(const msg_buf* m) {
  const int node = Byte(m, 1);
  const int a = Air_handler_of(hvac_ct_ah_num, node);
  if (a == 0) return;
  for (int j = 0; j < 7; ++j) {
    const int bit = Bit(Byte(m, 2), j);
    if (j < 2)
      Log_config_alarm(Config_row_of(155 + j, a), Record_word(hvac_ct_nvotemps, node, 6), 21, bit);
    else Fixed(Nth(alm_type::CT_HI_ZONE_TEMP, j, a, bit));
  }
}

// 22: DC case node, four bits, least significant first.
void Dc_report(const msg_buf* m) {
  const int node = Byte(m, 1);
  if (!Node_owned_by(node, rfdc_addr)) return;
  for (int j = 0; j < 4; ++j) {
    const int bit = Bit(Byte(m, 2), j);
    if (bit && Node_rack_override(node)) continue;
    int32_t v = bit;
    if (j < 2) v = Record_word(octl_dc_system_temps, node, j == 0 ? 8 : 12);
    Log_config_alarm(Config_row_of(167 + j, node), v, 22, bit);
  }
}

// 24: one bit per lighting zone, zone 1 = bit 7 of byte 1.
void Zone_report(const msg_buf* m) {
  int zones = Db_getval(lite_num_of_zones);
  if (zones > DIM_LZ) zones = DIM_LZ;
  for (int z = 1; z <= zones; ++z)
    Fixed({alm_type::LITE_ZONE, z, 0, 0, Bit(Byte(m, 1 + (z - 1) / 8), 7 - (z - 1) % 8)});
}

// 25: CR rooftop node, one flag.
void Cr_report(const msg_buf* m) {
  const int a = Air_handler_of(hvcr_ah_num, Byte(m, 1));
  if (a != 0) Fixed({alm_type::AH_CARRIER, a, 0, 0, Byte(m, 2) != 0 ? 1 : 0});
}

// 26: generic device: the code's position in the node's device alarm list.
void Generic_report(const msg_buf* m) {
  const int code = (Byte(m, 3) << 8) | Byte(m, 4);
  const int node = Byte(m, 2);
  if (code == 0 || !Valid_node(node)) return;
  for (int p = 0; p < DIM_GNALM; ++p)
    if (Db_getval(octl_generic_alarm_list, node, p + 1) == code)
      return Device_alarm(node, p, Byte(m, 1));
}

}  // namespace

bool Rack_group_in_override(int g) {
  if (g < 1) return false;
  for (int rk = 1; rk <= DIM_RK; ++rk) {
    const int n = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    for (int k = 1; k <= n && k <= DIM_SG; ++k)
      if (Db_getval(refr_sctn_grp_index, rk, k) == g) return Rack_override(rk);
  }
  return false;
}

void Case_ctrl_alarm(int address, int code, int state) {
  const int node = Node_at_address(PT_ZMX, address);
  if (!Node_owned_by(node, rfzmx_addr)) return;
  if (state == 1) {
    if (Node_case_override(node) || Node_rack_override(node)) return;
    if (code == 105) {
      const int reg = Db_getval(octl_regulator_status, IDX_BPINDEX, node);
      if (Regulator_in_defrost(reg)) return;
    }
  }
  int t;
  if (code >= 100 && code <= 103) t = code == 100 ? 4 : code == 101 ? 2 : code == 102 ? 3 : 5;
  else if (code == 104 || code == 105) t = code - 104;
  else if (code >= 106 && code <= 111) t = code - 100;
  else if (code >= 113 && code <= 118) t = code - 101;
  else return;
  if (t > 1) return Fixed({Alm_of_row(t), node, 0, 0, state});
  const int r = Config_row_of(t, node);
  if (r == NO_ALARM_ROW || r >= NUM_ALARM_ROWS) return;
  const int level = Db_getval(acfg_enable, r + 1);
  float temp = 0;
  if (level == 0 || level == 6 || Db_getf(&temp, octl_case_temp, IDX_BPINDEX, node) != DB_AOK)
    return;
  Log_config_alarm(r, Alarm_tenths(temp), 0, state);
}

void Device_alarm(int node, int p, int state) {
  if (!Valid_node(node) || p < 0 || p >= DIM_GNALM) return;
  const int slot = Db_getval(octl_generic_file_idx, node);
  if (slot < 1 || slot > 10) return;
  const int category = Db_getval(octl_generic_category, slot, 1);
  if (category & 1) {
    if (!Node_owned_by(node, rfgn_addr)) return;
    if (state == 1 && (Node_case_override(node) || Node_rack_override(node))) return;
  } else if (category & 2) {
    if (!Node_owned_by(node, rfgn_pack)) return;
    // A pack controller's binding names its rack.
    if (state == 1 && Rack_override(Rack_of_node(node))) return;
  }
  Fixed({alm_type::GN_RIVO, node, p + 1, 0, state});
}

void Node_alarm_event(const msg_buf* m) {
  switch (m->body[0]) {
    case 2: return Case_ctrl_alarm(m->sndr & 0xFF, Byte(m, 2), Byte(m, 1));
    case 15: return Rtc_report(m);
    case 16: return Comp_protection_report(m);
    case 20: return Dm_report(m);
    case 21: return Ct_report(m);
    case 22: return Dc_report(m);
    case 24: return Zone_report(m);
    case 25: return Cr_report(m);
    case 26: return Generic_report(m);
    default: break;
  }
}
