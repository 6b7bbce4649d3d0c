// Values of the evaporator list and the circuit status screens: evaporator
// lines, names and addresses, and the texts of the control sensors.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/gn_cells.h"
#include "Mmi/get/refr_names.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/text/list_phrases.h"
#include "devices/regulator_status.h"
#include "slib/phrase.h"
#include "slib/router.h"

namespace {

// Builds the evaporator list lines and the names and sensor texts of the circuit screens. A row of
// the shared evaporator list gives a type plus group, circuit and section; the type decides which
// map, records and naming rule apply. Get_evaporator_data gathers name, address, temperature,
// target and state for the type in one switch, then formats them in a common tail. The sensor
// getters work from the current dimensions instead and turn a method code into a phrase or the
// name of one sensor.
constexpr int32_t NO_VALUE = 0x7FFF;

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }

// The controller map of an evaporator row's type (2..6), else 0.
int32_t Map_of_type(int t) {
  switch (t) {
    case 2: return rfzmx_addr;
    case 3: return rfsl_addr;
    case 4: return rfdm_addr;
    case 5: return rfdc_addr;
    case 6: return rfgn_addr;
    default: return 0;
  }
}

const evap_row* Row(int32_t r) {
  // Rows count from 1, so 0 is refused like any index past the list. The result points into the
  // shared list and is null for an end row, so callers must test it.
  if (r < 1 || r >= screen_state.lists.evap_num || r > EVAP_LIST_MAX) return nullptr;
  const evap_row* e = &screen_state.lists.evap_list[r];
  return e->type == EVAP_END ? nullptr : e;
}

// The row of the list line: page index x 10 + o.
int32_t List_row() { return Get_page_index() * 10 + Fld_o(); }

void Node_name(char* out, size_t n, int32_t map, const evap_row& e) {
  out[0] = 0;
  if (const int bp = Node_bp_of(map, e.group, e.circuit, e.section))
    Db_gets(out, octl_name, IDX_BPINDEX, bp);
  (void)n;
}

// The name of a row; the list form adds the display case unit's suffix and
// gives no text for generic devices.
void Evap_name(char* out, size_t n, const evap_row& e, bool list) {
  out[0] = 0;
  const int g = e.group, c = e.circuit;
  switch (e.type) {
    case 0:
      // With sensors the section is a sensor number and the row takes that sensor's name;
      // otherwise it stands for the whole circuit.
      if (Db_getval(rfct_num_of_sensors_per_circ, g, c))
        Db_gets(out, anlg_name, rfct_case_temp, g, c, e.section);
      else Circuit_display_name(out, n, g, c);
      return;
    case 1: {
      const int i = Db_getval(rfct_subc_index, g, c);
      Db_gets(out, digi_name, rfsc_outp, i, 1);
      // The name is that of output 1; when there are more valves its last character is blanked.
      if (Db_getval(rfsc_num_of_valves, i) > 1) Blank_last_char(out);
      return;
    }
    case 2:
    case 3:
    case 4: Node_name(out, n, Map_of_type(e.type), e); return;
    case 5:
      Node_name(out, n, rfdc_addr, e);
      if (!list) return;
      // The row with spare 1 must be tested first: it belongs to a unit that can also have control
      // 3, and would otherwise be marked "-1". The strncat limit counts added characters, hence
      // the extra 1 kept for the terminator.
      if (e.spare == 1) strncat(out, "-2", n - strlen(out) - 1);
      else if (Db_getval(rfdc_aux_refr_control, g, c) == 3) strncat(out, "-1", n - strlen(out) - 1);
      return;
    case 6:
      if (!list) Node_name(out, n, rfgn_addr, e);
      return;
    default: return;
  }
}

// The address text of a map element's board point.
template <class... A>
void Address_text(char* out, size_t n, int32_t map, A... ix) {
  bp_addr a{};
  out[0] = 0;
  // A failed look-up or a board point of 0 leaves the address empty.
  if (Db_getbpaddr(&a, map, ix...) == DB_AOK && a.bpidx) snprintf(out, n, "%s", Db_bp_text(&a));
}

int16_t Word(const uint8_t* rec, int off) {
  return static_cast<int16_t>(rec[off] | (rec[off + 1] << 8));
}
bool Bit(const uint8_t* bits, int n) { return (bits[n / 8] >> (n % 8)) & 1; }

// Temperature, target and state of section k of a generic device, as its
// device description designates them; a device without a description
// shows 0, 0 and "0".
void Generic_evap_values(int g, int c, int k, float* t, float* x, char* state, size_t n) {
  *t = *x = 0;
  // The defaults are written before any look-up, so each early return leaves usable values in all
  // three outputs.
  snprintf(state, n, "%-3d", 0);
  const int node = Node_bp_of(rfgn_addr, g, c, k);
  const int s = node ? Gn_slot_of_node(node) : -1;
  if (s < 0 || !Gn_desc(s)) return;
  // One model keeps four targets and says in parameter 11 which applies.
  const int32_t which = Gn_value(node, 11);
  // Choices 1 to 4 map to parameters 4 to 7, so 2 reads parameter 5. Other models, and a choice
  // outside that range, use parameter 4.
  const int target = Gn_id_has(s, "KRT470-918") && which >= 1 && which <= 4 ? 3 + which : 4;
  *x = Gn_value(node, target) / 10.0f;
  *t = Gn_value(node, Gn_evap_temp_parm(s, k)) / 10.0f;
  const int p = Gn_evap_state_parm(s, k);
  // Parameter and list numbers count from 1, the calls below from 0. No state parameter, or one
  // without a list, gives a negative f, and the state is shown as a plain number.
  const int f = p ? Gn_list_number(s, p - 1) - 1 : -1;
  if (f < 0) {
    snprintf(state, n, "%-3d", static_cast<int>(Gn_value(node, p)));
    return;
  }
  const int i = Find_device_list_index(s, f, p - 1, node - 1);
  const char* text = i == GN_LIST_ABSENT ? nullptr : Gn_list_text(s, f, i);
  // A value that its list does not know shows "erx". Texts are cut or padded to three characters
  // to hold the column width.
  snprintf(state, n, "%-3.3s", text ? text : "erx");
}

// State letter of a unit-controlled circuit.
char Circuit_letter(const evap_row& e) {
  const int g = e.group, c = e.circuit;
  switch (Db_getval(rfct_algo_status, g, c)) {
    case 0: return 'I';
    case 1: return 'O';
    case 2: return 'T';
    case 3:
    case 4:
      // 'R' needs both a termination output for each case and this section's termination value at
      // 0. In all other cases the circuit still shows 'D'.
      return Db_getval(rfct_term_output_each_case, g, c) == 0 ||
                     Db_getval(digi_current_value, rfct_defr_term, g, c, e.section)
                 ? 'D'
                 : 'R';
    case 5:
    case 6: return 'M';
    case 7: return 'S';
    default: return ' ';
  }
}

char Degree_master_letter(const uint8_t* rec) {
  // The byte is compared as a whole; only value 5 looks further, at the lowest bit of byte 1. A
  // zeroed record, as left when the row has no board point, gives a blank.
  switch (rec[6]) {
    case 1: return 'D';
    case 2: return 'R';
    case 3: return 'T';
    case 4: return 'F';
    case 5: return (rec[1] & 1) ? 'I' : 'O';
    default: return ' ';
  }
}

char Dcu_letter(const uint8_t* st, int g, int c) {
  const uint8_t* b = st + 18;
  // The tests run from the most to the least pressing state, so a shutdown hides an emergency
  // mode, and that hides refrigeration or defrost.
  if (Bit(b, 15) || Bit(b, 16)) return 'S';
  if (Bit(b, 4)) return 'M';
  if (Bit(b, 0)) {
    if (Db_getval(rfdc_control_type, g, c) == 1) return (st[8] & 3) ? 'M' : (st[7] & 3) ? 'I' : 'O';
    return ((st[9] | st[10]) & 0x80) ? 'M' : ((st[9] | st[10]) & 0x7F) ? 'I' : 'O';
  }
  if (Bit(b, 1) || Bit(b, 5) || Bit(b, 6)) return 'D';
  if (Bit(b, 2) || Bit(b, 3)) return 'T';
  // Reached when no known state bit is set, which includes the zeroed record of a row without a
  // board point.
  return '*';
}

// A missing reading becomes 0.0 here, so the list shows a number where the detail screen shows
// "n/a".
float Tenths(int16_t w) { return w == NO_VALUE ? 0.0f : w / 10.0f; }

}  // namespace

void Get_evaporator_data(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("");
  const evap_row* row = Row(List_row());
  if (!row) return;
  const evap_row& e = *row;
  const int g = e.group, c = e.circuit, k = e.section;
  // Preset so that a branch that finds no name, address or state still formats blanks.
  char name[40] = "", addr[24] = "", state[8] = "";
  char letter = ' ';
  float t = 0, x = 0;
  bool show_target = true, tdiff = false, sensors = true;
  switch (e.type) {
    case 0:
      sensors = Db_getval(rfct_num_of_sensors_per_circ, g, c) != 0;
      if (sensors) {
        Address_text(addr, sizeof addr, rfct_case_temp, g, c, k);
        Db_gets(name, anlg_name, rfct_case_temp, g, c, k);
        t = Db_getfval(anlg_current_value, rfct_case_temp, g, c, k);
        if (Db_getval(rfct_temp_cntl_enabl, g, c)) {
          // The alternate target applies only when the dual temperature option is enabled and its
          // input is on; either one alone keeps the normal target.
          const bool alt = Db_getval(rfct_dual_temp_enable, g, c) &&
                           Db_getval(digi_current_value, rfct_dual_temp, g, c);
          x = Db_getfval(alt ? rfct_alt_target_temp : rfct_target_temp, g, c);
        } else {
          // Without temperature control a target would mean nothing, so the line ends in "n/a".
          show_target = false;
        }
      } else {
        Circuit_display_name(name, sizeof name, g, c);
        show_target = false;
      }
      letter = Circuit_letter(e);
      break;
    case 1: {
      const int i = Db_getval(rfct_subc_index, g, c);
      Address_text(addr, sizeof addr, rfsc_temp, i);
      Evap_name(name, sizeof name, e, false);
      t = Db_getfval(anlg_current_value, rfsc_temp, i);
      // There is no single target here, so the middle of the cutin and cutout set points is shown:
      // -10 and -14 give -12.
      x = (Db_getfval(rfsc_cutin_sp, i, 1) + Db_getfval(rfsc_cutout_sp, i, 1)) / 2;
      break;
    }
    case 2: {
      const bool d = Db_getval(rfzmx_type, g, c) == 2;
      // Only type 2 with control method 0 works on a temperature difference. This flag picks the
      // delta reading below and, through tdiff, the conversion for both numbers.
      const bool m0 = d && Db_getval(rfzmx_temp_cntl_mthd, g, c) == 0;
      tdiff = m0;
      Address_text(addr, sizeof addr, rfzmx_addr, g, c, k);
      const int bp = Node_bp_of(rfzmx_addr, g, c, k);
      if (bp) Db_gets(name, octl_name, IDX_BPINDEX, bp);
      t = Db_getfval(m0  ? octl_delta_case_temp
                     : d ? octl_hist_defrost_temp
                         : octl_case_temp,
                     IDX_BPINDEX, bp);
      x = Db_getfval(octl_target_temp, IDX_BPINDEX, bp);
      // The target is hidden only for other types running with control method 0.
      show_target = d || Db_getval(rfzmx_temp_cntl_mthd, g, c) != 0;
      letter = Regulator_letter(Db_getval(octl_regulator_status, IDX_BPINDEX, bp));
      break;
    }
    // This type has no values in the list: the line is just "err" and the common formatting is
    // skipped.
    case 3: Set_fld_text("err"); return;
    case 4: {
      Address_text(addr, sizeof addr, rfdm_addr, g, c, k);
      const int bp = Node_bp_of(rfdm_addr, g, c, k);
      // Zeroed because the read is skipped without a board point; the line then shows 0.0 for both
      // numbers and a blank letter.
      uint8_t rec[53] = {};
      if (bp) {
        Db_gets(name, octl_name, IDX_BPINDEX, bp);
        Db_geta(rec, octl_dm_current_value, IDX_BPINDEX, bp);
      }
      // Bytes 8 and 10 are the same tenths that items 4 and 5 of the degree master detail screen
      // show.
      t = Word(rec, 8) / 10.0f;
      x = Word(rec, 10) / 10.0f;
      letter = Degree_master_letter(rec);
      break;
    }
    case 5: {
      Address_text(addr, sizeof addr, rfdc_addr, g, c, k);
      Evap_name(name, sizeof name, e, true);
      uint8_t temps[24] = {}, st[30] = {};
      if (const int bp = Node_bp_of(rfdc_addr, g, c, k)) {
        Db_geta(temps, octl_dc_system_temps, IDX_BPINDEX, bp);
        Db_geta(st, octl_dc_status, IDX_BPINDEX, bp);
      }
      // The second row of a dual unit takes the second word, bytes 2 and 3, from both records.
      const int off = e.spare == 1 ? 2 : 0;
      t = Tenths(Word(temps, off));
      x = Tenths(Word(st, off));
      letter = Dcu_letter(st, g, c);
      break;
    }
    case 6: {
      Address_text(addr, sizeof addr, rfgn_addr, g, c, k);
      Evap_name(name, sizeof name, e, false);
      Generic_evap_values(g, c, k, &t, &x, state, sizeof state);
      break;
    }
    default: return;
  }
  // A difference must convert without the 32 degree offset: 18 degrees Fahrenheit of difference
  // are 10 Celsius, whereas a reading of 18 is about -7.8. The unit symbol is the same for both.
  const int kind = tdiff ? VK_F2DEGFD : VK_F2DEGF;
  const char* unit = Get_list_phrase(LIS_UNITS, Units_selected(VK_F2DEGF));
  char line[80];
  if (e.type == 6) {
    // Values this far down print as "NaN", since the number would overrun its five-character
    // column.
    if (t <= -2147483.0f)
      snprintf(line, sizeof line, "%-15.15s %-3.3s %-4.4s%-5.5s%-2.2s", name, addr, state, "NaN",
               unit);
    else
      snprintf(line, sizeof line, "%-15.15s %-3.3s %-4.4s%5.1f%-2.2s", name, addr, state,
               Units_to_display(t, kind), unit);
  } else if (sensors) {
    // A blank keeps the state letter off a temperature's minus sign.
    snprintf(line, sizeof line, "%-15.15s %-6.6s %c %5.1f%-2.2s", name, addr, letter,
             Units_to_display(t, kind), unit);
  } else {
    // A circuit without sensors shows its name and state letter only.
    snprintf(line, sizeof line, "%-15.15s        %c", name, letter);
    // Returns before the target is added, so this line carries neither a target nor "n/a".
    Set_fld_text(line);
    return;
  }
  // The target is written over the line's last character.
  const size_t end = strlen(line) ? strlen(line) - 1 : 0;
  // When the temperature fits its column the line is 32 characters long, and the target starts at
  // index 31, over the second character of the unit. An empty line keeps end at 0, where
  // subtracting 1 would wrap round.
  if (!show_target) snprintf(line + end, sizeof line - end, "    n/a");
  else snprintf(line + end, sizeof line - end, " %6.1f%-2.2s", Units_to_display(x, kind), unit);
  Set_fld_text(line);
}

void Get_evaporator_name(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  char t[40] = "";
  // An index that is out of range leaves the name empty. The plain form is used, so no "-1" or
  // "-2" is added.
  if (const evap_row* e = Row(screen_state.lists.current_evaporator))
    Evap_name(t, sizeof t, *e, false);
  Set_fld_text(t);
}

void Get_evap_list_name(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  char t[40] = "";
  // The list form adds the unit suffix and leaves generic devices blank, unlike
  // Get_evaporator_name.
  if (const evap_row* e = Row(List_row())) Evap_name(t, sizeof t, *e, true);
  Set_fld_text(t);
}

void Get_monitoring_name(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int32_t* d = edit_state.cur_dim;
  char t[40] = "";
  // The case temperature sensor has priority. Without one, the first of the three digital inputs
  // that has a board point gives the name, so the order of that list matters.
  if (Db_checkbp(rfct_case_temp, IDX_CTX, d)) {
    Db_gets(t, anlg_name, rfct_case_temp, IDX_CTX, d);
  } else {
    for (int32_t m : {rfct_mon_defr_oi, rfct_clean_oi, rfct_mon_digi_oi})
      if (Db_checkbp(m, IDX_CTX, d)) {
        Db_gets(t, digi_name, m, IDX_CTX, d);
        break;
      }
  }
  Set_fld_text(t);
}

void Get_evaporator_address(int) {
  int node = 0;
  // Only types 2 to 5 are looked up; for other rows, or no row, node stays 0 and that is shown.
  if (const evap_row* e = Row(screen_state.lists.current_evaporator))
    if (e->type >= 2 && e->type <= 5)
      Node_bp_of(Map_of_type(e->type), e->group, e->circuit, e->section, &node);
  Set_fld_int(node, true);
}

void Get_QX_address(int) { Set_fld_int(this_QX_addr, true); }

void Get_QXcase_control_sensor(int) {
  // Codes 0 to 2 are combining methods and higher ones name a single sensor, offset by 2: code 3
  // is sensor 1.
  const int32_t m = Ctx(rfct_temp_cntl_method);
  Set_fld_int(m, true);
  char t[40] = "";
  if (m == 0) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Min_Temp_2033));
  else if (m == 1) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Max_Temp_1971));
  else if (m == 2) snprintf(t, sizeof t, "%s", Get_phrase(FPH_Average_371));
  else
    Db_gets(t, anlg_name, rfct_case_temp, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT],
            m - 2);
  Set_fld_text(t);
}

void Get_term_control_sensor(int) {
  const int32_t m = Ctx(rfct_defr_term_method);
  Set_fld_int(m, true);
  static const int texts[4] = {FPH_All_259, FPH_Any_307, FPH_Average_371, FPH_One_to_one_2434};
  char t[40] = "";
  // There are four fixed methods here, not three, so single sensors start at code 4 and the offset
  // is 3: code 4 is sensor 1.
  if (m >= 0 && m <= 3) {
    snprintf(t, sizeof t, "%s", Get_phrase(texts[m]));
  } else {
    const int g = edit_state.cur_dim[DK_SG], c = edit_state.cur_dim[DK_CT];
    // The termination type tells which array the sensor number refers to: 0 the analogue and 2 the
    // digital termination sensors, anything else the case temperatures. The name must come from
    // the matching analogue or digital name parameter.
    switch (Ctx(rfct_defr_term_type)) {
      case 0: Db_gets(t, anlg_name, rfct_anlg_defr_term, g, c, m - 3); break;
      case 2: Db_gets(t, digi_name, rfct_digi_defr_term, g, c, m - 3); break;
      default: Db_gets(t, anlg_name, rfct_case_temp, g, c, m - 3); break;
    }
  }
  Set_fld_text(t);
}

void Get_HVAC_control_sensor(int) {
  const v_fld* f = edit_state.global_v_fld;
  const int32_t p = f ? f->pnum : 0;
  // The code is read from the field's own parameter, so this one function serves many sensor
  // settings and p decides below what kind of sensor is meant.
  const int32_t m = Fld_param_ctx();
  Set_fld_int(m, true);
  // The humidity control setting can work on dewpoint or on humidity, and this flag tells which.
  // It matters only when p is that setting.
  const bool dew = Ctx(hvdh_cntl_mthd) != 0;
  const bool humi = p == hvac_humi_cntl_method;
  char t[40] = "";
  if (m == 0 || m == 1) {
    // Stays 0 for a parameter that none of the tests know, and the text is then empty.
    int ph = 0;
    if (p == rfct_dept_sensor_to_use || (humi && dew)) ph = m ? 1949 : FPH_Min_dewpoint_2021;
    else if (p == hvac_calc_dept_use_humi_sens || p == rfct_humi_calc_method || humi)
      ph = m ? 1953 : FPH_Min_Humidity_2024;
    else if (p == hvac_calc_dept_use_temp_sens || p == hvac_cool_cntl_method ||
             p == hvac_heat_cntl_method || p == hvac_retn_cntl_method ||
             p == hvac_supp_cntl_method || p == rfct_temp_cntl_method)
      ph = m ? FPH_Max_Temp_1971 : FPH_Min_Temp_2033;
    if (ph) snprintf(t, sizeof t, "%s", Get_phrase(ph));
  } else if (m == 2) {
    snprintf(t, sizeof t, "%s", Get_phrase(FPH_Average_371));
  } else if (m >= 3) {
    const int32_t* d = edit_state.cur_dim;
    // Codes 0 to 2 are methods, so code 3 names sensor 1.
    const int s = m - 2;
    // Each parameter needs its own array and indices: the hvac arrays also take the DK_AH
    // dimension, the glob arrays only the sensor number, and the case temperatures group and
    // circuit. An unknown parameter leaves the name empty.
    if (p == hvac_retn_cntl_method) Db_gets(t, anlg_name, hvac_return_air_snsr, d[DK_AH], s);
    else if (p == hvac_supp_cntl_method) Db_gets(t, anlg_name, hvac_supply_air_snsr, d[DK_AH], s);
    else if (p == hvac_cool_cntl_method || p == hvac_heat_cntl_method ||
             p == hvac_calc_dept_use_temp_sens)
      Db_gets(t, anlg_name, hvac_zone_temp, d[DK_AH], s);
    else if (p == hvac_calc_dept_use_humi_sens || p == rfct_humi_calc_method || (humi && !dew))
      Db_gets(t, anlg_name, glob_inside_humidity, s);
    else if (p == rfct_dept_sensor_to_use || (humi && dew))
      Db_gets(t, anlg_name, glob_dewpoint_sensor, s);
    else if (p == rfct_temp_cntl_method)
      Db_gets(t, anlg_name, rfct_case_temp, d[DK_SG], d[DK_CT], s);
  }
  Set_fld_text(t);
}
