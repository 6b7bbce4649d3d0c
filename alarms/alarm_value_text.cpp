// The value text of an alarm log row: at what it tripped and what its source
// shows now, by the kind of point or device that raised it.
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/structs.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_text.h"
#include "slib/point_types.h"
#include "slib/router.h"

namespace {

constexpr int TRIP_COLUMN = 12;  // where the current part begins in the line form
// Db_geta is given no size, so a record read into a buffer of this length must fit in it.
constexpr int REC_MAX = 64;

// The two forms under construction: trip part, current part of the line,
// and the current-value form.
struct parts {
  char trip[ALARM_TEXT_SIZE] = "";
  char now[ALARM_TEXT_SIZE] = "";
  char current[ALARM_TEXT_SIZE] = "";
  bool whole = false;  // one text for both forms (in `current`)
};

const char* On_off(bool on) { return Alarm_phrase(on ? PH_ON : PH_OFF); }
const char* Temperature_unit() { return Alarm_list_item(LIST_UNITS, Units_selected(VK_F2DEGF)); }
float Deg(float v) { return Units_to_display(v, VK_F2DEGF); }

// Setting whole makes Alarm_text return current for either form and ignore trip and now. The error
// form is moved right by 21 blanks, the other is a single blank.
void Whole(parts* s, bool error) {
  s->whole = true;
  if (error)
    snprintf(s->current, ALARM_TEXT_SIZE, "%21s%s: %s", "", Alarm_phrase(PH_CURRENT_VALUE),
             Alarm_phrase(PH_ERROR));
  else snprintf(s->current, ALARM_TEXT_SIZE, " ");
}

// "Now: On" and "On" of an on/off current value.
void Now_on_off(parts* s, bool on) {
  snprintf(s->now, ALARM_TEXT_SIZE, "%s: %s", Alarm_phrase(PH_NOW), On_off(on));
  snprintf(s->current, ALARM_TEXT_SIZE, "%s", On_off(on));
}

// Trip/OK by the row's status, "---" as the current value when asked.
void Now_trip(parts* s, bool active, bool dashes) {
  const char* state = Alarm_phrase(active ? PH_TRIP : PH_OK);
  snprintf(s->now, ALARM_TEXT_SIZE, "%s: %s", Alarm_phrase(PH_NOW), state);
  snprintf(s->current, ALARM_TEXT_SIZE, "%s", dashes ? "---" : state);
}

// A value of one decimal with its unit, in the widths of the table.
void Now_value(parts* s, float c, const char* unit, const char* now_fmt, const char* cur_fmt) {
  // now_fmt must take a string and a double, cur_fmt a double and a string, as the arguments are
  // passed in that order. c has to be in display units already; 7.5 under %4.1f becomes " 7.5".
  snprintf(s->now, ALARM_TEXT_SIZE, now_fmt, Alarm_phrase(PH_NOW), static_cast<double>(c));
  snprintf(s->current, ALARM_TEXT_SIZE, cur_fmt, static_cast<double>(c), unit);
}

// "at 45.2°F" of a temperature trip value.
void Trip_temperature(parts* s, float trip) {
  snprintf(s->trip, ALARM_TEXT_SIZE, "%s %3.1f%s", Alarm_phrase(PH_AT),
           static_cast<double>(Deg(trip)), Temperature_unit());
}

// Class 13 counts by digital point; the listed types have counters of their own, indexed by the
// arguments of configuration row c1.
int Cycle_count(const alarm_type& at, int t, int p, int c1) {
  const int a1 = Db_getval(acfg_arg1, c1), a2 = Db_getval(acfg_arg2, c1);
  if (at.klass == 13) return Db_getval(almm_digi_cyc_count, p, a2);
  switch (t) {
    case 25: return Db_getval(almr_cyc_comp_count, a1, a2);
    case 26: return Db_getval(almr_cyc_inv_count, a1, a2);
    case 31: return Db_getval(almr_cyc_oil_count, a1, a2);
    case 44: return Db_getval(almr_cyc_cond_count, a1);
    case 64: return Db_getval(almh_cyc_fan_count, a1);
    default: return 666;  // a count without a counter
  }
}

void Digital(parts* s, const alarm_type& at, int t, int p, int row1, int c1) {
  // For a counting type the trip value is a number of cycles, otherwise the on/off state in which
  // the point tripped.
  const int trip = Db_getval(alog_trip_value, row1);
  if (at.vkind == AVK_COUNT) {
    const int c = Cycle_count(at, t, p, c1);
    snprintf(s->trip, ALARM_TEXT_SIZE, "%s %d%s", Alarm_phrase(PH_AT), trip, Alarm_phrase(PH_CYC));
    snprintf(s->now, ALARM_TEXT_SIZE, "%s:%d", Alarm_phrase(PH_NOW), c);
    snprintf(s->current, ALARM_TEXT_SIZE, "%d %s", c, Alarm_phrase(PH_CYCLES));
    return;
  }
  const char* how = at.extra[1] == 1 ? Alarm_phrase(PH_TRIP_LOWER) : On_off(trip != 0);
  snprintf(s->trip, ALARM_TEXT_SIZE, "%s %s", Alarm_phrase(PH_WHEN), how);
  Now_on_off(s, Db_getval(digi_current_value, IDX_BPINDEX, p) != 0);
}

void Analog(parts* s, int t, int p, int row, int c1) {
  uint8_t k = VK_FLOAT2;
  const int u = Db_units_of(&k, anlg_current_value, IDX_BPINDEX, p);
  const char* unit = Alarm_list_item(LIST_UNITS, u);
  const int sensor = Db_getval(anlg_value_type, IDX_BPINDEX, p);
  if (sensor >= 13 && sensor <= 15 && Db_getval(lite_photo_display_type) != 0)
    unit = Alarm_phrase(PH_FC);
  const float trip = Alarm_display_value(row, k, ADV_LOG_ROW);
  float c;
  // Type 182 reads a leak zone and types 187 and 188 a superheat, both found through the
  // configuration arguments; the point's own value is not used for them.
  if (t == 182)
    c = static_cast<float>(
        Db_getval(glob_leak_zone_ppm, Db_getval(acfg_arg1, c1), Db_getval(acfg_arg2, c1)));
  else if (t == 187 || t == 188) c = Db_getfval(rfsg_superheat, Db_getval(acfg_arg1, c1));
  else c = Alarm_display_value(p, k, ADV_ANALOG_POINT);
  const alarm_type* at = Alarm_type_of(t);
  const bool whole = at && Alarm_limit_whole(*at, u);
  if (!whole) {
    snprintf(s->trip, ALARM_TEXT_SIZE, "%s %3.1f%s", Alarm_phrase(PH_AT), static_cast<double>(trip),
             unit);
    Now_value(s, c, unit, "%s:%4.1f", "%4.1f %s");
    return;
  }
  // Whole numbers: the stored counts (ten times the value); the zone count
  // of type 182 is one already.
  const int ti = static_cast<int>(trip * 10.0f);
  // A trip value of 25.0 prints as 250, while a zone count of 40 stays 40.
  const int ci = t == 182 ? static_cast<int>(c) : static_cast<int>(c * 10.0f);
  snprintf(s->trip, ALARM_TEXT_SIZE, "%s %4d%s", Alarm_phrase(PH_AT), ti, unit);
  snprintf(s->now, ALARM_TEXT_SIZE, "%s:%4d", Alarm_phrase(PH_NOW), ci);
  snprintf(s->current, ALARM_TEXT_SIZE, "%4d%s", ci, unit);
}

// Reads a node record of pnum into rec; false when it cannot be read.
bool Node_record(int32_t pnum, int p, uint8_t* rec) {
  std::memset(rec, 0, REC_MAX);
  return Db_geta(rec, pnum, IDX_BPINDEX, p) == DB_AOK;
}

float Tenths_at(const uint8_t* rec, int offset) {
  // Low byte first and signed: bytes 0xC4, 0x01 are 452, giving 45.2, and 0xF6, 0xFF are -10,
  // giving -1.0.
  return static_cast<int16_t>(rec[offset] | (rec[offset + 1] << 8)) / 10.0f;
}

void Rooftop(parts* s, const alarm_type& at, int t, int p, int row1, bool active) {
  const float trip = Db_getfval(alog_trip_value, row1);
  // extra[0] selects the field of the node record that holds the current value; with 0 no record
  // is read, the line form shows Trip or OK and the current-value form dashes.
  const int b = at.extra[0];
  if (t == 126) {
    // The trip value of this type counts tens of ppm: 80 is shown as 800.
    snprintf(s->trip, ALARM_TEXT_SIZE, "%s %d%s", Alarm_phrase(PH_AT), 10 * static_cast<int>(trip),
             Alarm_phrase(PH_PPM));
    return Now_trip(s, active, true);
  }
  if (b == 0) {
    snprintf(s->trip, ALARM_TEXT_SIZE, " ");
    return Now_trip(s, active, true);
  }
  uint8_t rec[REC_MAX];
  const fld_def* f = Db_struct_field(Db_struct_of(octl_rtc_current_value), b);
  // An unknown field or a failed read gives the error text before rec is used.
  if (!f || !Node_record(octl_rtc_current_value, p, rec)) return Whole(s, true);
  // Value kinds below 10 are shown as on or off; the others are converted to display units, trip
  // and current value alike.
  if (f->vkind < 10) {
    snprintf(s->trip, ALARM_TEXT_SIZE, "%s %s", Alarm_phrase(PH_WHEN), On_off(trip != 0));
    return Now_on_off(s, Db_struct_get_int(rec, f) != 0);
  }
  const int k = f->vkind;
  const char* unit = Alarm_list_item(LIST_UNITS, Units_selected(k));
  snprintf(s->trip, ALARM_TEXT_SIZE, "%s %3.1f%s", Alarm_phrase(PH_AT),
           static_cast<double>(Units_to_display(trip, k)), unit);
  Now_value(s, Units_to_display(Db_struct_get_float(rec, f), k), unit, "%s:%4.1f", "%4.1f %s");
}

const char* Energy_label(int t) {
  const char* u = Alarm_meter_unit(t);
  return u && std::strcmp(u, " ") != 0 ? u : "";
}

float Demand_step() { return static_cast<float>(Db_getval(dlim_current_step, this_QX_addr + 1)); }

// An energy meter's value of the quantity its type's limit is in.
float Meter_value(const alarm_type& at, int t, int p, int row1) {
  // Phase values are found by the log row's arguments, the power and energy readings by point p.
  const int a1 = Db_getval(alog_arg1, row1), a2 = Db_getval(alog_arg2, row1);
  switch (at.limit) {
    case ALU_VOLT: return Db_getfval(emon_wnp_phase_voltage, a1, a2);
    case ALU_AMP: return Db_getfval(emon_wnp_phase_current, a1, a2);
    case ALU_KW: return Db_getfval(octl_emon_cur_kw, IDX_BPINDEX, p);
    case ALU_KWH: return Db_getfval(octl_emon_acc_kwh_hourly, IDX_BPINDEX, p);
    default: return t == 223 ? Db_getfval(emon_wnp_pfavg, a1) : Demand_step();  // power factor
  }
}

float Generic_meter_value(int t, int p) {
  // keys is indexed by t - 227, so type 233 takes keys[6], which is 23. The stored tenths are
  // divided by ten: 2305 gives 230.5.
  static const int keys[] = {20, 21, 22, 20, 21, 22, 23, 24, 25, 23, 24, 25, 2, 2};  // 227..240
  if (t >= 227 && t <= 240) return Db_getval(octl_generic_value, p, keys[t - 227]) / 10.0f;
  if (t == 241 || t == 242) return Db_getfval(octl_emon_acc_kwh_hourly, IDX_BPINDEX, p);
  // Stored in thousandths: 950 gives 0.95.
  if (t == 243) return Db_getval(octl_generic_value, p, 7) / 1000.0f;
  return Demand_step();
}

void Meter(parts* s, int t, float c, int row1) {
  const char* label = Energy_label(t);
  // The trip value is printed without display conversion; the label is empty for a meter quantity
  // without a unit.
  snprintf(s->trip, ALARM_TEXT_SIZE, "%s %3.1f%s", Alarm_phrase(PH_AT),
           static_cast<double>(Db_getfval(alog_trip_value, row1)), label);
  Now_value(s, c, label, "%s:%4.1f", "%4.1f %s");
}

// A case or product temperature of a node record.
void Node_temperature(parts* s, int row1, float c) {
  // Trip_temperature converts the stored trip value itself while Now_value does not convert, hence
  // Deg on c alone.
  Trip_temperature(s, Db_getfval(alog_trip_value, row1));
  Now_value(s, Deg(c), Temperature_unit(), "%s:%3.1f", "%3.1f %s");
}

void Configured(parts* s, const alarm_type& at, int t, int row, bool active) {
  const int row1 = row + 1;
  // alog_config_index counts from zero and is checked before use, since point type, point and
  // arguments are read from that configuration row. A log row pointing outside the table gets the
  // error text.
  const int cfg = Db_getval(alog_config_index, row1);
  if (cfg < 0 || cfg >= NUM_ALARM_ROWS) return Whole(s, true);
  const int c1 = cfg + 1;
  const int p = Db_getval(acfg_bpindex, c1);
  uint8_t rec[REC_MAX];
  switch (Pt_of_row(Db_getval(acfg_node_type, c1))) {
    case PT_OI:
    case PT_RO: return Digital(s, at, t, p, row1, c1);
    case PT_SI:
    case PT_VO: return Analog(s, t, p, row, c1);
    case PT_ZMX: {
      // Types 189 and 190 show the defrost temperature, the other types of this point type the
      // case temperature.
      const int32_t pnum = (t == 189 || t == 190) ? octl_hist_defrost_temp : octl_case_temp;
      return Node_temperature(s, row1, Db_getfval(pnum, IDX_BPINDEX, p));
    }
    case PT_RT: return Rooftop(s, at, t, p, row1, active);
    case PT_EM: return Meter(s, t, Meter_value(at, t, p, row1), row1);
    case PT_DM:
      if (!Node_record(octl_dm_current_value, p, rec)) return Whole(s, true);
      // The record holds both temperatures: bytes 8 and 9 for types 141 and 142, bytes 12 and 13
      // for the others.
      return Node_temperature(s, row1, Tenths_at(rec, (t == 141 || t == 142) ? 8 : 12));
    case PT_DC:
      if (t == 167 || t == 168) {
        if (!Node_record(octl_dc_system_temps, p, rec)) return Whole(s, true);
        return Node_temperature(s, row1, Tenths_at(rec, 0));
      }
      if (t == 169 || t == 170) {
        snprintf(s->trip, ALARM_TEXT_SIZE, "%s %s", Alarm_phrase(PH_WHEN), On_off(true));
        // No reading is fetched for these types; the row's status serves as the on/off value.
        return Now_on_off(s, active);
      }
      return Whole(s, true);
    case PT_GN:
      if (at.klass == 27) return Meter(s, t, Generic_meter_value(t, p), row1);
      return Whole(s, true);
    case PT_SV:
    case PT_CT:
    case PT_CH:
    case PT_CR: return Whole(s, false);
    default: return Whole(s, true);  // LP, HV, CM and no point type
  }
}

}  // namespace

char* Alarm_text(char* out, int r) {
  const bool line = r >= 0;
  // The current-value form is coded as -1 - row, which keeps row 0 apart from the line form: r =
  // -1 is row 0 and r = -5 is row 4.
  const int row = line ? r : -1 - r;
  out[0] = '\0';
  if (row < 0 || row >= DIM_ALRMS) return out;
  const int row1 = row + 1;
  const int t = Db_getval(alog_lookup, row1);
  const alarm_type* at = Alarm_type_of(t);
  if (!at) return out;
  const bool active = Db_getval(alog_status, row1) == 1;
  parts s;
  // Status types are answered from the log row alone, and type 178 from the rack override, so
  // neither needs a configuration row.
  if (at->status != 0) {
    snprintf(s.trip, ALARM_TEXT_SIZE, " ");
    Now_trip(&s, active, false);
  } else if (t == 178) {
    snprintf(s.trip, ALARM_TEXT_SIZE, " ");
    Now_on_off(&s, Db_getval(refr_rack_alarm_override, Db_getval(alog_arg1, row1)) != 1);
  } else {
    Configured(&s, *at, t, row, active);
  }
  // Fits, because current is ALARM_TEXT_SIZE long and so is the smallest buffer a caller may pass.
  if (s.whole || !line) return strcpy(out, s.current);
  std::string text = s.trip;
  // A trip part of 9 bytes gets 3 blanks; one longer than the column is kept whole and pushes the
  // current part to the right.
  if (text.size() < TRIP_COLUMN) text.resize(TRIP_COLUMN, ' ');
  text += s.now;
  snprintf(out, ALARM_TEXT_SIZE, "%s", text.c_str());
  return out;
}
