/*
 * Turns rows of the alarm log and of the alarm configuration into the fixed-width text that
 * screens and lists show. The log functions settle on a row, Row_source collects its name, source
 * and address in a source record, Source_line lays these out in 40 columns, and Log_column cuts or
 * extends that line for the column asked for. The configured-alarm list runs beside this through
 * Config_row_at and Config_column. Rows are zero-based in the code and gain one when they index
 * the database. The lists only read, except that Pending_text may reset a stale pending start.
 */
#include "alarms/alarm_lines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "alarms/alarm_links.h"
#include "alarms/alarm_text.h"
#include "platform/str_cat.h"
#include "slib/datetime.h"
#include "slib/point_types.h"
#include "slib/router.h"

namespace {

constexpr int CONFIG_ROWS = NUM_ALARM_ROWS;

// Cuts text to ALARM_TEXT_SIZE - 1 characters and terminates it, so out must have that full size.
// text must not point into out, because snprintf does not allow overlapping buffers.
char* Put(char* out, const char* text) {
  snprintf(out, ALARM_TEXT_SIZE, "%s", text);
  return out;
}

// A failed read yields an empty string instead of whatever the buffer holds. The last byte is
// forced to zero so that a text filling the whole buffer still ends inside it.
std::string Str(int32_t pnum, int i1, int i2 = 1) {
  char buf[ALARM_TEXT_SIZE] = "";
  if (Db_gets(buf, pnum, i1, i2) != DB_AOK) buf[0] = '\0';
  buf[ALARM_TEXT_SIZE - 1] = '\0';
  return buf;
}

std::string Fmt_int(const char* fmt, int v) {
  char buf[32];
  snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// The three fields of a source line; `line` replaces the whole line when set.
struct source {
  // Filled by functions that write into a caller's buffer, hence an array where the other fields
  // are strings.
  char name[ALARM_TEXT_SIZE] = "";
  std::string src, addr, line;
};

// One buffer serves both calls: the name is copied into s->src before the address overwrites it.
void Point(source* s, int bpidx, point_type ptype, int lang) {
  char buf[ALARM_TEXT_SIZE];
  s->src = Alarm_point_name(buf, bpidx, ptype, lang);
  s->addr = Alarm_point_address(buf, ptype, bpidx);
}

const char* Abbrev(int ptype) { return Alarm_list_item(LIST_NODE_TYPE_ABBREV, ptype); }

// Type 69: the kind of board that stopped answering and its address.
void Io_board(source* s, int a, int b, int lang) {
  // The log stores the board kind one-based; k is the zero-based index into boards, so 1 selects
  // the first entry.
  const int k = a - 1;
  const int legacy = Db_getval(bxio_legacy_iotype);
  static const int boards[] = {PH_OI8_BOARD, PH_RO8_BOARD, PH_SI8_BOARD,     PH_VO2_BOARD,
                               PH_CASE,      PH_RTC,       PH_UTILITY_METER, PH_LIGHTING,
                               PH_HALVO,     PH_BITZER,    PH_SOLVO,         PH_ROV_EZIZOD,
                               PH_REZIRIZAR, PH_DCU,       PH_LIGHTING,      PH_CARRIER};
  // With a legacy type set, kind 2 covers several boards, so the channel type of board b decides:
  // 2 or 4 gives the SI16 phrase, 3 the OI8 phrase, anything else SI8. This test must come before
  // the table lookup, which would answer SI8 for all of them.
  if (k == 2 && legacy != 0) {
    const int chan = Db_getval(bxio_cfg16_chan_typ, b);
    s->src = Alarm_phrase(chan == 2 || chan == 4 ? PH_SI16_BOARD
                          : chan == 3            ? PH_OI8_BOARD
                                                 : PH_SI8_BOARD);
  } else if (k >= 0 && k <= 15) {
    s->src = Alarm_phrase(boards[k]);
  } else if (k == 16) {
    // Kind 16 is no board phrase: b is turned into a PT_GN point and that point's name is shown.
    bp_addr p;
    Db_bp_from_parts(&p, PT_GN, b, 0, 0);
    char buf[ALARM_TEXT_SIZE];
    s->src = Alarm_point_name(buf, p.bpidx, PT_GN, lang);
  } else {
    s->src = "**";
  }
  char buf[32];
  // Legacy type 1 splits b into a group of sixteen and a two-digit remainder. For b = 18 the group
  // is (33 % 256) / 16 = 2 and the remainder 2, giving "202"; b = 16 gives "100", since the added
  // 15 keeps a multiple of 16 in the group it ends.
  if (legacy == 1 && k >= 0 && k < 4)
    snprintf(buf, sizeof buf, "%d%02d", ((b + 15) % 256) / 16, b % 16);
  else snprintf(buf, sizeof buf, "%3d", b);
  s->addr = buf;
}

// Type 225: which file could not be loaded.
std::string File_error_line(int a) {
  std::string head = Alarm_phrase(PH_UNABLE_TO_LOAD), file;
  if (a == 11) {
    file = "device.lst";
  } else if (a == 12) {
    head = Alarm_phrase(PH_PARSE_ERROR);
    // The second error element is tried first as a generic file, then the third as a user file.
    // Zero means not set, and with both zero the unknown phrase stands in for the file name.
    const int e2 = Db_getval(syst_file_err, 2), e3 = Db_getval(syst_file_err, 3);
    if (e2 != 0) file = Str(octl_generic_filename, e2);
    else if (e3 != 0) file = Str(octl_generic_userfile, e3);
    else file = Alarm_phrase(PH_UNKNOWN);
  } else {
    file = Str(octl_generic_filename, a);
  }
  char buf[ALARM_TEXT_SIZE];
  // 22 + 1 + 17 characters make 40, the same width as a normal source line, so code that cuts
  // lines by position can take either.
  snprintf(buf, sizeof buf, "%-22.22s %-17.17s", head.c_str(), file.c_str());
  return buf;
}

// The source starts as the unit phrase, and cases with a better one replace it. An address is set
// in every case, because Alarm_row_source_text returns that field alone.
void System_source(source* s, int y, int a, int b, int lang) {
  s->src = Alarm_phrase(PH_VELKOR_UNIT);
  char buf[ALARM_TEXT_SIZE];
  switch (y) {
    case 66: s->addr = Fmt_int(" %d", a - 1); break;
    case 67:
    case 70: s->addr = Fmt_int(" %d", a); break;
    case 69: Io_board(s, a, b, lang); break;
    case 71: Point(s, a, PT_SI, lang); break;
    case 166:
      s->src = Alarm_phrase(PH_RIVO_CM_MODULE);
      snprintf(buf, sizeof buf, "%2d-%1d..", a, b);
      s->addr = buf;
      break;
    // a and b select the record. buf is copied into s->src before it becomes the scratch buffer
    // for the address.
    case 183: {
      const int n = Db_getval(dbsy_nclass_ntype, a, b);
      snprintf(buf, sizeof buf, "%-2.2s %s", Abbrev(n), Alarm_phrase(PH_BCAST_REC));
      s->src = buf;
      s->addr = Alarm_point_address(buf, Pt_of_row(n), b);
      break;
    }
    case 184: {
      // A formula style of '#' or '-' is labelled as a broadcast record, any other as a
      // calculation.
      const int style = Db_getval(cal_formula_style, a);
      snprintf(buf, sizeof buf, "%-2.2s %s", Abbrev(Db_getval(dbsy_cal_node_type, a)),
               Alarm_phrase(style == '#' || style == '-' ? PH_BCAST_REC : PH_CALCULATION));
      s->src = buf;
      // The link may be null, so buf is emptied first; otherwise the label just built in it would
      // show up as the address. Five characters of the description are kept, which fits the
      // six-character address field.
      buf[0] = '\0';
      if (alarm_up_link.cal_formula_desc_text) alarm_up_link.cal_formula_desc_text(buf, a, false);
      s->addr = std::string(buf).substr(0, 5);
      break;
    }
    case 225:
      // The whole line replaces the three columns, but the address is still filled for callers
      // that read it by itself.
      s->line = File_error_line(a);
      s->addr = Fmt_int(" %d", this_QX_addr);
      break;
    default: s->addr = Fmt_int(" %d", this_QX_addr); break;
  }
}

void Lighting_zone(source* s, int a) {
  const char* zone = Alarm_list_item(LIST_LIGHTING_ZONE, Db_getval(lite_zone_name_type, a));
  // A zone type whose list text equals the user-defined phrase takes the name edited for the zone.
  // The match is made on the displayed text, so both strings must come from the same language. The
  // address stays empty.
  s->src = strcmp(zone, Alarm_phrase(PH_USER_DEF)) == 0 ? Str(lite_zone_edited_name, a) : zone;
}

// Every field of the source line of log row `row` (0..99).
void Row_source(source* s, int row, int lang) {
  const int p = row + 1;
  const int y = Db_getval(alog_lookup, p), klass = Db_getval(alog_class, p);
  const int a = Db_getval(alog_arg1, p), b = Db_getval(alog_arg2, p);
  const int r = Db_getval(alog_config_index, p);
  // A fixed alarm's index lies outside the configuration rows, so it must not be used to read acfg
  // fields. Such a row gets PT_ANY and point 0 instead.
  const bool configured = r >= 0 && r < CONFIG_ROWS;
  const point_type t = configured ? Pt_of_row(Db_getval(acfg_node_type, r + 1)) : PT_ANY;
  const int pt = configured ? Db_getval(acfg_bpindex, r + 1) : 0;
  const alarm_type* at = Alarm_type_of(y);
  const alarm_class* ac = Alarm_class_of(klass);
  // An unknown class is treated as ACL_POINT. The ACL_NODE branch can therefore use ac without a
  // null test.
  const int named = ac ? ac->source : ACL_POINT;
  Alarm_type_name(s->name, y, row, lang);
  if (y == 178) {
    s->src = std::string(Alarm_phrase(PH_RACK)) + " " + Str(refr_racks_id, a);
    s->addr = Fmt_int(" %d", this_QX_addr);
  } else if (at && at->check == 13) {
    // Runs after Alarm_type_name has filled s->name, since it works on the same buffer.
    Case_circuit_text(s->name, a, y);
    Point(s, a, PT_ZMX, lang);
  } else if (named == ACL_SYSTEM) {
    System_source(s, y, a, b, lang);
  } else if (named == ACL_NODE) {
    Point(s, a, ac->node, lang);
  } else if (named == ACL_UNIT) {
    char buf[ALARM_TEXT_SIZE];
    s->src = Str(hvac_unit_name, a);
    // The unit name is shared by all three classes of address: class 15 uses the configured node
    // type, class 21 the CT address and the rest the CR address.
    if (klass == 15) s->addr = Alarm_point_address(buf, t, Db_getval(rtc_addr, a));
    else if (klass == 21) s->addr = Alarm_point_address(buf, PT_CT, Db_getval(hvac_ct_addr, a));
    else s->addr = Alarm_point_address(buf, PT_CR, Db_getval(hvcr_addr, a));
  } else if (klass == 23 && y == 182) {
    char buf[ALARM_TEXT_SIZE];
    s->src = Str(glob_zone_name, a, b);
    s->addr = Alarm_point_address(buf, t, pt);
  } else if (named == ACL_ZONE) {
    Lighting_zone(s, a);
  } else if (klass == 3 && y == 246) {
    bp_addr bp;
    // If the address cannot be read, point index 0 is used rather than an unset one.
    if (Db_getbpaddr(&bp, rfgn_pack, a) != DB_AOK) bp.bpidx = 0;
    Point(s, bp.bpidx, PT_GN, lang);
  } else {
    Point(s, pt, t, lang);
  }
}

// The name takes positions 0 to 16, the source 18 to 32 and the address 34 to 39. Log_column cuts
// at these offsets, so a change of width here must be carried over there.
std::string Source_line(const source& s) {
  if (!s.line.empty()) return s.line;
  char buf[ALARM_TEXT_SIZE];
  snprintf(buf, sizeof buf, "%-17.17s %-15.15s %-6.6s", s.name, s.src.c_str(), s.addr.c_str());
  return buf;
}

// Blanks up to column n (0-based length), none when the text reaches it.
void Pad_to(std::string* s, size_t n) {
  if (s->size() < n) s->append(n - s->size(), ' ');
}

// p is one-based. The cleared filter looks at the time of clearing, the other two at the status,
// and any unknown filter value means active and not acknowledged.
bool Passes(int p, int filter) {
  if (filter == FILTER_CLEARED) return Db_getval(alog_secs_cleared, p) != 0;
  const bool active = Db_getval(alog_status, p) != 0;
  const bool acked = Db_getval(alog_acknowledge, p) != 0;
  return filter == FILTER_ACKED ? active && acked : active && !acked;
}

// The cursor is the zero-based index of the next row to write, so the newest is one before it:
// cursor 5 gives row 4, and cursor 0 wraps to 99.
int Newest_row() { return (Db_getval(alog_cursor) + DIM_ALRMS - 1) % DIM_ALRMS; }
int Back(int row) { return row == 0 ? DIM_ALRMS - 1 : row - 1; }

// The row a list position or the detail screen shows.
int Line_row(int pos, int filter) {
  int row = Newest_row();
  if (pos >= 0) {
    const int count = Db_getval(alog_count);
    int n = 0;
    for (int k = 0; k < count; ++k, row = Back(row)) {
      // Hidden rows and rows failing the filter use up no position, so position 1 is the newest
      // row that is really listed.
      if (Alarm_row_hidden(row) || !Passes(row + 1, filter)) continue;
      if (++n == pos) return row;
    }
    // Fewer rows match than pos asks for: the result is the row before the oldest one walked, and
    // in a full log that is the newest row again.
    return row;
  }
  const int detail = Db_getval(alog_alarm_detail);
  int hidden = 0;
  for (int k = 0; k < detail; ++k, row = Back(row))
    if (Alarm_row_hidden(row) && Passes(row + 1, filter)) ++hidden;
  const int r = detail - hidden;
  return r < 0 ? DIM_ALRMS - 1 : r;
}

struct stamps {
  char date[ALARM_TEXT_SIZE], time[ALARM_TEXT_SIZE];
};

void Stamp(stamps* s, int32_t secs) {
  Format_alarm_date(s->date, static_cast<uint32_t>(secs), Db_getval(syst_mmiunits_date));
  Format_alarm_time(s->time, static_cast<uint32_t>(secs), Db_getval(syst_mmiunits_time));
}

std::string Date_time_15(int32_t secs) {
  date_time dt;
  Date_of_secs(&dt, static_cast<uint32_t>(secs));
  char buf[DATE_TEXT_SIZE];
  Format_date_time(buf, &dt, 15, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  return buf;
}

// Text that ends before the offset yields an empty string. A 40-character line cut at 18 leaves 22
// characters; a remainder of 40 or more is replaced by "err".
std::string Tail(const std::string& line, size_t from) {
  if (line.size() <= from) return "";
  const std::string t = line.substr(from);
  return t.size() >= SOURCE_LINE_LEN ? "err" : t;
}

std::string Log_column(int r, int column) {
  const int p = r + 1;
  const int y = Db_getval(alog_lookup, p);
  source s;
  Row_source(&s, r, sram_language);
  const std::string line = Source_line(s);
  stamps trip;
  Stamp(&trip, Db_getval(alog_secs_tripped, p));
  char buf[ALARM_TEXT_SIZE];
  char text[ALARM_TEXT_SIZE];
  // Only some columns need the limit, so it is computed on demand. Without a valid configuration
  // row the point is 0.
  auto limit = [&] {
    const int cfg = Db_getval(alog_config_index, p);
    const int point = cfg >= 0 && cfg < CONFIG_ROWS ? Db_getval(acfg_bpindex, cfg + 1) : 0;
    return std::string(Row_limit_text(text, r, point, sram_language));
  };
  switch (column) {
    case 1: return line;
    case 2: return std::string(trip.date) + " " + trip.time + " " + Alarm_text(text, r);
    case 3: {
      std::string l = limit();
      Pad_to(&l, 29);
      snprintf(buf, sizeof buf, "%s: %s", Alarm_phrase(PH_ACK),
               Alarm_phrase(Db_getval(alog_acknowledge, p) != 0 ? PH_YES : PH_NO));
      return l + buf;
    }
    // The row is passed as -1 - r, so row 0 becomes -1 and row 5 becomes -6. Row 0 thus stays
    // distinct from the plain row number that column 2 passes.
    case 4: return Alarm_text(text, -1 - r);
    case 5: {
      const int32_t cleared = Db_getval(alog_secs_cleared, p);
      if (cleared == 0) return " ";
      const int by = Db_getval(alog_cleared_by, p);
      // The field packs two bytes, high one first: 515 is 2 * 256 + 3 and shows as "(2-3)".
      snprintf(buf, sizeof buf, "%s (%d-%d)", Date_time_15(cleared).c_str(), (by >> 8) & 0xFF,
               by & 0xFF);
      return buf;
    }
    case 6: return y == 206 ? Alarm_type_name(text, 206, r, sram_language) : line;
    case 7: return Tail(line, 18);
    // The address field starts at 34, so cutting at 35 drops its first character, which is a blank
    // in addresses built with " %d".
    case 8: return Tail(line, 35);
    case 9: {
      if (y != 206) return "";
      const std::string part = Tail(line, 18);
      if (part == "err") return part;
      // Sixteen characters are the source field and the blank after it, so the address label
      // always starts at the same position.
      return part.substr(0, 16) + Alarm_phrase(PH_ADDR) + ": " + s.addr;
    }
    case 10: return s.addr;
    case 11: return limit();
    case 12: return std::string(trip.date) + " " + trip.time;
    case 13:
      // Tested first because an acknowledgement of 0 has level 0, for which style 3 returns the
      // level error phrase.
      if (Db_getval(alog_acknowledge, p) == 0) return Alarm_phrase(PH_NO);
      return Alarm_ack_text(text, r, 3, sram_language);
    case 14:
      return Str_cat(
          {line.substr(0, 17), "                             ", trip.date, " ", trip.time});
    case 15: {
      std::string l = line;
      // The line is 40 wide, so padding to 44 puts four blanks before the date and keeps the dates
      // aligned.
      Pad_to(&l, 44);
      return l + trip.date + " " + trip.time;
    }
    default: snprintf(buf, sizeof buf, "%s %d", Alarm_phrase(PH_ERROR), column); return buf;
  }
}

// Configuration row (0..499) at list position n; -1 when none.
int Config_row_at(int n) {
  int row = (Db_getval(acfg_cursor) + CONFIG_ROWS - 1) % CONFIG_ROWS;
  int count = 0;
  for (int k = 0; k < CONFIG_ROWS; ++k, row = row == 0 ? CONFIG_ROWS - 1 : row - 1) {
    const int level = Db_getval(acfg_enable, row + 1);
    if (level == 0 || level == 255) continue;
    if (count++ == n) return row;
  }
  return -1;
}

// Takes a one-based row and compares type and all three arguments, not the stored configuration
// index. A status of exactly 1 is required.
bool Config_row_tripped(int cfg) {
  const int t = Db_getval(acfg_lookup, cfg);
  const int a1 = Db_getval(acfg_arg1, cfg), a2 = Db_getval(acfg_arg2, cfg),
            a3 = Db_getval(acfg_arg3, cfg);
  for (int p = 1; p <= DIM_ALRMS; ++p)
    if (Db_getval(alog_status, p) == 1 && Db_getval(alog_lookup, p) == t &&
        Db_getval(alog_arg1, p) == a1 && Db_getval(alog_arg2, p) == a2 &&
        Db_getval(alog_arg3, p) == a3)
      return true;
  return false;
}

// The pending start has three meanings: 0 is no wait, 1 is already tripped, and anything else is
// the second at which the delay began. With 0, the log decides between trip and OK.
std::string Pending_text(int cfg) {
  const int32_t start = Db_getval(acfg_pend_start, cfg);
  const std::string trip = std::string(" ") + Alarm_phrase(PH_TRIP);
  if (start == 0) {
    if (Db_getval(acfg_in_log, cfg) != 0 && Config_row_tripped(cfg)) return trip;
    return std::string("  ") + Alarm_phrase(PH_OK);
  }
  if (start == 1) return trip;
  const int unit = Db_getval(acfg_time_unit, cfg);
  const int32_t per = unit == 0 ? 1 : unit == 1 ? 60 : 3600;
  // A delay of 5 in unit 1 is 300 seconds; begun 100 seconds ago it leaves 200, shown as "  200".
  // From 0 downwards the trip phrase is shown, and below -1 the stored start is reset too, so the
  // next call takes the branch for 0.
  int32_t remaining = Db_getval(acfg_time_count, cfg) * per - (Alarm_now() - start);
  if (remaining < -1) {
    // A delay that ran out long ago left its start behind: repair it.
    Gl_putval(0, acfg_pend_start, cfg);
    remaining = 0;
  }
  if (remaining < 1) return trip;
  return Fmt_int("%5u", remaining);
}

std::string Config_column(int r, int column) {
  const int cfg = r + 1;
  const int t = Db_getval(acfg_lookup, cfg);
  const alarm_type* at = Alarm_type_of(t);
  char buf[ALARM_TEXT_SIZE], name[ALARM_TEXT_SIZE];
  switch (column) {
    case 1: {
      std::string src;
      const int a1 = Db_getval(acfg_arg1, cfg);
      // There is no log row to read a class from, so it comes from the alarm type.
      const int klass = at ? at->klass : -1;
      const alarm_class* ac = Alarm_class_of(klass);
      const int named = ac ? ac->source : ACL_POINT;
      if (named == ACL_SYSTEM || (at && at->check == 13)) src = "";
      else if (t == 178) src = std::string(Alarm_phrase(PH_RACK)) + " " + Str(refr_racks_id, a1);
      else if (named == ACL_UNIT) src = Str(hvac_unit_name, a1);
      else if (klass == 23 && t == 182) src = Str(glob_zone_name, a1, Db_getval(acfg_arg2, cfg));
      else
        src = Alarm_point_name(buf, Db_getval(acfg_bpindex, cfg),
                               Pt_of_row(Db_getval(acfg_node_type, cfg)), sram_language);
      // src owns its text, so buf can be the scratch buffer for the point name above and the
      // target here.
      snprintf(buf, sizeof buf, "%-17.17s %-15.15s", Alarm_type_name(name, t, -1, sram_language),
               src.c_str());
      return buf;
    }
    case 2: return Pending_text(cfg);
    case 3: return Alarm_limit_text(buf, r, t, Db_getval(acfg_bpindex, cfg), sram_language);
    default: snprintf(buf, sizeof buf, "%s %d", Alarm_phrase(PH_ERROR), column); return buf;
  }
}

}  // namespace

bool Alarm_row_hidden(int row) {
  const int p = row + 1;
  const alarm_type* at = Alarm_type_of(Db_getval(alog_lookup, p));
  // Types with a status field are fixed alarms and are never hidden. For the others, enable level
  // 255 on their configuration row hides the log row.
  if (!at || at->status != 0) return false;
  const int r = Db_getval(alog_config_index, p);
  return r >= 0 && r < CONFIG_ROWS && Db_getval(acfg_enable, r + 1) == 255;
}

char* Row_limit_text(char* out, int row, int point, int lang) {
  const int p = row + 1;
  const int t = Db_getval(alog_lookup, p);
  const alarm_type* at = Alarm_type_of(t);
  const int r = Db_getval(alog_config_index, p);
  if (!at || at->status != 0) return Alarm_limit_text(out, 0, t, 0, lang);
  Alarm_limit_text(out, r >= 0 && r < CONFIG_ROWS ? r : 0, t, point, lang);
  const bool whole =
      at->check == 9 || at->check == 10 || ((at->klass == 4 || at->klass == 15) && at->check == 12);
  if (!whole) {
    const size_t n = strlen(out);
    // Drops nine characters in place. For 20 characters, 12 bytes move: the remaining 11 and the
    // terminator. A text shorter than nine becomes empty, and memmove is needed because the ranges
    // overlap.
    memmove(out, out + (n < 9 ? n : 9), n - (n < 9 ? n : 9) + 1);
  }
  return out;
}

char* Alarm_point_text(char* out, int row, int lang) {
  Alarm_lang_scope scope(lang);
  if (row < 0 || row >= DIM_ALRMS) return Put(out, "");
  source s;
  Row_source(&s, row, lang);
  return Put(out, Source_line(s).c_str());
}

char* Alarm_row_source_text(char* out, int row, int lang) {
  Alarm_lang_scope scope(lang);
  if (row < 0 || row >= DIM_ALRMS) return Put(out, "");
  source s;
  Row_source(&s, row, lang);
  return Put(out, s.addr.c_str());
}

char* Alarm_log_line_text(char* out, int pos, int column, int row, int filter) {
  Alarm_lang_scope scope(sram_language);
  const int r = row >= 0 ? row : Line_row(pos, filter);
  // Reached by an explicit row that is too large or by a detail value beyond the log; either gives
  // an empty text.
  if (r >= DIM_ALRMS) return Put(out, "");
  return Put(out, Log_column(r, column).c_str());
}

char* Config_alarm_line_text(char* out, int pos, int column) {
  Alarm_lang_scope scope(sram_language);
  const int r = Config_row_at(pos);
  if (r < 0) return Put(out, Alarm_phrase(PH_ERROR_LOWER));
  return Put(out, Config_column(r, column).c_str());
}

char* Alarm_dial_time_text(char* out, int row, int d) {
  Alarm_lang_scope scope(sram_language);
  // Callers must keep row within 0..99 and d within 0..7, since both are used as database indexes
  // after adding one.
  const int p = row + 1, dest = d + 1;
  if (Db_getval(alog_dial_status, p, dest) != 1) return Put(out, Alarm_phrase(PH_NOT_SENT));
  const int32_t secs = Db_getval(alog_secs_dialed, p, dest);
  if (secs == 0) return Put(out, Alarm_phrase(PH_NOT_SELECTED));
  stamps s;
  Stamp(&s, secs);
  return Put(out, (std::string(s.date) + " " + s.time).c_str());
}

char* Alarm_ack_text(char* out, int row, int style, int lang) {
  Alarm_lang_scope scope(lang);
  const int ack = Db_getval(alog_acknowledge, row + 1);
  // Level in the high byte, access code in the low: 773 is level 3 and code 5, so style 4 ends in
  // "(3-5)".
  const int h = (ack >> 8) & 0xFF, l = ack & 0xFF;
  switch (style) {
    case 1:
      snprintf(out, ALARM_TEXT_SIZE, "%s %d %s%02d", Alarm_phrase(PH_LVL), h, Alarm_phrase(PH_ACC),
               l);
      return out;
    case 3:
      // The level indexes the user names, so values outside 1..20 get an error phrase instead of a
      // read.
      if (h < 1 || h > 20) return Put(out, Alarm_phrase(PH_LVL_ERR));
      return Put(out, Str(syst_auth_cs_name, h).c_str());
    case 4:
      snprintf(out, ALARM_TEXT_SIZE, "%s (%d-%d)",
               Date_time_15(Db_getval(alog_secs_acked, row + 1)).c_str(), h, l);
      return out;
    default: return Put(out, "");
  }
}
