// Names of refrigeration circuits and controllers and the suction float texts.
#include "Mmi/get/refr_names.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "control/refr/refr_equipment.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Counted from 0 as Pt_row gives it; a read of dbsy_node_status adds 1 because the status table is
// indexed from 1.
constexpr int NODE_TYPE_DIM_GN = Pt_row(PT_GN);

const char* Ph(int id) { return Get_phrase(id); }

bool Pack(int r) { return Db_getval(refr_type_of_rack, r) == 2; }

// The pack controller's board point and whether it is on line.
bool Pack_controller(int g, int* status) {
  int node = 0;
  if (!Node_bp_of(rfgn_pack, g, 0, 0, &node)) return false;
  *status = Db_getval(dbsy_node_status, NODE_TYPE_DIM_GN + 1, node);
  return true;
}

// A pack without a board point does not count as offline here: Pack_controller returns false and
// the status is not looked at. With one, any status but 1 counts, so a pack still in startup (2)
// is offline too.
bool Pack_offline(int g) {
  int s = 0;
  return Pack_controller(g, &s) && s != 1;
}

// Reached at the configured count or once every included case is off: with a limit of 5 but 3
// cases included, 3 offline are enough. Zero included and zero offline also compare equal, so
// Format_suction_float_status tests for no included cases before it calls this.
bool Offline_limit_reached(int g) {
  const int32_t off = Db_getval(rfsg_mlc_num_cases_offline, g);
  return off >= Db_getval(rfsg_num_cases_off_for_no_po, g) ||
         off == Db_getval(rfsg_mlc_num_cases_included, g);
}

// The minutes shown are what is left of the delay: a delay of 30 with 12 already past the
// threshold gives 18.
void Floating_up(char* out, size_t n, int g) {
  snprintf(out, n, "%s (%s %d %s)", Ph(FPH_Floating_up), Ph(FPH_stop_float_in),
           static_cast<int>(Db_getval(rfsg_offline_dly_for_no_po, g) -
                            Db_getval(rfsg_mins_past_offline_thresh, g)),
           Ph(FPH_minutes_2051));
}

void No_float(char* out, size_t n, int why) {
  snprintf(out, n, "%s - %s", Ph(FPH_No_float), Ph(why));
}

// The rack name, suction group letter and number are joined without blanks: base "Dairy", rack
// "A", letter "B" and number 3 give "Dairy AB3".
void Suction_letter_name(char* out, size_t n, const char* base, int r, int g, int num) {
  char rack[24] = "";
  Db_gets(rack, refr_racks_id, r);
  snprintf(out, n, "%s %s%s%d", base, rack,
           Get_list_phrase(LIS_SUCTION_ID, Db_getval(rfsg_sctn_grps_id, g)), num);
}

// The name of a generic device's case k: its description, else the node's
// name (with the case letter when one node serves every case).
void Generic_name(char* out, size_t n, int g, int c, int k) {
  // Case 1's node decides for the whole circuit: its file index tells whether the device is in
  // use, and that file's category whether one node serves every case.
  const int first = Node_bp_of(rfgn_addr, g, c, 1);
  const int f = first ? Db_getval(octl_generic_file_idx, first) : 0;
  if (f == 0) {
    snprintf(out, n, "%s", Ph(FPH_Not_Used_2261));
    return;
  }
  const bool whole = (Db_getval(octl_generic_category, f, 2) & 1) != 0;
  const int bp = whole ? first : Node_bp_of(rfgn_addr, g, c, k);
  if (bp == 0) {
    snprintf(out, n, "%s", Ph(FPH_Error_1210));
    return;
  }
  // The description is stored per case on the board point, so a shared node can still hold a
  // different text for each k.
  char d[24] = "";
  Db_gets(d, octl_description, bp, k);
  if (d[0]) {
    snprintf(out, n, "%s", d);
    return;
  }
  char name[24] = "";
  if (whole) {
    Db_gets(name, octl_name, IDX_BPINDEX, bp);
    // Cases count from 1, so case 1 gets 'a' and case 3 gets 'c'.
    snprintf(out, n, "%s %c", name, 'a' + (k - 1));
  } else {
    Db_gets(name, octl_name, IDX_BPINDEX, Node_bp_of(rfgn_addr, g, c, k));
    snprintf(out, n, "%s", name);
  }
}

}  // namespace

int Node_bp_of(int32_t map, int g, int c, int k, int* node) {
  // The node is cleared before the lookup, so a caller that ignores the result still sees 0 on
  // failure, which Node_online takes as not on line.
  bp_addr a{};
  if (node) *node = 0;
  const int rc = c == 0 ? Db_getbpaddr(&a, map, g) : Db_getbpaddr(&a, map, g, c, k);
  if (rc != DB_AOK || a.bpidx == 0) return 0;
  if (node) *node = a.node;
  return a.bpidx;
}

bool Node_online(point_type node_type, int node) {
  return node > 0 && Db_getval(dbsy_node_status, Pt_row(node_type) + 1, node) == 1;
}

// The length stays the same and trailing blanks are skipped, so repeated calls wipe one visible
// character at a time: "ab " becomes "a  ". An empty or all-blank string is left alone.
void Blank_last_char(char* s) {
  for (int i = static_cast<int>(strlen(s)) - 1; i >= 0; i--)
    if (s[i] != ' ') {
      s[i] = ' ';
      return;
    }
}

void Fixture_name(char* out, size_t n, int g, int c) {
  const int32_t e = Db_getval(rfct_fixture_name_num, g, c);
  // The phrase behind the entry is compared, not the entry's number, so the user-defined entry may
  // stand anywhere in the list.
  if (Get_list_phrase_id(LIS_CASE_FIXTURE_NAME, e) == FPH_User_Def) {
    char t[24] = "";
    Db_gets(t, rfct_edited_name, g, c);
    snprintf(out, n, "%s", t);
  } else {
    snprintf(out, n, "%s", Get_list_phrase(LIS_CASE_FIXTURE_NAME, e));
  }
}

// The circuit type selects the source of the name. Only type 0 writes *value; for the others the
// caller's variable keeps what it held, so set it beforehand.
void Controller_name(char* out, size_t n, int r, int g, int c, int k, int32_t* value) {
  // Indexed by circuit type; the zeros for types 0 and 1 are not used, as the lookup runs for
  // types 2 to 5 alone.
  static const int32_t map_of_type[6] = {0, 0, rfzmx_addr, rfsl_addr, rfdm_addr, rfdc_addr};
  const int t = Db_getval(rfct_type, g, c);
  if (t == 0) {
    char f[24];
    Fixture_name(f, sizeof f, g, c);
    Suction_letter_name(out, n, f, r, g, c);
    if (value) *value = Db_getval(rfsg_sctn_grps_id, g);
  } else if (t >= 2 && t <= 5) {
    // Stays empty when the case has no board point, which gives a blank name rather than an error
    // text.
    char name[24] = "";
    if (const int bp = Node_bp_of(map_of_type[t], g, c, k))
      Db_gets(name, octl_name, IDX_BPINDEX, bp);
    snprintf(out, n, "%s", name);
  } else if (t == 6) {
    Generic_name(out, n, g, c, k);
  } else {
    snprintf(out, n, "%s", Ph(FPH_Error_1210));
  }
}

void Format_suction_float_status(char* out, size_t n, int r, int g, int32_t* value) {
  // Tested first, so no float reason is given from the other values until the network status reads
  // 0xFF.
  if (Db_getval(syst_io_network_status) != 0xFF) {
    No_float(out, n, FPH_I_O_scan_in_progress);
    return;
  }
  // Circuit and case both 0 mean that no case drives the float.
  const bool none = Db_getval(rfct_mlc_circuit, g) == 0 && Db_getval(rfct_mlc_case, g) == 0;
  if (Pack(r)) {
    if (Pack_offline(g)) return No_float(out, n, FPH_Pack_offline);
    if (Db_getval(rfsg_over_offline_thresh, g)) return No_float(out, n, FPH_Exceeds_offline_limit);
    if (Db_getval(rfsg_mlc_num_cases_included, g) == 0)
      return No_float(out, n, FPH_No_cases_selected);
    if (none) {
      if (Offline_limit_reached(g)) Floating_up(out, n, g);
      else snprintf(out, n, "%s", Ph(FPH_Float_up_all_satisfied));
      return;
    }
  } else if (none) {
    snprintf(out, n, "%s", Ph(FPH_Float_up_all_satisfied));
    return;
  }
  // On a pack rack the offline limit takes precedence even when a case is selected, so the
  // countdown replaces that case's name.
  if (Pack(r) && Offline_limit_reached(g)) return Floating_up(out, n, g);
  char name[40];
  Controller_name(name, sizeof name, r, g, Db_getval(rfct_mlc_circuit, g),
                  Db_getval(rfct_mlc_case, g), value);
  snprintf(out, n, "%s %s", Ph(FPH_Float_based_on), name);
}

void Format_float_row_name(char* out, size_t n, int r, int g, int row, int32_t* value) {
  const int c = Db_getval(list_circ, row + 1), k = Db_getval(list_case, row + 1);
  // Such a row stands for the group as a whole. Its tests match those in Format_float_row_state,
  // which supplies the reason beside "No float"; change both together.
  if (c == 0 && k == 0) {
    if (Pack(r) && (Pack_offline(g) || Db_getval(rfsg_over_offline_thresh, g)))
      snprintf(out, n, "%s", Ph(FPH_No_float));
    else if (Pack(r) && Db_getval(rfsg_mlc_num_cases_included, g) == 0)
      snprintf(out, n, " %s", Ph(FPH_No_float));
    else snprintf(out, n, "%s", Ph(FPH_Float_up_all_OK));
    return;
  }
  Controller_name(out, n, r, g, c, k, value);
}

// When the result is true, out has not been written, so the caller must not show it.
bool Format_float_row_state(char* out, size_t n, int r, int g, int row) {
  if (!Pack(r)) return true;
  const int c = Db_getval(list_circ, row + 1), k = Db_getval(list_case, row + 1);
  if (c == 0 && k == 0) {
    int s = 0;
    if (Pack_controller(g, &s) && s != 1) {
      snprintf(out, n, " %s %s", Ph(FPH_Pack), Ph(s == 2 ? FPH_Startup : FPH_Offline));
      return false;
    }
    if (Db_getval(rfsg_over_offline_thresh, g)) {
      snprintf(out, n, " %d %s", static_cast<int>(Db_getval(rfsg_mlc_num_cases_offline, g)),
               Ph(FPH_cases_offline_489));
      return false;
    }
    if (Db_getval(rfsg_mlc_num_cases_included, g) == 0) {
      snprintf(out, n, " %s", Ph(FPH_No_cases_selected));
      return false;
    }
    return true;
  }
  if (!Db_getval(rfct_mlc_include_circuit, g, c)) {
    // An excluded circuit gets neither bar nor text: the result is false with an empty string.
    if (n) out[0] = 0;
    return false;
  }
  const int32_t s = Get_circuit_node_status(g, c, k);
  if (s == 2 || s == 0) {
    snprintf(out, n, " %s %s", Ph(FPH_Case_469), Ph(s == 2 ? FPH_Startup : FPH_Offline));
    return false;
  }
  return true;
}

void Format_float_share(char* out, size_t n, int g, int row) {
  const int c = Db_getval(list_circ, row + 1);
  if (Db_getval(list_nodetype, row + 1) == 16) {
    const int bp = Node_bp_of(rfgn_addr, g, c, 1);
    if (bp == 0 || Db_getval(octl_generic_file_idx, bp) == 0) {
      snprintf(out, n, "N/A");
      return;
    }
  }
  if (c != 0 && !Db_getval(rfct_mlc_include_circuit, g, c)) {
    snprintf(out, n, "N/A");
    return;
  }
  // Divisors for list_time by the chosen length, 1 to 3. Element 0 is a filler that the range
  // check below keeps from being a divisor. With length 1, a time of 360 gives 360 / 1440 = 0.25,
  // shown as "25.0%"; larger times stop at 100.0%.
  static const float period[4] = {0, 1440, 10080, 43200};
  const int32_t len = Db_getval(rfct_mlc_time_length);
  float share = len >= 1 && len <= 3 ? Db_getval(list_time, row + 1) / period[len] : 0.0f;
  if (share > 1) share = 1;
  snprintf(out, n, "%3.1f%%", share * 100.0);
}

void Circuit_display_name(char* out, size_t n, int g, int c) {
  if (n) out[0] = 0;
  const int32_t screen = Screen_number(edit_state.current_screen);
  if (screen == SCR_01_1060) {
    const int32_t* d = edit_state.cur_dim;
    char t[24] = "";
    // The first allocated point gives the name, the case temperature before the digital inputs.
    // This screen goes by the context's dimensions and not by g and c; without a point the name is
    // empty.
    if (Db_checkbp(rfct_case_temp, IDX_CTX, d)) Db_gets(t, anlg_name, rfct_case_temp, IDX_CTX, d);
    else
      for (int32_t m : {rfct_mon_defr_oi, rfct_clean_oi, rfct_mon_digi_oi})
        if (Db_checkbp(m, IDX_CTX, d)) {
          Db_gets(t, digi_name, m, IDX_CTX, d);
          break;
        }
    snprintf(out, n, "%s", t);
    return;
  }
  if (screen == SCR_01_0280) {
    char t[24] = "";
    if (const int bp = Node_bp_of(rfgn_addr, g, c, 1)) Db_gets(t, octl_name, IDX_BPINDEX, bp);
    // An unnamed device is shown by its position: group 2, circuit 7 ends in "P2-07".
    if (t[0]) snprintf(out, n, "%s", t);
    else snprintf(out, n, "%s P%d-%02d", Ph(FPH_Device_969), g, c);
    return;
  }
  const bool subcooler = Db_getval(rfct_type, g, c) == 1;
  char base[24];
  if (subcooler) snprintf(base, sizeof base, "%s", Ph(FPH_Subcooler));
  else Fixture_name(base, sizeof base, g, c);
  // The rack comes from the context while g and c are arguments, so g has to belong to the
  // context's rack. A subcooler is numbered by its own index instead of its circuit.
  Suction_letter_name(out, n, base, edit_state.cur_dim[DK_RK], g,
                      subcooler ? Db_getval(rfct_subc_index, g, c) : c);
}

void Format_circuit_name(int g, int c) {
  char t[64];
  Circuit_display_name(t, sizeof t, g, c);
  Set_fld_text(t);
}

// Outputs 0 and 1 depend on the control type: type 1 uses bits 0 and 1 of byte 26, any other the
// top bit of byte 27 or 28. Outputs 2 to 4 use the same-numbered bits of byte 26, so output 3 is
// set by 0x08, and output 5 the top bit of byte 29. An unallocated unit or an output out of range
// gives false.
bool Dcu_output_flag(int g, int c, int k, int output) {
  const int bp = Node_bp_of(rfdc_addr, g, c, k);
  if (bp == 0 || output < 0 || output > 5) return false;
  uint8_t st[30] = {};
  Db_geta(st, octl_dc_status, IDX_BPINDEX, bp);
  if (output <= 1) {
    if (Db_getval(rfdc_control_type, g, c) == 1) return (st[26] >> output) & 1;
    return (st[27 + output] & 0x80) != 0;
  }
  if (output <= 4) return (st[26] >> output) & 1;
  return (st[29] & 0x80) != 0;
}
