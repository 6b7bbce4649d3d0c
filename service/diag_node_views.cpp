// Diagnostic views of the value records that field nodes report: rooftop
// controllers, case controllers and degree masters. The row index is the
// node's board-point index.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/structs.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "service/diag_view.h"
#include "service/diag_views.h"
#include "service/text_out.h"
#include "slib/db_ready.h"

namespace {

// How a field is shown.
enum : uint8_t {
  SHOW_INT,      // "%-5d"
  SHOW_UNS,      // "%-5u"
  SHOW_TENTHS,   // "%-5.1f" of value / 10
  SHOW_HUNDR,    // "%-5.2f" of value / 100
  SHOW_MINUTES,  // hours and minutes of a minute count
  SHOW_TEXT,     // stored text, as data
};

// One line of a list view. The table's order sets the screen order, and the field number alone
// picks the value, so lines can be moved freely.
struct node_line {
  const char* label;
  uint8_t field;  // 1-based field of the record's descriptor
  uint8_t show;
};

// Rooftop controller, first record: the items of the two-column page.
struct rtc_item {
  const char* label;
  uint8_t show;
};
// The position is the field number less one: item i shows field i + 1 of the record. Inserting or
// moving an item therefore shifts the values under every later label. Items 0..15 form the left
// column, 16..28 the right.
const rtc_item rtc_items[29] = {
    {"ro_fan", SHOW_INT},       {"ro_damper", SHOW_INT},    {"ro_cool1", SHOW_INT},
    {"ro_cool2", SHOW_INT},     {"ro_cool3", SHOW_INT},     {"ro_heat1", SHOW_INT},
    {"ro_heat2", SHOW_INT},     {"ro_heat3", SHOW_INT},     {"zone1_hum", SHOW_TENTHS},
    {"zone2_hum", SHOW_TENTHS}, {"outsi_hum", SHOW_TENTHS}, {"zone1_tmp", SHOW_TENTHS},
    {"zone2_tmp", SHOW_TENTHS}, {"outsi_tmp", SHOW_TENTHS}, {"suppl_tmp", SHOW_TENTHS},
    {"retur_tmp", SHOW_TENTHS}, {"oi_fan", SHOW_INT},       {"oi_cool1", SHOW_INT},
    {"oi_3", SHOW_INT},         {"oi_4", SHOW_INT},         {"st_hvac", SHOW_INT},
    {"st.fan", SHOW_INT},       {"st.cool1", SHOW_INT},     {"st.cool2", SHOW_INT},
    {"st.cool3", SHOW_INT},     {"st.damper", SHOW_INT},    {"st.heat1", SHOW_INT},
    {"st.heat2", SHOW_INT},     {"st.heat3", SHOW_INT},
};

const node_line rtc2_lines[] = {
    {"Fan speed", 1, SHOW_TENTHS},
    {"Damper pos", 2, SHOW_TENTHS},
    {"Mod output", 3, SHOW_TENTHS},
    {"Mixed air", 4, SHOW_TENTHS},
    {"CO2", 5, SHOW_INT},
    {"Version", 6, SHOW_HUNDR},
    {"Boot version", 7, SHOW_HUNDR},
    {"IO version", 8, SHOW_HUNDR},
    {"Cool Target 1", 9, SHOW_TENTHS},
    {"Cool Target 2", 10, SHOW_TENTHS},
    {"Cool Target 3", 11, SHOW_TENTHS},
};

const node_line rtc3_lines[] = {
    {"Heat Target 1", 1, SHOW_TENTHS}, {"Heat Target 2", 2, SHOW_TENTHS},
    {"Heat Target 3", 3, SHOW_TENTHS}, {"Dewpoint", 4, SHOW_TENTHS},
    {"Fan Lockout", 5, SHOW_INT},
};

const node_line zmx_lines[] = {
    {"Case Temp", 1, SHOW_TENTHS},
    {"Coil In Temp", 2, SHOW_TENTHS},
    {"Coil Out Temp", 3, SHOW_TENTHS},
    {"Status", 4, SHOW_INT},
    {"Valve Pos", 5, SHOW_INT},
    {"Alarm Bits", 6, SHOW_INT},
    {"Mode", 7, SHOW_INT},
    {"Superheat", 8, SHOW_TENTHS},
    {"Target Temp", 9, SHOW_TENTHS},
    {"Superheat Ref", 10, SHOW_TENTHS},
};

// Lines are not in field order, and the number printed before a label is the line's position, not
// the field. "State Bits" prints as 13 but reads field 7.
const node_line dm_lines[] = {
    {"Case Temp", 8, SHOW_TENTHS},   {"Case Target", 9, SHOW_TENTHS},
    {"Coil In", 10, SHOW_TENTHS},    {"Coil Out", 11, SHOW_TENTHS},
    {"Product", 12, SHOW_TENTHS},    {"Discharge", 13, SHOW_TENTHS},
    {"Return", 14, SHOW_TENTHS},     {"Defrost Term", 15, SHOW_TENTHS},
    {"Sensor 6", 16, SHOW_TENTHS},   {"Time of Day", 17, SHOW_MINUTES},
    {"Defrost Count", 18, SHOW_UNS}, {"Defrost Mins", 19, SHOW_UNS},
    {"State Bits", 7, SHOW_UNS},     {"Inputs", 2, SHOW_UNS},
    {"Ver No.", 28, SHOW_TEXT},
};

const node_line dm_update_lines[] = {
    {"Need Update", 1, SHOW_UNS},      {"Lineup Temp", 2, SHOW_HUNDR},
    {"Dewpoint", 3, SHOW_HUNDR},       {"Suction Temp", 4, SHOW_HUNDR},
    {"Defrost Cmd", 5, SHOW_UNS},      {"Command 2", 6, SHOW_UNS},
    {"Command 3", 7, SHOW_UNS},        {"Command 4", 8, SHOW_UNS},
    {"Command 5", 9, SHOW_UNS},        {"Command 6", 10, SHOW_UNS},
    {"Command 7", 11, SHOW_UNS},       {"Weekday", 12, SHOW_UNS},
    {"Time of Day", 13, SHOW_MINUTES}, {"Alarm Override", 15, SHOW_UNS},
};

// The field's value text; hundredths and minutes read the raw stored number.
void Value_text(char* out, size_t size, const uint8_t* rec, const struct_def* sd, int n,
                uint8_t show) {
  const fld_def* f = Db_struct_field(sd, n);
  // A field number the descriptor does not have shows as a dash instead of being read.
  if (!f) {
    snprintf(out, size, "-");
    return;
  }
  switch (show) {
    // No division here, unlike the hundredths below: the number is printed as Db_struct_get_float
    // returns it.
    case SHOW_TENTHS: snprintf(out, size, "%-5.1f", Db_struct_get_float(rec, f)); break;
    // The divisor is a double so that the fraction survives: 123 gives 1.23, where an integer
    // division would give 1.
    case SHOW_HUNDR: snprintf(out, size, "%-5.2f", Db_struct_get_int(rec, f) / 100.0); break;
    case SHOW_MINUTES: {
      // Unsigned, so that quotient and remainder are never negative; 615 gives 10:15.
      const uint32_t m = static_cast<uint32_t>(Db_struct_get_int(rec, f));
      snprintf(out, size, "%-u:%-2u", m / 60, m % 60);
      break;
    }
    case SHOW_TEXT: {
      char t[64];
      Db_struct_get_text(t, rec, f);
      int len = 0;
      while (t[len] && len < f->size) ++len;
      // Control characters and bytes from 0x7F up become blanks, so a stored line feed cannot
      // break the page layout. The length stays the same.
      for (int i = 0; i < len; ++i)
        if (static_cast<uint8_t>(t[i]) < 0x20 || static_cast<uint8_t>(t[i]) >= 0x7F) t[i] = ' ';
      // The precision ends the text at len, which matters when the loop above stopped at the field
      // size and not at a zero byte.
      snprintf(out, size, "%.*s", len, t);
      break;
    }
    case SHOW_UNS:
      snprintf(out, size, "%-5u", static_cast<uint32_t>(Db_struct_get_int(rec, f)));
      break;
    default: snprintf(out, size, "%-5d", Db_struct_get_int(rec, f)); break;
  }
}

// False (with the text set) while the database cannot be read.
bool Db_usable() {
  // Both flags must be set. The callbacks here call this first and return on false, which leaves
  // the message in view_text as the whole page.
  if (ok_to_access_db && dbparm.bNewDB) return true;
  snprintf(view_state.view_text, sizeof view_state.view_text, "DB not ready");
  view_state.view_stop = true;
  return false;
}

// Reads the node's record; a failed read leaves it zero.
void Read_record(uint8_t* rec, size_t size, int32_t pnum, int32_t bp) {
  // The callers pass an uninitialised stack buffer, so it is cleared before either check can skip
  // the read.
  memset(rec, 0, size);
  const parm_def* d = Db_parm_def(pnum);
  // A record larger than the caller's buffer is not read at all, and its fields then show as
  // zeros. A descriptor that grows past the callers' 64 bytes needs larger buffers there.
  if (d && d->esize <= size) Db_geta(rec, pnum, IDX_BPINDEX, bp);
}

// Only the low byte of the stored value is kept, so the result is 0..255.
int32_t Node_type(int32_t bp) { return Db_raw_get(dbsy_nclass_ntype, PC_NODE + 1, bp) & 0xFF; }

// Gives 0 when the row has no board-point address under this type, so the head lines then print a
// zero address.
int Node_address(point_type type, int32_t bp) {
  bp_addr a{};
  return Db_bp_from_bpidx(&a, type, bp) ? a.node : 0;
}

// The name line of the rooftop views: air handler, node address, its number.
void Rtc_name_line(text_out& t, int32_t bp) {
  char name[32];
  Db_bp_device_name(name, sizeof name, PT_RT, bp);
  const int32_t ah = Db_raw_get(octl_rtc_ah_num, bp);
  t.add("Name: %-11.11s   address: %02d   AH: %02d\n\n", name, Node_address(PT_RT, bp), ah);
}

// Labels are cut and padded to 15 characters so that the values line up. The number is i + 1,
// padded with a zero or a blank as two_digits says.
void Lines(text_out& t, const uint8_t* rec, const struct_def* sd, const node_line* l, int n,
           bool two_digits) {
  for (int i = 0; i < n; ++i) {
    char v[64];
    Value_text(v, sizeof v, rec, sd, l[i].field, l[i].show);
    t.add(two_digits ? "%02d: %-15.15s%s\n" : "%2d: %-15.15s%s\n", i + 1, l[i].label, v);
  }
}

// The common body of the second and third rooftop views. The descriptor must be the one of pnum's
// record, because the field numbers in the lines count within it.
void Rtc_list_view(int32_t bp, int32_t pnum, const struct_def* sd, const node_line* l, int n) {
  if (!Db_usable()) return;
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  uint8_t rec[64];
  Read_record(rec, sizeof rec, pnum, bp);
  Rtc_name_line(t, bp);
  Lines(t, rec, sd, l, n, false);
}

void Node_head(text_out& t, int32_t bp, point_type type, const char* name) {
  t.add("Node Address: %03d\n", Node_address(type, bp));
  t.add("Node Type:    %s\n\n", name);
}

}  // namespace

// Builds a two-column page row by row, with item i on the left and item i + 16 on the right.
void Rtc_value_view(int32_t, int32_t bp, int32_t) {
  if (!Db_usable()) return;
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  uint8_t rec[64];
  Read_record(rec, sizeof rec, octl_rtc_current_value, bp);
  Rtc_name_line(t, bp);
  for (int i = 0; i < 16; ++i) {
    char v[64];
    // The same buffer serves both columns, so the left value has to be added to the text before
    // the right one is formatted.
    Value_text(v, sizeof v, rec, &sd_octl_rtc_current_value, i + 1, rtc_items[i].show);
    t.add("%2d:%-9.9s=%s", i + 1, rtc_items[i].label, v);
    const int j = i + 16;
    // 29 items do not fill two columns of 16: rows 0..12 have a right-hand partner (12 pairs with
    // 28), rows 13..15 show the left item only.
    if (j < 29) {
      Value_text(v, sizeof v, rec, &sd_octl_rtc_current_value, j + 1, rtc_items[j].show);
      t.add("  %2d:%-9.9s=%s", j + 1, rtc_items[j].label, v);
    }
    t.add("\n");
  }
}

void Rtc_value2_view(int32_t, int32_t bp, int32_t) {
  Rtc_list_view(bp, octl_rtc_current_value2, &sd_octl_rtc_current_value2, rtc2_lines,
                static_cast<int>(std::size(rtc2_lines)));
}

void Rtc_value3_view(int32_t, int32_t bp, int32_t) {
  Rtc_list_view(bp, octl_rtc_current_value3, &sd_octl_rtc_current_value3, rtc3_lines,
                static_cast<int>(std::size(rtc3_lines)));
}

// The node's own type decides which record is read and which lines are shown. Parameter,
// descriptor and line table must be changed together in each branch.
void Case_node_view(int32_t, int32_t bp, int32_t) {
  if (!Db_usable()) return;
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  uint8_t rec[64];
  const point_type type = Pt_of_row(Node_type(bp));
  if (type == PT_ZMX) {
    Node_head(t, bp, type, "Mirex ZMX");
    Read_record(rec, sizeof rec, octl_zmx_current_value, bp);
    Lines(t, rec, &sd_octl_zmx_current_value, zmx_lines, static_cast<int>(std::size(zmx_lines)),
          true);
  } else if (type == PT_DM) {
    Node_head(t, bp, type, "Rozeva Ziduri");
    Read_record(rec, sizeof rec, octl_dm_current_value, bp);
    Lines(t, rec, &sd_octl_dm_current_value, dm_lines, static_cast<int>(std::size(dm_lines)), true);
  } else {
    // Types past PT_GN are not looked up as an address and print 000.
    t.add("Node Address: %03d\n", type <= PT_GN ? Node_address(type, bp) : 0);
    t.add("Node Type:    Error\n\n");
  }
}

// Expects the row of a degree master: unlike Case_node_view it does not look up the node type, and
// it resolves the address as PT_DM.
void Dm_update_view(int32_t, int32_t bp, int32_t) {
  if (!Db_usable()) return;
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  uint8_t rec[64];
  Node_head(t, bp, PT_DM, "Rozeva Ziduri");
  Read_record(rec, sizeof rec, octl_dm_update_value, bp);
  Lines(t, rec, &sd_octl_dm_update_value, dm_update_lines,
        static_cast<int>(std::size(dm_update_lines)), true);
}
