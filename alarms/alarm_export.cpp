/*
 * Turns one row of the alarm log into a text record of newline-ended fields. Format_alarm_export
 * finds the row by counting back from the log cursor, sets the shared language alm_lang before the
 * text helpers need it, and gathers the lines in a string. The export functions append the source,
 * the point and the value in turn, choosing their wording by alarm type, class and configuration
 * row. The finished string is then copied into the caller's buffer, shortened if it does not fit.
 */
#include "alarms/alarm_export.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_links.h"
#include "alarms/alarm_text.h"
#include "platform/str_cat.h"
#include "slib/point_types.h"
#include "slib/router.h"

namespace {

constexpr int PH_MISC_ALARMS = 2054, PH_CALC = 449;
constexpr int DESTINATION = 5;  // dial-out destination whose date and time styles the record takes
// The value word of alarms on field nodes whose trip value has no unit.
constexpr const char* NODE_VALUE_WORD = "node";

void Line(std::string& out, const char* fmt, int v) {
  char b[32];
  snprintf(b, sizeof b, fmt, v);
  out += b;
  out += '\n';
}
void Line(std::string& out, const std::string& text) {
  out += text;
  out += '\n';
}

std::string Point_name(int bpidx, point_type ptype) {
  char b[ALARM_TEXT_SIZE];
  return Alarm_point_name(b, bpidx, ptype, alm_lang);
}
std::string Point_address(point_type ptype, int bpidx) {
  char b[ALARM_TEXT_SIZE];
  return Alarm_point_address(b, ptype, bpidx);
}

struct point_lines {
  std::string name, kind, address;
};

// Starts from this unit's own address and kind 255, and each case replaces just the fields it
// knows better. A type without a case, such as 178, keeps these defaults.
point_lines System_lines(int t, int a1, int a2) {
  char b[ALARM_TEXT_SIZE];
  point_lines l{"VELKOR", "255", ""};
  snprintf(b, sizeof b, "A%02d", this_unit_addr);
  l.address = b;
  switch (t) {
    // Here a1 is one-based, so 3 prints A02; the types of the next case print a1 as it is, so 3
    // gives A03.
    case 66: snprintf(b, sizeof b, "A%02d", a1 - 1), l.address = b; break;
    case 67:
    case 70:
    case 177: snprintf(b, sizeof b, "A%02d", a1), l.address = b; break;
    case 69: {
      const int nt = a1 - 1;
      snprintf(b, sizeof b, "%03d", nt);
      l.kind = b;
      // The legacy form splits a2 into groups of sixteen: 1 gives B101, 16 gives B100 and 17 gives
      // B201. The last of a group therefore prints as 00.
      if (Db_getval(bxio_legacy_iotype) == 1 && nt < 4)
        snprintf(b, sizeof b, "B%d%02d", ((a2 + 15) % 256) / 16, a2 % 16);
      else snprintf(b, sizeof b, "B%2d", a2);
      l.address = b;
      // Only a PT_GN node is looked up by name; the other node types keep the default name.
      if (Pt_of_row(nt) == PT_GN) {
        bp_addr node{};
        Db_bp_from_node(&node, PT_GN, a2);
        l.name = Point_name(node.bpidx, PT_GN);
      }
      break;
    }
    case 71:
      l.name = Point_name(a1, PT_SI);
      l.kind = "002";
      l.address = Str_cat({"P", Point_address(PT_SI, a1)});
      break;
    case 166:
      snprintf(b, sizeof b, "B%2d-%1d..", a1, a2);
      l.kind = "020";
      l.address = b;
      break;
    case 183: {
      const int nt = Db_getval(dbsy_nclass_ntype, a1, a2);
      l.name = std::string(Alarm_phrase(PH_BCAST_REC)) + ": " + Point_name(a2, Pt_of_row(nt));
      snprintf(b, sizeof b, "%03d", nt);
      l.kind = b;
      l.address = Str_cat({"P", Point_address(Pt_of_row(nt), a2)});
      break;
    }
    case 184: {
      const int nt = Db_getval(dbsy_cal_node_type, a1);
      char d[ALARM_TEXT_SIZE] = "";
      // The description comes through a link that may be unset. Then d stays empty, the name ends
      // after the colon and the address is P with five blanks.
      if (alarm_up_link.cal_formula_desc_text) alarm_up_link.cal_formula_desc_text(d, a1, true);
      const size_t len = strlen(d);
      // Skips the first six characters, and a seventh that is a blank if more text follows:
      // "ABCDEF GH" and "ABCDEFGH" both leave "GH". A text of six or fewer characters leaves
      // nothing.
      const char* tail = len > 6 ? d + (d[6] == ' ' && len > 7 ? 7 : 6) : "";
      const int style = Db_getval(cal_formula_style, a1);
      l.name = std::string(Alarm_phrase(style == '#' || style == '-' ? PH_BCAST_REC : PH_CALC)) +
               ": " + tail;
      snprintf(b, sizeof b, "%03d", nt);
      l.kind = b;
      // Pads or cuts the description to exactly five characters, so this address has a fixed
      // width.
      snprintf(b, sizeof b, "P%-5.5s", d);
      l.address = b;
      break;
    }
    default: break;
  }
  return l;
}

// Point type of the node that raised an alarm of a node-device class; -1 none.
int Node_class_type(int klass) {
  const alarm_class* c = Alarm_class_of(klass);
  return c && c->node != AC_NO_NODE ? Pt_row(c->node) : -1;
}

int Trip_tenths(int row) { return Db_raw_get(alog_trip_value, row + 1); }

std::string Value_text(float v, const char* unit) {
  char b[ALARM_TEXT_SIZE];
  snprintf(b, sizeof b, "%3.1f %s", static_cast<double>(v), unit);
  return b;
}

std::string Temperature_unit() {
  return Alarm_list_item(LIST_UNITS, Db_getval(syst_mmiunits_temp));
}

}  // namespace

void Export_source_lines(std::string& out, int row, int t, int cfg) {
  const alarm_type* at = Alarm_type_of(t);
  char b[ALARM_TEXT_SIZE];
  std::string text = "*";
  // An unknown type is given 255, which matches no case, so its line stays "*" and the record
  // keeps its line count.
  switch (at ? at->klass : 255) {
    case 0:
    case 1:
    case 2:
    case 16:
    case 19:
    case 20:
    case 21:
    case 22:
    case 25:
    case 26: text = Alarm_index_text(b, Db_getval(alog_arg1, row + 1), t); break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 15:
    case 17: text = Alarm_index_text(b, cfg + 1, t); break;  // takes the one-based row
    case 12:
    case 23:
    case 27: text = Alarm_phrase(PH_SYSTEM_ALARMS); break;
    case 13: text = Alarm_phrase(PH_MISC_ALARMS); break;
    case 24: text = Alarm_phrase(PH_LIGHTING); break;
    default: break;
  }
  Line(out, text);
}

// Each path ends in the same four lines: alarm text, name, kind and address. The order of the
// tests matters, because the system types must be caught before the tests on check and node class,
// and only the last branch relies on the configuration row.
void Export_point_lines(std::string& out, int row, int t, int cfg, int point) {
  const alarm_type* at = Alarm_type_of(t);
  const int p = row + 1;
  const int a1 = Db_getval(alog_arg1, p), a2 = Db_getval(alog_arg2, p);
  char b[ALARM_TEXT_SIZE];
  Alarm_type_name(b, t, row, alm_lang);
  point_lines l;
  const int klass = at ? at->klass : 255;
  const int node_type = Node_class_type(klass);
  if (klass == 12 || t == 178 || t == 71) {
    l = System_lines(t, a1, a2);
  } else if (at && at->check == 13) {
    // Overwrites the type name in b, so for these alarms the first line carries the case and
    // circuit text instead.
    Case_circuit_text(b, a1, t);
    l = {Point_name(a1, PT_ZMX), "004", Str_cat({"X", Point_address(PT_ZMX, a1)})};
  } else if (node_type >= 0) {
    // CT and CR alarms carry the air handler: name its unit's node.
    int node = a1;
    if (klass == 21) node = Db_getval(hvac_ct_addr, a1);
    else if (klass == 25) node = Db_getval(hvcr_addr, a1);
    char k[12];
    snprintf(k, sizeof k, "%03d", node_type);
    l = {Point_name(node, Pt_of_row(node_type)), k,
         Str_cat({"X", Point_address(Pt_of_row(node_type), node)})};
  } else {
    // Without a valid configuration row the kind is 255, which is also what the kind line then
    // prints.
    const int nt = cfg >= 0 && cfg < NUM_ALARM_ROWS ? Db_getval(acfg_node_type, cfg + 1) : 255;
    if (klass == 15) {
      char name[ALARM_TEXT_SIZE] = "";
      // A failed read clears the buffer, so the name line is empty rather than partly filled.
      if (Db_gets(name, hvac_unit_name, Db_getval(acfg_arg1, cfg + 1)) != DB_AOK) name[0] = '\0';
      l.name = name;
    } else {
      l.name = Point_name(point, Pt_of_row(nt));
    }
    // A separate buffer is needed because b still holds the alarm text that is written below.
    char k[12];
    snprintf(k, sizeof k, "%03d", nt);
    l.kind = k;
    l.address = Str_cat(
        {Db_pt_class(Pt_of_row(nt)) == PC_NODE ? "X" : "P", Point_address(Pt_of_row(nt), point)});
  }
  Line(out, b);
  Line(out, l.name);
  Line(out, l.kind);
  Line(out, l.address);
}

// Appends the value without a newline on every path; the caller ends the line. Types with a status
// parameter have no measured value and show a trip or OK phrase.
void Export_value_lines(std::string& out, int row) {
  const int p = row + 1;
  const alarm_type* at = Alarm_type_of(Db_getval(alog_lookup, p));
  if (at && at->status) {
    out += Alarm_phrase(Db_getval(alog_status, p) != 0 ? PH_TRIP : PH_OK);
    return;
  }
  const int cfg = Db_getval(alog_config_index, p);
  // The unit and the point come from the configuration row, so without a valid one the trip value
  // cannot be worded.
  if (!at || cfg < 0 || cfg >= NUM_ALARM_ROWS) {
    out += "err";
    return;
  }
  const int nt = Db_getval(acfg_node_type, cfg + 1);
  const int point = Db_getval(acfg_bpindex, cfg + 1);
  // The log stores tenths: a raw 385 becomes 38.5.
  const float v = static_cast<float>(Trip_tenths(row)) / 10.0f;
  char b[ALARM_TEXT_SIZE];
  switch (nt) {
    case 0:
    case 1:
      // A count is printed as a whole number, its fraction cut off; otherwise the value is a
      // state, and anything but zero reads as on.
      if (at->vkind == AVK_COUNT) {
        snprintf(b, sizeof b, "%d %s", static_cast<int>(v), Alarm_phrase(PH_CYCLES));
        out += b;
      } else {
        out += Alarm_phrase(v != 0 ? PH_ON : PH_OFF);
      }
      return;
    case 2:
    case 3: {
      uint8_t kind = 0;
      // One call gives both halves of the text: kind selects the conversion and the returned unit
      // selects the word, so number and unit stay matched.
      const int unit = Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, point);
      out += Value_text(Units_to_display(v, kind), Alarm_list_item(LIST_UNITS, unit));
      return;
    }
    case 4: out += Value_text(Units_to_display(v, VK_F2DEGF), Temperature_unit().c_str()); return;
    case 5:
      switch (at->limit) {
        case ALU_PCT:
        case ALU_PCT_DP: out += Value_text(v, Alarm_phrase(PH_PERCENT)); return;
        case ALU_TEMP:
          out += Value_text(Units_to_display(v, VK_F2DEGF), Temperature_unit().c_str());
          return;
        // Prints the same unit word as ALU_TEMP but converts by a different value kind, so the two
        // cases cannot be merged.
        case ALU_TEMPD:
          out += Value_text(Units_to_display(v, VK_F2DEGFD), Temperature_unit().c_str());
          return;
        default: out += Value_text(v, ""); return;
      }
    case 10:
    case 11:
    case 13: out += NODE_VALUE_WORD; return;
    default: out += "err"; return;
  }
}

// Returns the length without the closing zero. A null buffer or zero size gives 0 untouched; an n
// outside the rows in use gives 0 and an empty string.
size_t Format_alarm_export(char* out, size_t size, int n, int lang) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  const int count = Db_getval(alog_count);
  if (n < 1 || n > count || n > DIM_ALRMS) return 0;
  alm_lang = static_cast<uint8_t>(lang);  // the request's language, left set
  const int cursor = Db_getval(alog_cursor);
  // The log is a ring and the cursor is the one-based newest row. Cursor 3 with n = 1 gives index
  // 2; n = 5 gives -2, which the added DIM_ALRMS wraps to the third row from the end, as a C++
  // remainder keeps the minus sign.
  const int i = ((cursor - n) % DIM_ALRMS + DIM_ALRMS) % DIM_ALRMS;
  const int p = i + 1;
  const int t = Db_getval(alog_lookup, p);
  const alarm_type* at = Alarm_type_of(t);
  const int cfg = Db_getval(alog_config_index, p);
  // Types with a status parameter are fixed alarms, so their logged index is not used as a
  // configuration row; point and limit row then stay 0.
  const bool configured = at && !at->status && cfg >= 0 && cfg < NUM_ALARM_ROWS;
  const int point = configured ? Db_getval(acfg_bpindex, cfg + 1) : 0;

  std::string r;
  char name[ALARM_TEXT_SIZE] = "";
  // Falls back from the unit's name to the store's name and then to "none", taking an empty name
  // like a failed read.
  if (Db_gets(name, syst_velkor_name) != DB_AOK || !name[0])
    if (Db_gets(name, syst_store_name) != DB_AOK || !name[0]) snprintf(name, sizeof name, "none");
  Line(r, Str_cat({name, " (#", std::to_string(this_unit_addr), ")"}));
  char b[ALARM_TEXT_SIZE];
  Line(r, "%03d", t);
  Line(r, "%03d", Db_getval(alog_arg1, p));
  Line(r, "%03d", Db_getval(alog_arg2, p));
  Line(r, "%03d", Db_getval(alog_arg3, p));
  Line(r, "%03d", n);
  Line(r, "%03d", i);
  Export_source_lines(r, i, t, cfg);
  Export_point_lines(r, i, t, cfg, point);
  // Read as unsigned so that seconds beyond the signed 32-bit range do not turn negative.
  const uint32_t tripped = static_cast<uint32_t>(Db_getval(alog_secs_tripped, p));
  Line(r, Format_alarm_date(b, tripped, Db_getval(comm_phone_date_format, DESTINATION)));
  Line(r, Format_alarm_time(b, tripped, Db_getval(comm_phone_time_format, DESTINATION)));
  Export_value_lines(r, i);
  // Ends the line that Export_value_lines left open.
  r += '\n';
  // The limit text takes a one-based configuration row, with 0 standing for none.
  Line(r, Alarm_limit_text(b, configured ? cfg + 1 : 0, t, point, alm_lang));
  if (Db_getval(alog_acknowledge, p) == 0) Line(r, "NO");
  else Line(r, Alarm_ack_text(b, i, 1, alm_lang));
  // Only status 1 prints "1"; any other value prints "0".
  Line(r, Db_getval(alog_status, p) == 1 ? "1" : "0");

  size_t len = r.size();
  // Equal length is already too long, since the closing zero needs a byte. With size 10 the last
  // usable newline is at index 8, giving 9 characters plus the zero; if no line fits, the result
  // is empty.
  if (len >= size) {
    // Cut after the last whole line that fits.
    const size_t cut = size >= 2 ? r.rfind('\n', size - 2) : std::string::npos;
    len = cut == std::string::npos ? 0 : cut + 1;
  }
  memcpy(out, r.data(), len);
  out[len] = '\0';
  return len;
}
