/*
 * Answers whether something is in alarm by scanning the alarm log, without changing it.
 * Point_alarm_state puts each active row to Row_names_point, which interprets the row's arguments
 * according to its alarm type, and the first decisive row ends the scan. The meter and lighting
 * questions match on class and arguments instead, and Alarm_is_active looks for one exact type and
 * argument set, walking back from the newest row.
 */
#include "alarms/alarm_queries.h"

#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "devices/device_slot.h"
#include "slib/point_types.h"

namespace {

bool Active(int p) { return Db_getval(alog_status, p) == 1; }

// Whether the device list of a generic node holds the alarm at position pos
// (1..150) of the node's device alarm list.
bool In_device_list(int node, int pos, int selector) {
  const int slot = Db_getval(octl_generic_file_idx, node);
  // Slots are one-based in the database; a node without a valid slot counts as not listing the
  // alarm.
  if (slot < 1 || slot > DEV_SLOTS) return false;
  const device_desc_slot& s = device_slots[slot - 1];
  const dev_u16_list30* list = &s.quill_alarm_list;
  if (Db_getval(octl_generic_category, slot, 1) & 1) {
    // Case controllers: selectors 21..24 and 25..28 pick lists 1..4.
    const int k = selector >= 21 && selector <= 28 ? (selector - 21) % 4 : 0;
    list = &s.designations.case_alarm_list[k];
  }
  const int code = Db_getval(octl_generic_alarm_list, node, pos);
  for (int i = 0; i < list->count && i < DEV_QUILL_LIST; ++i)
    if (list->v[i] == code) return true;
  return false;
}

// END_SEARCH stops the whole scan with the answer "no alarm", whereas NO_MATCH goes on to the next
// row.
enum match { NO_MATCH, MATCH, END_SEARCH };

// Whether active log row p names the point.
match Row_names_point(int p, const bp_addr& pt, int selector, bool device_lists) {
  // The order of the tests matters: the check kind and the group are looked at before the fixed
  // alarm types, and only what is left is treated as a configured alarm, whose point comes from
  // its configuration row.
  const int t = Db_getval(alog_lookup, p);
  const alarm_type* at = Alarm_type_of(t);
  if (!at) return NO_MATCH;
  const int a1 = Db_getval(alog_arg1, p), a2 = Db_getval(alog_arg2, p);
  if (at->check == 13) return pt.ptype == PT_ZMX && pt.bpidx == a1 ? MATCH : NO_MATCH;
  if (Pt_of_row(at->group) == PT_GN) {
    // For type 246 the first argument is not the node itself but an index through which the node
    // is read.
    const int node = t == 246 ? Db_getval(rfgn_pack, a1) : a1;
    if (pt.ptype != PT_GN || pt.bpidx != node) return NO_MATCH;
    // The node's first active row decides: if its alarm is not in the list, later rows of the same
    // node are not looked at.
    if (device_lists && selector >= 0 && !In_device_list(node, a2, selector)) return END_SEARCH;
    return MATCH;
  }
  switch (at->group) {
    case 7:
    case 9:
    case 10:
    case 11:
    case 13: return pt.ptype == Pt_of_row(at->group) && pt.bpidx == a1 ? MATCH : NO_MATCH;
    default: break;
  }
  if (at->status) {
    // Fixed alarms name their point only for these types.
    bool m = false;
    switch (t) {
      case 71: m = pt.ptype == PT_SI && pt.bpidx == a1; break;
      // Here the first argument is one-based, hence a1 - 1, and the point must lie on board 0 of
      // the node.
      case 69: m = pt.ptype == Pt_of_row(a1 - 1) && pt.node == a2 && pt.board == 0; break;
      case 166: m = pt.node == a1 && pt.board == a2; break;
      case 183: m = Db_pt_class(pt.ptype) == a1 - 1 && pt.bpidx == a2; break;
      case 184: m = pt.node == 0 && pt.board == 0 && pt.point == a1; break;
      default: break;
    }
    return m ? MATCH : NO_MATCH;
  }
  const int r = Db_getval(alog_config_index, p);
  // The stored index is zero-based while database rows start at 1, hence r + 1 below; an index
  // outside the table names no point.
  if (r < 0 || r >= NUM_ALARM_ROWS) return NO_MATCH;
  return pt.ptype == Pt_of_row(Db_getval(acfg_node_type, r + 1)) &&
                 pt.bpidx == Db_getval(acfg_bpindex, r + 1)
             ? MATCH
             : NO_MATCH;
}

// An active row of class klass with alog_arg1 = a1 (and alog_arg2 = a2 when
// a2 is not negative).
bool Active_class_row(int klass, int a1, int a2 = -1) {
  for (int p = 1; p <= DIM_ALRMS; ++p)
    if (Active(p) && Db_getval(alog_class, p) == klass && Db_getval(alog_arg1, p) == a1 &&
        (a2 < 0 || Db_getval(alog_arg2, p) == a2))
      return true;
  return false;
}

}  // namespace

bool Alarm_is_active(int t, int i1, int i2, int i3) {
  const int count = Db_getval(alog_count);
  // Goes back over the last count rows and wraps below 1: cursor 3 with a count of 5 visits rows
  // 3, 2, 1, 100 and 99.
  int p = Db_getval(alog_cursor);  // one-based row before the cursor
  for (int k = 0; k < count && k < DIM_ALRMS; ++k) {
    if (p < 1) p = DIM_ALRMS;
    if (Active(p) && Db_getval(alog_lookup, p) == t && Db_getval(alog_arg1, p) == i1 &&
        Db_getval(alog_arg2, p) == i2 && Db_getval(alog_arg3, p) == i3)
      return true;
    --p;
  }
  return false;
}

int Point_alarm_state(const bp_addr& point, int list_selector, bool device_lists) {
  for (int p = 1; p <= DIM_ALRMS; ++p) {
    if (!Active(p)) continue;
    switch (Row_names_point(p, point, list_selector, device_lists)) {
      case END_SEARCH: return 0;
      // A later unacknowledged row for the same point does not change a 5 found here.
      case MATCH: return Db_getval(alog_acknowledge, p) != 0 ? 5 : 1;
      case NO_MATCH: break;
    }
  }
  return 0;
}

bool Lighting_zone_alarm_active(int zone) { return Active_class_row(24, zone); }

bool Meter_alarm_active(int m) {
  // A class 27 row for the meter is enough. Otherwise a fixed alarm of class 12 counts if it names
  // the meter's node, with a first argument of 17 for a generic meter and 7 for others; a meter
  // whose address cannot be read is reported as not in alarm.
  if (Active_class_row(27, m)) return true;
  const bool generic = Db_getval(emon_is_an_emon, m) == 5;
  bp_addr a{};
  if (Db_getbpaddr(&a, generic ? emgn_addr : emon_addr, m) != DB_AOK) return false;
  for (int p = 1; p <= DIM_ALRMS; ++p) {
    if (!Active(p) || Db_getval(alog_class, p) != 12) continue;
    const alarm_type* at = Alarm_type_of(Db_getval(alog_lookup, p));
    if (at && at->status && Db_getval(alog_arg1, p) == (generic ? 17 : 7) &&
        Db_getval(alog_arg2, p) == a.node)
      return true;
  }
  return false;
}
