/*
 * Builds alarm strings from types, configuration rows, log rows, points and nodes, writing them
 * into buffers the caller supplies. Phrases and list items are looked up in the global alm_lang;
 * builders that take a language set it for their own run with Alarm_lang_scope, and the remaining
 * ones use the language in force. A limit text is put together in a fixed order: Limit_unit picks
 * unit and value kind, Limit_part formats the number with that kind, Delay_part adds the time. A
 * name that cannot be read becomes an empty string.
 */
#include "alarms/alarm_text.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "devices/device_slot.h"
#include "platform/str_cat.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/point_types.h"
#include "slib/time_text.h"
#include "slib/util.h"

uint8_t alm_lang = 0;

namespace {

constexpr int EDITOR_ENTRIES = 500;

// Returns out so a builder can end with it, and cuts text that does not fit. text must not overlap
// out, since snprintf does not allow that; Case_circuit_text therefore copies through a second
// buffer.
char* Put(char* out, const char* text) {
  snprintf(out, ALARM_TEXT_SIZE, "%s", text);
  return out;
}

void Date_of(date_time* dt, uint32_t secs) {
  if (secs == 0) Get_pc_clock(dt);
  else Date_of_secs(dt, secs);
}

const char* Temperature_unit() { return Alarm_list_item(LIST_UNITS, Units_selected(VK_F2DEGF)); }

bool In(int t, int lo, int hi) { return t >= lo && t <= hi; }

// The unit text of a limit and the value kind its setpoint is shown in.
void Limit_unit(const alarm_type& at, int t, int point, char* unit, int* kind) {
  unit[0] = '\0';
  *kind = VK_FLOAT2;
  auto set = [&](const char* u) { snprintf(unit, ALARM_TEXT_SIZE, "%s", u); };
  if (at.check > 1) {
    if (at.group == 4) set(Temperature_unit());
    return;
  }
  uint8_t k = VK_FLOAT2;
  set(Alarm_list_item(LIST_UNITS, Db_units_of(&k, anlg_current_value, IDX_BPINDEX, point)));
  *kind = k;
  const int sensor = Db_getval(anlg_value_type, IDX_BPINDEX, point);
  // From here a later match overwrites the unit set before it: point unit, sensor types 13 to 15,
  // class, limit kind, then meter unit. An ALU_PPM limit thus shows ppm whatever unit its point
  // has.
  if (In(sensor, 13, 15) && Db_getval(lite_photo_display_type) != 0) set(Alarm_phrase(PH_FC));
  if (In(at.klass, 20, 22)) set(Temperature_unit());
  switch (at.limit) {
    case ALU_PCT:
    case ALU_PCT_DP: set(Alarm_phrase(PH_PERCENT)); break;
    case ALU_TEMP:
    case ALU_TEMPD: set(Temperature_unit()); break;
    case ALU_PPM: set(Alarm_phrase(PH_PPM)); break;
    case ALU_HOURS: set(Alarm_phrase(PH_HOURS)); break;
    default: break;
  }
  if (const char* meter = Alarm_meter_unit(t)) {
    set(meter);
    *kind = VK_FLOAT4;
  }
}

// The limit part without its unit.
void Limit_part(char* out, const alarm_type& at, int r, int kind, int point_unit) {
  // r counts from zero, as Db_load_int takes it below; Db_getval needs the row counted from one,
  // so r = 4 is row 5.
  const int row = r + 1;
  switch (at.check) {
    case 0:
    case 2:
    case 4:
      // A whole-number limit prints the stored integer as it stands, so a setpoint held as 250
      // tenths reads 250, not 25.0.
      if (Alarm_limit_whole(at, point_unit)) {
        const int32_t stored = Db_load_int(&parm_defs[Db_pidx(acfg_setpoint)], r);  // tenths
        snprintf(out, ALARM_TEXT_SIZE, "%s %d", Alarm_phrase(PH_ABOVE), static_cast<int>(stored));
      } else {
        snprintf(out, ALARM_TEXT_SIZE, "%s %.1f", Alarm_phrase(PH_ABOVE),
                 static_cast<double>(Alarm_display_value(r, kind, ADV_CONFIG_ROW)));
      }
      break;
    case 1:
    case 3:
    case 5:
      snprintf(out, ALARM_TEXT_SIZE, "%s %.1f", Alarm_phrase(PH_BELOW),
               static_cast<double>(Alarm_display_value(r, kind, ADV_CONFIG_ROW)));
      break;
    case 6:
    case 9: Put(out, Alarm_phrase(at.extra[1] == 1 ? PH_TRIPPED : PH_IF_ON)); break;
    case 7:
    case 10: Put(out, Alarm_phrase(PH_IF_OFF)); break;
    case 8:
    case 11:
      snprintf(out, ALARM_TEXT_SIZE, "%s %d %s", Alarm_phrase(PH_ABOVE),
               static_cast<int>(Db_getval(acfg_cycles, row)), Alarm_phrase(PH_CYCLES));
      break;
    default: Put(out, Alarm_phrase(PH_TRIPPED)); break;
  }
}

// The delay part: "for 15 minutes", "in 1 hour", or empty.
void Delay_part(char* out, const alarm_type& at, int r, int point) {
  out[0] = '\0';
  const int row = r + 1;
  if (at.klass == 20) {
    // Case nodes of this class keep their delay in the node's settings.
    if (point < 1 || point > DIM_OCTL || Db_getval(boot_octl_pnum, point) != rfdm_addr) return;
    // The owner test above has to pass first: the two dimensions are valid indices for the rfdm
    // settings only when the node is owned by rfdm_addr.
    const int g = Db_getval(boot_octl_dim1, point), c = Db_getval(boot_octl_dim2, point);
    const int m = Db_getval(rfdm_ref_misc_time, g, c, 8);
    snprintf(out, ALARM_TEXT_SIZE, "%s %d %s", Alarm_phrase(PH_FOR), m,
             Alarm_phrase(m <= 1 ? PH_MINUTE : PH_MINUTES));
    return;
  }
  const int count = Db_getval(acfg_time_count, row);
  if (count == 0) return;
  static const int words[3][2] = {
      {PH_SECOND, PH_SECONDS}, {PH_MINUTE, PH_MINUTES}, {PH_HOUR, PH_HOURS}};
  const int unit = Db_getval(acfg_time_unit, row);
  // A unit outside 0..2 would read past words, so the delay is left out. Count 15 with unit 1
  // takes words[1][1], the plural "minutes"; count 1 takes the singular.
  if (unit < 0 || unit > 2) return;
  snprintf(out, ALARM_TEXT_SIZE, "%s %d %s", Alarm_phrase(at.vkind == AVK_COUNT ? PH_IN : PH_FOR),
           count, Alarm_phrase(words[unit][count == 1 ? 0 : 1]));
}

// Air handler of the first alarm-editor entry of type t; 0 when none.
int Editor_air_handler(int t) {
  for (int e = 1; e <= EDITOR_ENTRIES; ++e)
    if (Db_getval(list_lkup, e) == t) return Db_getval(list_arg1, e);
  return 0;
}

// The case-controller sensor a type names, by its source parameters.
struct zmx_sensor {
  int type;
  // alt reads a number that selects an entry of LIST_ALT_DEFROST_NAME, user reads a free text;
  // rfzmx_sensor_name_type decides per circuit which of them, or the standard phrase, is used.
  int32_t alt, user;
  int phrase;
};
constexpr zmx_sensor zmx_sensors[] = {
    {2, rfzmx_alt_gas_out_name, rfzmx_ud_gas_out_name, PH_GAS_OUT},
    {3, rfzmx_alt_case_name, rfzmx_ud_case_name, PH_CASE_TEMP},
    {4, rfzmx_alt_liq_in_name, rfzmx_ud_liq_in_name, PH_LIQUID_IN},
    {5, rfzmx_alt_defr_name, rfzmx_ud_defr_name, PH_DEFROST},
};

// Sensor name of type t on the case controller of suction group g, circuit c.
std::string Zmx_sensor_name(int t, int g, int c) {
  // These three types have standard names only and ignore the name setting; t - 15 picks the
  // phrase, so type 16 gives PH_DISCH_B.
  if (t >= 15 && t <= 17) {
    static const int disch[] = {PH_DISCH_A, PH_DISCH_B, PH_DISCH_C};
    return Alarm_phrase(disch[t - 15]);
  }
  for (const zmx_sensor& z : zmx_sensors) {
    if (z.type != t) continue;
    switch (Db_getval(rfzmx_sensor_name_type, g, c)) {
      case 1: return Alarm_list_item(LIST_ALT_DEFROST_NAME, Db_raw_get(z.alt, g, c));
      case 2: {
        char name[ALARM_TEXT_SIZE] = "";
        // A failed read gives an empty name, which Case_circuit_text treats as no sensor, keeping
        // the text it was given.
        if (Db_gets(name, z.user, g, c) != DB_AOK) name[0] = '\0';
        name[10] = '\0';  // user-defined names have ten characters
        return name;
      }
      default: return Alarm_phrase(z.phrase);
    }
  }
  return "";
}

// "Rack <id> <group>" of the highest rack whose suction groups hold g; "***"
// when none does.
void Rack_group_text(char* out, int g) {
  Put(out, "***");
  char id[ALARM_TEXT_SIZE], group[ALARM_TEXT_SIZE];
  for (int rk = 1; rk <= DIM_RK; ++rk) {
    bool holds = false;
    // Without the test on g, group 0 would match a rack slot that holds 0. The loop over the racks
    // has no break, so a later rack overwrites the text of an earlier one.
    for (int k = 1; k <= 5 && !holds; ++k)
      holds = g != 0 && Db_getval(refr_sctn_grp_index, rk, k) == g;
    if (!holds) continue;
    if (Db_gets(id, refr_racks_id, rk) != DB_AOK) id[0] = '\0';
    if (Db_gets(group, rfsg_name, g) != DB_AOK) group[0] = '\0';
    Str_copy_cut(out, ALARM_TEXT_SIZE,
                 Str_cat({Alarm_phrase(PH_RACK), " ", id, " ", group}).c_str());
  }
}

// Owner parameter of the nodes of a node class; 0 for other classes, -1 for a
// generic node without a description slot.
int32_t Node_class_owner(int klass, int node) {
  switch (klass) {
    case 0:
    case 1:
    case 2: return rfzmx_addr;
    case 16: return rfcp_bitz;
    case 19: return rfsl_addr;
    case 20: return rfdm_addr;
    case 22: return rfdc_addr;
    case 26: {
      const int slot = node >= 1 && node <= DIM_OCTL ? Db_getval(octl_generic_file_idx, node) : 0;
      if (slot < 1 || slot > DEV_SLOTS) return -1;
      return (Db_getval(octl_generic_category, slot, 1) & 1) ? rfgn_pack : rfgn_addr;
    }
    default: return 0;
  }
}

}  // namespace

const char* Alarm_phrase(int id) { return Get_phrase_lang(id, alm_lang); }

const char* Alarm_list_item(int list, int value) {
  return Get_list_phrase_lang(list, value, alm_lang);
}

char* Format_alarm_time(char* out, uint32_t secs, int style) {
  date_time dt;
  Date_of(&dt, secs);
  Log_time_text(out, ALARM_TEXT_SIZE, &dt, style);
  return out;
}

char* Format_alarm_date(char* out, uint32_t secs, int style) {
  date_time dt;
  Date_of(&dt, secs);
  Log_date_text(out, ALARM_TEXT_SIZE, &dt, style);
  return out;
}

char* Alarm_type_name(char* out, int t, int row, int lang) {
  Alarm_lang_scope scope(lang);
  // Type 206 has no fixed name: its text comes from the node and alarm number in the log row, so
  // without a log row only the error phrase is possible. It is not cut to ALARM_NAME_MAX here.
  if (t == 206) {
    if (row < 0 || row >= DIM_ALRMS) return Put(out, Alarm_phrase(PH_TYPE_ERROR));
    return Device_alarm_text(out, Db_getval(alog_arg1, row + 1), Db_getval(alog_arg2, row + 1));
  }
  Str_copy_mb(out, Alarm_list_item(LIST_ALARM_TYPE, t), ALARM_NAME_MAX);
  // These two types are renamed when the air handler of their editor entry has configuration value
  // 1. With no editor entry ah is 0, and the test skips the database read, leaving the list name.
  if (t == 112 || t == 113) {
    const int ah = Editor_air_handler(t);
    if (ah != 0 && Db_getval(t == 112 ? rtc_oi_3_type_config : rtc_oi_4_type_config, ah) == 1)
      Str_copy_mb(out, Alarm_phrase(t == 112 ? PH_HEAT_1_PROOF : PH_CLOGGED_FILTER),
                  ALARM_NAME_MAX);
  }
  return out;
}

char* Alarm_point_name(char* out, int bpidx, point_type pt, int lang) {
  out[0] = '\0';
  const int ptype = Pt_row(pt);
  if (ptype > 16) {
    Alarm_lang_scope scope(lang);
    snprintf(out, ALARM_TEXT_SIZE, "%s bpidx:%d", Alarm_phrase(PH_ERROR), bpidx);
    return out;
  }
  if (pt == PT_RT) return Put(out, " ");  // RT nodes have no name of their own
  // Point type rows 0 and 1 take their name from the digital table, 2 and 3 from the analog one,
  // the rest up to 16 from the node table.
  const int32_t pnum = ptype <= 1 ? digi_name : ptype <= 3 ? anlg_name : octl_name;
  if (Db_gets_in_lang(out, lang, pnum, IDX_BPINDEX, bpidx) != DB_AOK) out[0] = '\0';
  return out;
}

char* Alarm_point_address(char* out, point_type ptype, int bpidx) {
  if (bpidx == 0) return Put(out, Db_pt_class(ptype) == PC_NODE ? "  *" : "**-*.*");
  bp_addr a;
  Db_bp_from_bpidx(&a, ptype, bpidx);
  return Put(out, Db_bp_text(&a));
}

char* Alarm_value_label(char* out, int t, int ah) {
  // Read for any type but used for ALU_PCT_DP alone; ah below 1 skips the read and counts as no
  // dewpoint control.
  const bool dewpoint = ah >= 1 && Db_getval(hvdh_cntl_mthd, ah) == 1;
  const alarm_type* at = Alarm_type_of(t);
  switch (at ? at->limit : ALU_NONE) {
    case ALU_PCT: return Put(out, Alarm_phrase(PH_PERCENT));
    case ALU_PCT_DP: return Put(out, dewpoint ? Temperature_unit() : Alarm_phrase(PH_PERCENT));
    case ALU_TEMP:
    case ALU_TEMPD: return Put(out, Temperature_unit());
    case ALU_PPM: return Put(out, Alarm_phrase(PH_PPM));
    case ALU_HOURS: return Put(out, Alarm_phrase(PH_HOURS));
    default: return Put(out, "");
  }
}

char* Alarm_group_label(char* out, int t) {
  const char* u = Alarm_meter_unit(t);
  return Put(out, !u || std::strcmp(u, " ") == 0 ? "" : u);
}

const char* Alarm_meter_unit(int t) {
  const alarm_type* at = Alarm_type_of(t);
  switch (at ? at->limit : ALU_NONE) {
    case ALU_VOLT: return Alarm_phrase(PH_V);
    case ALU_AMP: return Alarm_phrase(PH_AMP);
    case ALU_KW: return Alarm_phrase(PH_KW);
    case ALU_KWH: return Alarm_phrase(PH_KWH);
    case ALU_METER: return " ";
    default: return nullptr;
  }
}

float Alarm_display_value(int i, int kind, int source) {
  float v = 0;
  // For the two row sources i is zero-based, hence i + 1; for the analog point it is the point
  // index itself.
  if (source == ADV_LOG_ROW) v = Db_getfval(alog_trip_value, i + 1);
  else if (source == ADV_CONFIG_ROW) v = Db_getfval(acfg_setpoint, i + 1);
  else v = Db_getfval(anlg_current_value, IDX_BPINDEX, i);
  if (kind == VK_FLOAT2) {
    if (const alarm_type* at = Alarm_type_of(Db_getval(acfg_lookup, i + 1))) {
      if (at->unit == 2) kind = VK_F2DEGF;
      else if (at->unit == 3) kind = VK_F2DEGFD;
      else if (at->unit == 4) kind = VK_F2PSI;
    }
  }
  return Units_to_display(v, kind);
}

char* Alarm_limit_text(char* out, int r, int t, int point, int lang) {
  Alarm_lang_scope scope(lang);
  if (t == 191) return Put(out, Alarm_phrase(PH_BREAKER_FAULT));
  if (t == 203) return Put(out, Alarm_phrase(PH_DIMMER_FAULT));
  const alarm_type* at = Alarm_type_of(t);
  if (!at) return Put(out, "");
  // These types get a phrase alone, without number, unit or delay.
  if (at->status != 0 || ((at->klass == 4 || at->klass == 15) && at->check == 12))
    return Put(out, Alarm_phrase(at->check == 9 ? PH_IF_ON : PH_IF_ERROR));
  char unit[ALARM_TEXT_SIZE], limit[ALARM_TEXT_SIZE], delay[ALARM_TEXT_SIZE];
  int kind;
  // Has to run before Limit_part, which converts the setpoint by the kind filled in here.
  Limit_unit(*at, t, point, unit, &kind);
  // The point's unit counts where the limit is a value's (check kinds 0, 1);
  // 0 none.
  const int point_unit =
      at->check <= 1 ? Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, point) : 0;
  Limit_part(limit, *at, r, kind, point_unit);
  Delay_part(delay, *at, r, point);
  // The unit follows the number directly and one blank precedes the delay; with an empty delay
  // that blank stays at the end.
  const std::string text = std::string(limit) + unit + " " + delay;
  return Put(out, text.c_str());
}

char* Case_circuit_text(char* out, int node, int t) {
  // out is both input and result: for other nodes and types it keeps the text it came with, which
  // is still cut to ALARM_NAME_MAX below.
  if (Node_owned_by(node, rfzmx_addr)) {
    const int g = Db_getval(boot_octl_dim1, node), c = Db_getval(boot_octl_dim2, node);
    const std::string name = Zmx_sensor_name(t, g, c);
    if (!name.empty()) snprintf(out, ALARM_TEXT_SIZE, "%s %s", name.c_str(), Alarm_phrase(PH_FAIL));
  }
  char cut[ALARM_TEXT_SIZE];
  Str_copy_mb(cut, out, ALARM_NAME_MAX);
  return Put(out, cut);
}

char* Device_alarm_text(char* out, int node, int alarm) {
  Put(out, "***");
  // node and alarm are checked before they index the database, slot and text before they index
  // device_slots. All four count from one, hence slot - 1 and text - 1 further down.
  if (node < 1 || node > DIM_OCTL || alarm < 1 || alarm > 150) return out;
  const int slot = Db_getval(octl_generic_file_idx, node);
  const int text = Db_getval(octl_generic_alarm_list, node, alarm);
  if (slot < 1 || slot > DEV_SLOTS || text < 1 || text > DEV_ALARMS) return out;
  const device_desc_slot& s = device_slots[slot - 1];
  const char* t =
      Db_getval(octl_gn_user_enable) != 0 ? s.work_alarm_text[text - 1] : s.alarm_text[text - 1];
  if (t[0] == '\0') return out;
  // The precision stops the copy after DEV_ALARM_TEXT characters, even if the stored text has no
  // terminator by then.
  snprintf(out, ALARM_TEXT_SIZE, "%.*s", DEV_ALARM_TEXT, t);
  return out;
}

char* Alarm_index_text(char* out, int v, int t) {
  const alarm_type* at = Alarm_type_of(t);
  if (!at) return Put(out, "***");
  char a[ALARM_TEXT_SIZE] = "", b[ALARM_TEXT_SIZE] = "";
  const int u = Db_getval(acfg_arg1, v);
  switch (at->idx_kind[0]) {
    case DK_AH:
      if (Db_gets(a, hvac_unit_name, u) != DB_AOK) a[0] = '\0';
      Str_copy_cut(out, ALARM_TEXT_SIZE, Str_cat({Alarm_phrase(PH_HVAC), ": ", a}).c_str());
      return out;
    case DK_RK:
      if (Db_gets(a, refr_racks_id, u) != DB_AOK) a[0] = '\0';
      Str_copy_cut(out, ALARM_TEXT_SIZE, Str_cat({Alarm_phrase(PH_RACK), " ", a}).c_str());
      return out;
    case DK_SC:
    case DK_SG: {
      // A DK_SC index is looked up in rfsc_rk_sg_ct, which gives rack and group; a DK_SG index
      // already is the group, and its rack stands in the configuration row.
      const int rk =
          at->idx_kind[0] == DK_SC ? Db_getval(rfsc_rk_sg_ct, u, 1) : Db_getval(acfg_rack, v);
      const int g = at->idx_kind[0] == DK_SC ? Db_getval(rfsc_rk_sg_ct, u, 2) : u;
      if (Db_gets(a, refr_racks_id, rk) != DB_AOK) a[0] = '\0';
      if (Db_gets(b, rfsg_name, g) != DB_AOK) b[0] = '\0';
      Str_copy_cut(out, ALARM_TEXT_SIZE, Str_cat({Alarm_phrase(PH_RACK), " ", a, " ", b}).c_str());
      return out;
    }
    default: break;
  }
  if (at->klass == 11) {
    snprintf(out, ALARM_TEXT_SIZE, "%s %s", Alarm_phrase(PH_HVAC), Alarm_phrase(PH_ALARMS));
    return out;
  }
  if (at->klass == 12) return Put(out, Alarm_phrase(PH_SYSTEM_ALARMS));
  const int32_t owner = Node_class_owner(at->klass, v);
  // Owners 0 and -1 stop here, and so does a node owned by another parameter, whose first
  // dimension need not be a suction group.
  if (owner <= 0 || !Node_owned_by(v, owner)) return Put(out, "***");
  Rack_group_text(out, Db_getval(boot_octl_dim1, v));
  return out;
}
