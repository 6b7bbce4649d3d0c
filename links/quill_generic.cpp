// Generic devices and set-point writes over the request server: item values
// of generic devices (see quill_generic.h), two set points with their limits
// (25), set-point writes (26), a device's main switch (41) and the values of
// a pack node (42).
#include "links/quill_generic.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_switch.h"
#include "Mmi/get/node_grid.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_queries.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "links/quill_io.h"
#include "links/quill_points.h"
#include "links/quill_session.h"
#include "platform/log.h"
#include "slib/point_types.h"
#include "slib/router.h"

namespace {

constexpr int HVAC_STAGES = 6;
constexpr int TEXT = 96;
// These numbers stand in a request where a parameter number would, and mean a set point found
// through a device's description. Each SP2 is one above its SP1, which lets the read loop add its
// index to the first.
constexpr int CIRCUIT_SP1 = 20000, CIRCUIT_SP2 = 20001, PACK_SP1 = 20002, PACK_SP2 = 20003;
constexpr uint8_t FAILED = 0xFF;

// What an item gives.
enum role_kind : uint8_t { R_NONE, R_WORD, R_MAIN, R_CASE, R_MIN, R_MAX };
enum case_list : uint8_t { L_STATUS, L_TEMP, L_CUTOUT, L_CUTIN };
// The kind decides how to read the rest: R_WORD uses at alone, R_CASE uses at as the list and
// entry as the case, and the two limit kinds use entry as an item number that has to be resolved
// again.
struct role {
  uint8_t kind;
  uint8_t at;     // word of the shared designations, or case list
  uint8_t entry;  // case 0..3; for limits the item whose parameter is meant
};

role Controller_role(int item) {
  // Items map to words out of order: item 3 reads word 6 and item 7 word 4. The -1 leaves item 6
  // without a role.
  static const int8_t word_of[10] = {1, 2, 3, 6, 0, 5, -1, 4, 9, 10};
  if (item >= 0 && item <= 9 && word_of[item] >= 0)
    return {R_WORD, static_cast<uint8_t>(word_of[item]), 0};
  if (item == 99) return {R_MAIN, 0, 0};
  // Even items are lower limits and odd ones upper: 10 and 11 belong to the set point of item 8,
  // 12 and 13 to item 9.
  if (item >= 10 && item <= 13)
    return {static_cast<uint8_t>(item % 2 == 0 ? R_MIN : R_MAX), 0,
            static_cast<uint8_t>(item < 12 ? 8 : 9)};
  return {R_NONE, 0, 0};
}

role Case_role(int item) {
  if (item == 19) return {R_MAIN, 0, 0};
  if (item == 20) return {R_WORD, 1, 0};
  if (item >= 21 && item <= 24) return {R_CASE, L_STATUS, static_cast<uint8_t>(item - 21)};
  if (item >= 25 && item <= 28) return {R_CASE, L_TEMP, static_cast<uint8_t>(item - 25)};
  // Two groups of twelve from 40: set points of cases 1..4, lower limits, upper limits.
  if (item >= 40 && item <= 63) {
    // Item 57 is 17 past 40: group 1, position 5. That makes it the lower limit of the set point
    // at 40 + 12 + 1 = 53, the cut-in of the second case.
    const int group = (item - 40) / 12, pos = (item - 40) % 12;
    const uint8_t list = group == 0 ? L_CUTOUT : L_CUTIN;
    const int first = 40 + group * 12 + pos % 4;  // the set point's own item
    if (pos < 4) return {R_CASE, list, static_cast<uint8_t>(pos)};
    return {static_cast<uint8_t>(pos < 8 ? R_MIN : R_MAX), 0, static_cast<uint8_t>(first)};
  }
  return {R_NONE, 0, 0};
}

int Category_word(int slot, int word) {
  return Db_getval(octl_generic_category, slot + 1, word + 1);
}
// This bit chooses between the two item numberings, so the same item number can mean different
// things on two devices.
bool Is_controller(int slot) { return (Category_word(slot, 0) >> 1) & 1; }

int Case_parm(const device_designations& g, int list, int e) {
  switch (list) {
    case L_STATUS: return g.reg_status_parm[e];
    case L_TEMP: return g.case_temp_parm[e];
    case L_CUTOUT: return g.case_cutout_parm[e];
    default: return g.case_cutin_parm[e];
  }
}

// The parameter of a role that names one; 0 none.
int Role_parm(int slot, const role& r) {
  // The slot must already be checked, as it indexes the table directly. Limits give 0 here: they
  // name another item, which Quill_gn_value resolves first.
  const device_desc_slot& s = device_slots[slot];
  switch (r.kind) {
    case R_WORD: return Designation_word(s.designations, r.at);
    case R_MAIN: return s.main_switch_parm;
    case R_CASE: return Case_parm(s.designations, r.at, r.entry & 3);
    default: return 0;
  }
}

role Role_of(int slot, int item) {
  return Is_controller(slot) ? Controller_role(item) : Case_role(item);
}

// The test for zero comes first because strchr also finds the terminator, so a zero letter would
// otherwise count as numeric.
bool Numeric_letter(char c) { return c && strchr("CDFILSW", c) != nullptr; }

int32_t Parm_value(int slot, int k, int p) {
  // p is one-based and must have been checked by the caller. Letters other than 'B' and the
  // numeric ones give 0 and not the stored number.
  const char letter = device_slots[slot].param_type[p - 1];
  const int32_t v = Db_getval(octl_generic_value, k, p);
  if (letter == 'B') return v ? 1 : 0;
  return Numeric_letter(letter) ? v : 0;
}

// The result is a case number from 1 to 4, and any code but these three means the first. Added to
// 39 it gives the cut-out items 40 to 43, added to 51 the cut-in items 52 to 55.
int Selector(int b) { return b == 26 ? 2 : b == 27 ? 3 : b == 28 ? 4 : 1; }

// High byte first: 4E 20 makes 20000. The result is not negative, so callers that expect a signed
// value cast it to 16 bits.
int Be16(const quill_req& req, int at) { return req.At(at) << 8 | req.At(at + 1); }

void Put16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// The node of an address parameter's element, 0 none.
int Node_at(int32_t pnum, int i1, int i2, int i3) {
  bp_addr a{};
  // A pack's address has a single index, so i2 and i3 are ignored for it.
  if (pnum == rfgn_pack) {
    if (Db_getbpaddr(&a, pnum, i1) != DB_AOK) return 0;
  } else if (Db_getbpaddr(&a, pnum, i1, i2, i3) != DB_AOK) {
    return 0;
  }
  return a.bpidx;
}

// The device's name for the audit: the description for the circuit's case,
// else the node's name.
void Device_name(char* out, size_t size, int k, int which) {
  char t[TEXT] = "";
  if (which >= 1 && which <= 10) Db_gets(t, octl_description, k, which);
  if (!t[0]) Db_gets(t, octl_name, IDX_BPINDEX, k);
  snprintf(out, size, "%s", t);
}

void Display_temp(char* out, size_t size, int32_t tenths) {
  const bool celsius = Db_getval(syst_mmiunits_temp) == UNIT_DEGC;
  // The stored value is tenths of a degree Fahrenheit and is converted for the text alone: 320
  // reads "32.0F" on a unit not set to Celsius.
  const float v = static_cast<float>(tenths) / 10.0f;
  snprintf(out, size, "%.1f%s", static_cast<double>(celsius ? Temp_to_display(v) : v),
           celsius ? "C" : "F");
}

// A set point of a generic device written for the PC: checked against its
// limits, stored, sent, then audited. The result byte.
uint8_t Write_gn_setpoint(int k, int p, int lo_item, int hi_item, int32_t value,
                          const char* role_text, int name_which) {
  const int slot = Quill_gn_slot(k);
  if (slot < 0) return FAILED;
  if (p < 1 || p > DEV_PARMS) return 0;  // the description names no such set point
  // Limits come from the device description through their own items, so the caller must pass the
  // pair that belongs to p. Both ends are allowed values.
  const int32_t lo = static_cast<int32_t>(Quill_gn_value(k, lo_item));
  const int32_t hi = static_cast<int32_t>(Quill_gn_value(k, hi_item));
  if (value < lo || value > hi) return FAILED;
  // Read before the put, or the audit line would show the new value on both sides. The device is
  // sent the value only after the database took it, and takes node and parameter counted from
  // zero.
  const int32_t old = Db_getval(octl_generic_value, k, p);
  if (Gl_putval(value, octl_generic_value, k, p) != DB_AOK) return FAILED;
  Write_gn_parameter_p2(k - 1, p - 1, slot, value);
  char name[TEXT], first[TEXT + 32], from[32], to[32], second[TEXT];
  Device_name(name, sizeof name, k, name_which);
  snprintf(first, sizeof first, "%s %s", name, role_text);
  Display_temp(from, sizeof from, old);
  Display_temp(to, sizeof to, value);
  snprintf(second, sizeof second, "Quill set from %s to %s", from, to);
  Quill_audit(first, second);
  return 0;
}

// Whether the indices lie inside the parameter's dimensions.
bool Indices_fit(int32_t pnum, int i1, int i2, int i3) {
  // Query 11 gives the number of dimensions and 12 the size of one. An unknown parameter has a
  // negative number and is refused; one without dimensions passes with whatever indices are given.
  const int n = Db_parm_info(11, pnum);
  const int ix[3] = {i1, i2, i3};
  for (int d = 0; d < n && d < 3; ++d)
    if (ix[d] < 1 || ix[d] > Db_parm_info(12, pnum, d + 1)) return false;
  return n >= 0;
}

// The extra hundredth points away from zero, so going back to tenths gives the same number whether
// it is cut or rounded: 33 becomes 3.31 and -33 becomes -3.31.
float Tenths_float(int32_t v) { return static_cast<float>(v) / 10.0f + (v >= 0 ? 0.01f : -0.01f); }

// The name of the case sensor (or, without one, the circuit) of a target.
void Sensor_name(char* out, size_t size, int g, int c, int s) {
  out[0] = 0;
  bp_addr a{};
  // A sensor number outside 1..15, an unassigned sensor and a sensor with an empty name all leave
  // out empty, and the circuit's name is used.
  if (s >= 1 && s <= 15 && Db_getbpaddr(&a, rfct_case_temp, g, c, s) == DB_AOK && a.bpidx) {
    char t[TEXT] = "";
    Db_gets(t, anlg_name, IDX_BPINDEX, a.bpidx);
    snprintf(out, size, "%s", t);
  }
  if (!out[0]) Circuit_name_text(out, size, g, c);
}

// A tenths parameter of the PC's: refused when it is the present value,
// stored with a global put, audited when stored. The put's result code.
uint8_t Write_tenths(int32_t pnum, int i1, int i2, int32_t value, const char* first) {
  // The indices are checked before the raw read below uses them. The value is compared in the
  // stored tenths, so writing the present value again answers FAILED and leaves no audit line.
  if (!Indices_fit(pnum, i1, i2, 1)) return FAILED;
  if (Db_raw_get(pnum, i1, i2) == value) return FAILED;
  const int r = Gl_putfval(Tenths_float(value), pnum, i1, i2);
  if (r == DB_AOK) {
    char second[TEXT];
    snprintf(second, sizeof second, "Quill set to %.1f", static_cast<double>(value) / 10.0);
    Quill_audit(first, second);
  }
  return static_cast<uint8_t>(r);
}

// The HVAC cooling target of unit u, stage s: the stages above the first
// keep their spacing after a change of the first.
uint8_t Write_cool_target(int u, int s, int32_t value) {
  if (!Indices_fit(hvcl_target, u, s, 1)) return FAILED;
  // The spacing is taken before the first stage changes. With stages 1 and 2 at 740 and 760 the
  // step is 20, and a new first target of 720 puts stage 2 at 740 and stage 6 at 820.
  const int32_t step = Db_raw_get(hvcl_target, u, 2) - Db_raw_get(hvcl_target, u, 1);
  char name[TEXT] = "", first[TEXT + 16];
  Db_gets(name, hvac_unit_name, u);
  snprintf(first, sizeof first, "%s %s", name, Quill_phrase(FPH_Target));
  const uint8_t r = Write_tenths(hvcl_target, u, s, value, first);
  // When the first put is refused, the other stages stay as they were. The answer byte reports
  // that put and not the ones that follow.
  if (r != DB_AOK) return r;
  for (int st = 2; st <= HVAC_STAGES; ++st)
    Gl_putfval(Tenths_float(value + (st - 1) * step), hvcl_target, u, st);
  return r;
}

}  // namespace

// The database keeps the slot one-based with 0 for none, while the table is zero-based, hence the
// subtraction. -1 covers a bad node, no description and one that isn't loaded, so a result of 0 or
// more can index device_slots.
int Quill_gn_slot(int k) {
  if (k < 1 || k > DIM_OCTL) return -1;
  const int s = Db_getval(octl_generic_file_idx, k);
  if (s < 1 || s > DEV_SLOTS || !device_slots[s - 1].loaded) return -1;
  return s - 1;
}

int Quill_gn_parm(int k, int item) {
  const int slot = Quill_gn_slot(k);
  if (slot < 0) return 0;
  const int p = Role_parm(slot, Role_of(slot, item));
  // Limits and items without a role come out as 0, so a caller can take a nonzero result as a
  // parameter that can be read and written.
  return p >= 1 && p <= DEV_PARMS ? p : 0;
}

uint32_t Quill_gn_value(int k, int item) {
  // Failures come back as small numbers in place of a value: 0 no node, 1 no description, 2 or 3
  // an unknown item, 4 no parameter. They look like real readings, so code that must be sure
  // checks Quill_gn_slot and Quill_gn_parm first, as the set-point write does.
  if (k == 0) return 0;
  const int slot = Quill_gn_slot(k);
  if (slot < 0) return 1;
  // Item 100 packs two category bits: bit 1 of the first word goes to bit 0, and bit 0 of the
  // second word to bit 1. With both set the value is 3.
  if (item == 100)
    return static_cast<uint32_t>(((Category_word(slot, 0) >> 1) & 1) |
                                 ((Category_word(slot, 1) & 1) << 1));
  const role r = Role_of(slot, item);
  if (r.kind == R_NONE) return Is_controller(slot) ? 2 : 3;
  if (r.kind == R_MIN || r.kind == R_MAX) {
    // A limit takes two steps: entry names the set point's item, and that item's parameter selects
    // the limit in the description.
    const int p = Role_parm(slot, Role_of(slot, r.entry));
    if (p < 1 || p > DEV_PARMS) return 4;
    const device_desc_slot& s = device_slots[slot];
    return static_cast<uint32_t>(r.kind == R_MIN ? s.param_min[p - 1] : s.param_max[p - 1]);
  }
  const int p = Role_parm(slot, r);
  if (p < 1 || p > DEV_PARMS) return 4;
  return static_cast<uint32_t>(Parm_value(slot, k, p));
}

float Quill_gn_temperature(int slot, int k, int selector, int p, int offset_parm, bool celsius) {
  if (slot < 0 || slot >= DEV_SLOTS || p < 1 || p > DEV_PARMS) return 0;
  const device_desc_slot& s = device_slots[slot];
  auto scaled = [&](int parm, int32_t v) {
    // Letter 'W' marks whole numbers and the rest are tenths, so the value and the set point are
    // scaled apart before they are added.
    const bool whole = parm >= 1 && parm <= DEV_PARMS && s.param_type[parm - 1] == 'W';
    return static_cast<float>(v) / (whole ? 1.0f : 10.0f);
  };
  float v = scaled(p, Db_raw_get(octl_generic_value, k, p));
  // With a nonzero alarm_set_type the parameter is relative to the set point of the selected case:
  // 50 tenths on a set point of 300 gives 35.0. Celsius is worked out from the sum, since the 32
  // degree shift would be wrong for an offset.
  if (s.designations.alarm_set_type != 0)
    v += scaled(offset_parm, static_cast<int32_t>(Quill_gn_value(k, selector + 39)));
  return celsius ? (v - 32.0f) * 5.0f / 9.0f : v;
}

int Quill_gn_defrost_flag(const bp_addr& point, int item) {
  constexpr int DEFROST = 2, MLC_CODES = 6, MLC_DEFROST = 2, MAX_STATE = 100;
  const int k = point.bpidx, slot = Quill_gn_slot(k);
  if (slot < 0 || item < 21 || item > 28) return 0;
  if (!(Category_word(slot, 0) & 1)) return 0;  // not a case controller's description
  bp_addr a{};
  if (!Db_bp_from_bpidx(&a, PT_GN, k) ||
      Db_getval(dbsy_node_status, Pt_row(PT_GN) + 1, a.node) != 1)
    return 0;
  const device_desc_slot& s = device_slots[slot];
  // Items 21..24 and 25..28 both lead to the same four cases: item 26 gives (26 - 21) % 4 = 1, the
  // second case.
  const int p = s.designations.reg_status_parm[(item - 21) % 4];
  if (p < 1 || p > DEV_PARMS) return 0;
  const int32_t v = Db_getval(octl_generic_value, k, p);
  const int list = s.param_list[p - 1];
  if (v < 0 || v > MAX_STATE || list < 1 || list > DEV_LISTS) return 0;
  const dev_text_list& l = s.text_list[list - 1];
  // The list's positions share the codes' bytes of the designations.
  const int n = l.count < int{DEV_LIST_ITEMS} ? l.count : int{DEV_LIST_ITEMS};
  // The value is looked up in the description's state list, and its position, not the value, picks
  // the code byte. A match at position 2 reads shared[8]. The first match decides, and the second
  // bound keeps the index inside the shared bytes.
  for (int i = 0; i < n && MLC_CODES + i < int{sizeof s.designations.shared}; ++i)
    if (l.value[i] == v) return s.designations.shared[MLC_CODES + i] == MLC_DEFROST ? DEFROST : 0;
  return 0;
}

char* Quill_gn_text(char* out, size_t size, int k, int column) {
  if (!out || size == 0) return out;
  if (k == 0) {
    snprintf(out, size, "%s", "?");
    return out;
  }
  const int slot = Quill_gn_slot(k);
  if (slot < 0) {
    snprintf(out, size, "%s", "??");
    return out;
  }
  // Only the state columns have a text here. Another column leaves p at 0, so the formatter gets
  // -1 for the parameter.
  const bool column_known = Is_controller(slot) ? column == 5 : column >= 21 && column <= 24;
  const int p = column_known ? Quill_gn_parm(k, column) : 0;
  return Format_node_grid_value(out, size, k, p - 1);
}

int Quill_setpoints(uint8_t* packet, const quill_req& req) {
  constexpr int ANSWER = 25;
  if (req.Length() != 19 || req.At(8) != this_unit_addr) return 0;
  const int sel = Selector(req.At(10));
  for (int spec = 0; spec < 2; ++spec) {
    // A set point takes 11 bytes: number and three indices in the first five, then room for value,
    // lower and upper limit. The answer is written into the request's own layout at 16 and 27.
    const int at = 11 + spec * 11;
    const int pnum = Be16(req, at), i1 = req.At(at + 2), i2 = req.At(at + 3), i3 = req.At(at + 4);
    int v[3];
    if (pnum == CIRCUIT_SP1 + spec) {
      const int k = Node_at(rfgn_addr, i1, i2, i3);
      // For the second case, sel = 2, the first set point reads items 41, 45 and 49 and the second
      // 53, 57 and 61: value, lower limit, upper limit.
      for (int j = 0; j < 3; ++j)
        v[j] = static_cast<int>(Quill_gn_value(k, sel + (spec ? 51 + 4 * j : 39 + 4 * j)));
    } else if (pnum == PACK_SP1 + spec) {
      const int k = Node_at(rfgn_pack, i1, 0, 0);
      static const int items[2][3] = {{8, 10, 11}, {9, 12, 13}};
      for (int j = 0; j < 3; ++j) v[j] = static_cast<int>(Quill_gn_value(k, items[spec][j]));
    } else if (Db_is_secret(Db_pidx(pnum))) {
      // Secrets never leave the unit.
      Pc_printf("Quill: sub-code 25: parameter %d is a secret, answered 0\n", pnum);
      v[0] = v[1] = v[2] = 0;
    } else if (Db_is_guarded(Db_pidx(pnum)) && quill_session_state.quill_who.level != 0) {
      Pc_printf("Quill: sub-code 25: parameter %d needs level 0 (level %d), answered 0\n", pnum,
                quill_session_state.quill_who.level);
      v[0] = v[1] = v[2] = 0;
    } else {
      // An unknown parameter has no limits to ask for, so both are answered as 0.
      const bool known = Db_parm_info(11, pnum) >= 0;
      v[0] = Db_raw_get(pnum, i1, i2, i3);
      v[1] = known ? Db_parm_info(1, pnum) : 0;
      v[2] = known ? Db_parm_info(2, pnum) : 0;
    }
    for (int j = 0; j < 3; ++j) Put16(packet + at + 5 + 2 * j, v[j]);
  }
  return ANSWER;
}

int Quill_setpoint_write(uint8_t* packet, const quill_req& req) {
  const int len = req.Length();
  if ((len != 20 && len != 13) || req.At(8) != this_unit_addr) return 0;
  const int sel = Selector(req.At(10));
  const auto value_at = [&](int at) { return static_cast<int16_t>(Be16(req, at)); };
  const int p1 = Be16(req, 13), a = req.At(15), b = req.At(16), c = req.At(17);
  const int32_t v1 = value_at(18);
  // Length 20 carries two set points and 13 just one. Both results start as FAILED, so a number
  // that no branch knows is reported as refused.
  bool second = len == 20;
  uint8_t r1 = FAILED;
  char name[TEXT], first[TEXT + 16];
  if (p1 == PACK_SP1 || p1 == PACK_SP2) {
    const int k = Node_at(rfgn_pack, a, 0, 0);
    const int item = p1 == PACK_SP1 ? 8 : 9;
    // Item 8 takes its limits from 10 and 11, item 9 from 12 and 13, which is why the distance
    // differs by one.
    r1 = Write_gn_setpoint(k, Quill_gn_parm(k, item), item + (item == 8 ? 2 : 3),
                           item + (item == 8 ? 3 : 4), v1, "Setpoint", sel);
    second = false;
  } else if (p1 == CIRCUIT_SP1) {
    const int k = Node_at(rfgn_addr, a, b, c);
    r1 = Write_gn_setpoint(k, Quill_gn_parm(k, sel + 39), sel + 43, sel + 47, v1, "Cutout", c);
  } else if (p1 == rfct_target_temp) {
    Sensor_name(name, sizeof name, a, b, c);
    snprintf(first, sizeof first, "%s %s", name, Quill_phrase(FPH_Target));
    r1 = Write_tenths(rfct_target_temp, a, b, v1, first);
  } else if (p1 == hvcl_target) {
    r1 = Write_cool_target(a, b, v1);
    second = false;
  }
  // Byte 20 lies between the first value and the second set point's number at 21, so the result
  // overwrites neither.
  packet[20] = r1;
  if (len != 20) return 21;
  uint8_t r2 = FAILED;
  if (second) {
    const int p2 = Be16(req, 21), d = req.At(23), e = req.At(24), f = req.At(25);
    const int32_t v2 = value_at(26);
    if (p2 == rfct_temp_range) {
      Sensor_name(name, sizeof name, d, e, f);
      snprintf(first, sizeof first, "%s Range", name);
      r2 = Write_tenths(rfct_temp_range, d, e, v2, first);
    } else if (p2 == CIRCUIT_SP2) {
      const int k = Node_at(rfgn_addr, d, e, f);
      r2 = Write_gn_setpoint(k, Quill_gn_parm(k, sel + 51), sel + 55, sel + 59, v2, "Cutin", f);
    }
  }
  packet[28] = r2;
  return 29;
}

int Quill_main_switch(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 10 || req.At(8) != this_unit_addr) return 0;
  const int32_t pnum = req.At(13) == 0 ? rfgn_addr : rfgn_pack;
  const int i1 = req.At(14), i2 = req.At(15), i3 = req.At(16), state = req.At(17);
  const int k = Node_at(pnum, i1, i2, i3);
  bp_addr a{};
  // The switch is set only for a node with a valid address. Without one, or without a loaded
  // description, there is no answer.
  if (!k || !Db_bp_from_bpidx(&a, PT_GN, k) || a.node == 0) return 0;
  const int slot = Quill_gn_slot(k);
  if (slot < 0) return 0;
  bool changed = false;
  packet[18] = static_cast<uint8_t>(Set_gn_main_switch(slot, pnum, i1, i2, i3, state, 0, &changed));
  // Asking for the state already in force is answered but not audited.
  if (changed) {
    char name[TEXT] = "", first[TEXT + 32], second[TEXT];
    Db_gets(name, octl_name, IDX_BPINDEX, k);
    snprintf(first, sizeof first, "%s %s", name, Quill_phrase(FPH_Main_Switch));
    snprintf(second, sizeof second, "Quill set to %s",
             Quill_phrase(state ? FPH_Auto : FPH_Manual_Off));
    Quill_audit(first, second);
  }
  return 11;
}

int Quill_pack_values(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 7 || req.At(10) != this_unit_addr) return 0;
  bp_addr a{};
  if (!Quill_point_from_request(req.p + 11, &a) || a.ptype != PT_GN) return 0;
  const int k = a.bpidx;
  int pack = 0;
  // Finds the pack from its node by trying the groups in order; the first match ends the search. A
  // node that serves no pack gets no answer.
  for (int g = 1; g <= DIM_SG && !pack; ++g)
    if (Node_at(rfgn_pack, g, 0, 0) == k) pack = g;
  if (!pack) return 0;
  // One pack per node while the descriptions name no count of their own.
  packet[9] = Quill_gn_slot(k) >= 0 ? 1 : 0;
  quill_out out = Quill_out_at(packet, 15);
  out.Byte(k);
  out.Byte(Point_alarm_state(a, 5, true));
  out.Byte(pack);
  // The word items are cut to 16 bits, so a negative value goes out in two's complement. On a
  // failed item the small failure codes of Quill_gn_value are sent as they are.
  for (int item : {0, 1, 2, 7}) out.Word(static_cast<int>(Quill_gn_value(k, item) & 0xFFFF));
  out.Byte(static_cast<int>(Quill_gn_value(k, 3)));
  out.Byte(static_cast<int>(Quill_gn_value(k, 4)));
  for (int v : {78, 34, 78, 35}) out.Byte(v);
  char text[TEXT];
  Quill_gn_text(text, sizeof text, k, 5);
  // The state text comes last, so its length doesn't move the fixed fields before it. If it
  // doesn't fit, the whole answer is dropped.
  if (!out.Text(text)) return 0;
  return out.pos + 1;
}
