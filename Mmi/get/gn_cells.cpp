// The cells shared by the evaporator, pack and generic-device grids.
#include "Mmi/get/gn_cells.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/shared/gn_sections.h"
#include "Mmi/text/list_phrases.h"
#include "alarms/alarm_queries.h"
#include "slib/phrase.h"

namespace {

// Turns one value of a generic device into the text, units and edit token of a grid cell, and
// answers what the grids ask about rows, circuits and alarms. A raw value is read by node and
// 1-based parameter, matched to its description by slot and 0-based parameter, converted to the
// configured units and left in edit_state.fld_val_buf. The next cell overwrites that buffer, so a
// caller has to use or copy the returned text first. The row, address and alarm lookups work from
// the database maps and screen_state instead.
constexpr float NAN_LIMIT = -2147483.0f;
// A fixed-type device whose temperature parameters 4..7 read 100 or 212 when
// the function is off.
constexpr const char* OFF_MARK_DEVICE = "KRT470-918";

bool Temp_c() { return Db_getval(syst_mmiunits_temp) == UNIT_DEGC; }
bool Pres_bar() { return Db_getval(syst_mmiunits_pres) == UNIT_BAR; }

// A whole-number value in display units: converted as tenths, then rounded
// back to whole units half away from zero.
int32_t Whole_to_display(int32_t v, int unit) {
  // Working in tenths keeps the fraction until the rounding below: a converted 24 gives 29 / 10 =
  // 2, and -25 gives -30 / 10 = -3. Kinds outside the three pairs return v unchanged.
  int32_t x = v * 10;
  if ((unit == 3 || unit == 4) && Temp_c()) x = Temp_to_display_int(x);
  else if ((unit == 1 || unit == 2) && Pres_bar()) x = Pres_to_display_int(x);
  else if ((unit == 15 || unit == 16) && Temp_c()) x = Tdiff_to_display_int(x);
  else return v;
  return x >= 0 ? (x + 5) / 10 : (x - 5) / 10;
}

float Float_to_display(float x, int unit) {
  if ((unit == 3 || unit == 4) && Temp_c()) return (x - 32.0f) * 5.0f / 9.0f;
  if ((unit == 1 || unit == 2) && Pres_bar()) return x / 14.5f;
  // A difference takes the 5/9 scale without the offset of 32: 9 degrees F apart are 5 degrees C
  // apart.
  if ((unit == 15 || unit == 16) && Temp_c()) return x * 5.0f / 9.0f;
  return x;
}

bool Off_marked(int s, int p, int32_t whole) {
  // The caller passes tenths divided by 10, which truncates, so raw 1000 to 1009 all count as 100.
  return p >= 4 && p <= 7 && (whole == 100 || whole == 212) && Gn_id_has(s, OFF_MARK_DEVICE);
}

// A value shown through its value list: index and text, "erx" when absent.
void List_cell(int n, int s, int p, int* token) {
  // List numbers start at 1 and 0 means no list, so callers test Gn_list_number first. n is
  // 1-based here but 0-based in Find_device_list_index. The buffer receives the list index, not
  // the device's value.
  const int f = Gn_list_number(s, p) - 1;
  const int i = Find_device_list_index(s, f, p, n - 1);
  edit_state.fld_val_buf.value = i;
  const char* t = i == GN_LIST_ABSENT ? nullptr : Gn_list_text(s, f, i);
  Set_fld_text(t ? t : "erx");
  if (token) *token = TKN_DYNLIST;
}

bool Node_offline(int address) {
  // The address test comes first, so the status table is not read for an address below 1.
  return address < 1 || Db_getval(dbsy_node_status, Pt_row(GN_PTYPE) + 1, address) == 0;
}

int Gn_address_of(int bp) {
  const int32_t code = Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, bp);
  // Codes outside 1 to 199 become 0, which cannot equal the nonzero address
  // Generic_device_alarm_flag searches for.
  return code >= 1 && code <= 199 ? code : 0;
}

}  // namespace

bool Get_evap_list_row(int row, int* sg, int* ct, int* ca, int32_t* cnt, int* mult) {
  if (row < 0 || row >= EVAP_GRID_ROWS) return false;
  const evap_grid_row& r = screen_state.lists.evap_grid[row];
  if (sg) *sg = r.sg;
  if (ct) *ct = r.ct;
  if (ca) *ca = r.ca;
  if (cnt) *cnt = r.cnt;
  if (mult) *mult = r.mult;
  return true;
}

int Num_circuit_controllers(int g, int c) {
  switch (Db_getval(rfct_type, g, c)) {
    case 0: return Db_getval(rfct_num_of_sensors_per_circ, g, c);
    case 1: return 1;
    case 2: return Db_getval(rfzmx_num_of_mirexas_in_circ, g, c);
    case 4: return Db_getval(rfdm_num_of_dm_in_circ, g, c);
    case 5: return Db_getval(rfdc_num_of_dc_in_circ, g, c);
    // Num_evap_sections is given 0-based indexes, unlike the database reads around it.
    case 6: return Num_evap_sections(g - 1, c - 1, nullptr);
    default: return 0;
  }
}

char* Format_circuit_point_address(char* text, size_t size, int g, int c, int k) {
  if (!text || size == 0) return text;
  // Written before the lookup, so a circuit type without a case and a failed read both leave the
  // blank.
  snprintf(text, size, "%s", " ");
  bp_addr a{};
  bool ok = false;
  switch (Db_getval(rfct_type, g, c)) {
    case 0:
      ok = Db_getval(rfct_num_of_sensors_per_circ, g, c) != 0 &&
           Db_getbpaddr(&a, rfct_case_temp, g, c, k) == DB_AOK;
      break;
    // The point is found through the circuit's own index, so k plays no part for this type.
    case 1: ok = Db_getbpaddr(&a, rfsc_temp, Db_getval(rfct_subc_index, g, c)) == DB_AOK; break;
    case 2: ok = Db_getbpaddr(&a, rfzmx_addr, g, c, k) == DB_AOK; break;
    case 3: ok = Db_getbpaddr(&a, rfsl_addr, g, c, k) == DB_AOK; break;
    case 4: ok = Db_getbpaddr(&a, rfdm_addr, g, c, k) == DB_AOK; break;
    case 5: ok = Db_getbpaddr(&a, rfdc_addr, g, c, k) == DB_AOK; break;
    case 6: ok = Db_getbpaddr(&a, rfgn_addr, g, c, k) == DB_AOK; break;
    default: break;
  }
  if (ok && a.bpidx != 0 && a.kind != BPK_INVALID) snprintf(text, size, "%s", Db_bp_text(&a));
  return text;
}

bool Generic_device_alarm_flag(int32_t pnum, int i1, int i2, int i3, int n) {
  if (n != 0) {
    bp_addr a{};
    if (pnum == rfgn_addr) {
      for (int g = 1; g <= DIM_SG; g++)
        for (int c = 1; c <= DIM_CT; c++)
          for (int k = 1; k <= DIM_CA; k++) {
            const int bp = Db_checkbp(rfgn_addr, g, c, k);
            // The first element on address n settles the result: its alarm state, or else whether
            // the node is offline. Later elements with the same address are not looked at.
            if (bp == 0 || Gn_address_of(bp) != n) continue;
            if (Db_getbpaddr(&a, rfgn_addr, g, c, k) == DB_AOK &&
                Point_alarm_state(a, 21 + c, true))
              return true;
            return Node_offline(n);
          }
    } else if (pnum == rfgn_pack) {
      for (int g = 1; g <= DIM_SG; g++) {
        const int bp = Db_checkbp(rfgn_pack, g);
        if (bp == 0 || Gn_address_of(bp) != n) continue;
        if (Db_getbpaddr(&a, rfgn_pack, g) == DB_AOK && Point_alarm_state(a, 5, true)) return true;
        break;
      }
    }
    return Node_offline(n);
  }
  bp_addr a{};
  const int r = pnum == rfgn_addr ? Db_getbpaddr(&a, pnum, i1, i2, i3) : Db_getbpaddr(&a, pnum, i1);
  // A device that cannot be resolved reports true, and the alarm and status reads below then have
  // a nonzero node to work with.
  if (r != 0 || a.bpidx == 0 || a.node == 0) return true;
  if (Point_alarm_state(a, pnum == rfgn_addr ? i2 + 20 : 5, true)) return true;
  return Node_offline(a.node);
}

bool Find_pack_of_row(int key, int all, int* sg) {
  if (key < 0) return false;
  if (!all) {
    int seen = 0;
    for (int g = 1; g <= DIM_SG; g++) {
      const int bp = Db_checkbp(rfgn_pack, g);
      if (bp == 0 || Gn_slot_of_node(bp) < 0) continue;
      // key counts only groups whose pack node has a slot: with packs on groups 2 and 4 alone, key
      // 1 gives group 4.
      if (seen++ == key) {
        if (sg) *sg = g;
        return true;
      }
    }
    return false;
  }
  int nodes[DIM_OCTL], count = 0;
  for (int d = 1; d <= DIM_OCTL; d++) {
    const int32_t code = Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, d);
    const int s = Gn_slot_of_node(d);
    if (code == BP_FREE || s < 0 || !(Db_getval(octl_generic_category, s + 1, 1) & 2)) continue;
    int i = count++;
    // Insertion sort by address code: codes 12, 5 and 9 in index order end up as 5, 9, 12, so key
    // 1 picks the node with code 9.
    for (; i > 0 && Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, nodes[i - 1]) > code; i--)
      nodes[i] = nodes[i - 1];
    nodes[i] = d;
  }
  if (key >= count) return false;
  const int node = nodes[key];
  const int racks = Db_getval(refr_num_of_racks);
  int seen = 0;
  // seen counts existing racks, not rack numbers, so with racks 1 and 3 present and a count of 2
  // the walk still reaches rack 3.
  for (int rk = 1; rk <= 5 && seen < racks; rk++) {
    if (!Db_getval(refr_rack_exists, rk)) continue;
    seen++;
    const int groups = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    for (int i = 1; i <= groups && i <= DIM_SG; i++) {
      const int g = Db_getval(refr_sctn_grp_index, rk, i);
      if (g < 1 || g > DIM_SG || Db_checkbp(rfgn_pack, g) != node) continue;
      if (sg) *sg = g;
      return true;
    }
  }
  // A pack node that no group is mapped to ends here, with *sg untouched.
  return false;
}

int Find_device_list_index(int s, int f, int p, int n) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || f < 0 || f >= DEV_LISTS) return GN_LIST_ABSENT;
  // Only low bytes are compared, so a value of -1 matches a list entry of 255.
  const int v = Gn_value(n + 1, p + 1) & 0xFF;
  const dev_text_list& l = d->text_list[f];
  // The description's count is capped at the array size, so the loop stays inside value[].
  const int count = l.count < int{DEV_LIST_ITEMS} ? l.count : int{DEV_LIST_ITEMS};
  for (int i = 0; i < count; i++)
    if ((l.value[i] & 0xFF) == v) return i;
  return GN_LIST_ABSENT;
}

const char* Format_generic_param_cell(int n, int s, int p, int* token) {
  fld_val_rec& b = edit_state.fld_val_buf;
  if (s < 0 || p < 0 || !Gn_desc(s) || p >= DEV_PARMS) {
    Set_fld_text("N/A");
    return b.text;
  }
  const int32_t raw = Gn_value(n, p + 1);
  const bool listed = Gn_list_number(s, p) != 0;
  const int unit = Gn_unit_kind(s, p);
  switch (Gn_type_letter(s, p)) {
    case 'B':
      b.kind = KIND_INT;
      b.value = raw != 0 ? 1 : 0;
      if (listed) {
        List_cell(n, s, p, token);
      } else {
        Fld_printf("%8.8s", Get_list_phrase(LIS_OFF_ON, b.value));
        if (edit_state.global_v_fld) edit_state.global_v_fld->phrase = LIS_OFF_ON;
        if (token) *token = TKN_LIST;
      }
      break;
    case 'C':
    case 'D':
    case 'I':
    case 'L':
    case 'S':
    case 'W':
      b.kind = KIND_INT;
      b.value = raw;
      if (listed) {
        List_cell(n, s, p, token);
      } else {
        // The buffer keeps the converted number, so its value agrees with the text.
        b.value = Whole_to_display(raw, unit);
        Fld_printf("%8d", static_cast<int>(b.value));
        if (token) *token = TKN_INT;
      }
      break;
    case 'F': {
      b.kind = KIND_FLOAT;
      float x = static_cast<float>(raw) / 10.0f;
      if (token) *token = TKN_FLOAT;
      // Tested before the unit conversion, because a value at the limit scaled by 5/9 would no
      // longer fall below it.
      if (x <= NAN_LIMIT) {
        Set_fld_text(Get_phrase(FPH_NaN));
      } else if (Off_marked(s, p, raw / 10)) {
        Set_fld_text(Get_phrase(FPH_Off_2346));
        // Replaces the TKN_FLOAT set above, so the Off text does not carry the float token.
        if (token) *token = 0;
      } else {
        x = Float_to_display(x, unit);
        Fld_printf("%8.1f", static_cast<double>(x));
      }
      // x is in display units only after the last branch; the NaN and Off branches store it
      // unconverted.
      Set_fld_float(&b, x);
      break;
    }
    default: break;
  }
  return b.text;
}

char* Generic_param_unit_text(char* text, size_t size, int s, int p) {
  if (!text || size == 0) return text;
  text[0] = '\0';
  if (!Gn_desc(s) || p < 0 || p >= DEV_PARMS || Gn_type_letter(s, p) == 'B') return text;
  const int kind = Gn_unit_kind(s, p);
  int unit = kind;
  if (kind == 1 || kind == 2) unit = Db_getval(syst_mmiunits_pres);
  else if (kind == 3 || kind == 4 || kind == 15 || kind == 16) unit = Db_getval(syst_mmiunits_temp);
  if (p >= 4 && p <= 7 && Gn_id_has(s, OFF_MARK_DEVICE)) {
    const int32_t whole = Gn_value(Gn_node_ctx(rfgn_addr), p + 1) / 10;
    // A reading that shows as Off gets no units beside it.
    if (whole == 100 || whole == 212) return text;
  }
  snprintf(text, size, "%s", Get_list_phrase(LIS_UNITS, unit));
  return text;
}

bool Generic_sched_cell_skip(int x, int n) {
  if (x < 0 || x > 85) return true;
  // Cells up to 41 come in blocks of seven, and the third parameter of the block decides. For x =
  // 8 that is 8 / 7 * 7 + 3 = 10, and the cell is kept when parameter 10 reads 1 or 2. The cells
  // 0, 7 and so on to 35 are kept for 3 to 5 instead.
  const int32_t v = Gn_value(n, x / 7 * 7 + 3);
  if (x <= 35 && x % 7 == 0) return !(v >= 3 && v <= 5);
  if ((x <= 36 && x % 7 == 1) || (x >= 43 && (x - 43) % 6 == 0)) return !(v == 1 || v == 2);
  return true;
}
