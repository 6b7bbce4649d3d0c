// Values of the rack overview screens: the condenser fan and split valve
// icons, and the name and status of the device under the cursor.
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
#include "Mmi/get/generic_values.h"
#include "Mmi/get/refr_icons.h"
#include "Mmi/get/refr_names.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "slib/node_link.h"

namespace {

// Fills the icon, name and status fields of the rack screens. The getters work on the current
// field and on the shared value buffer: they rewrite the field's phrase, pnum or bnum first and
// then call a generic getter that reads through them, so that order matters. The name and status
// getters find the device from the icon in the cursor field's phrase, copy that field's item
// number, and pass circuits to Circuit_summary_text. Rack, circuit and pump numbers come from the
// current dimensions in edit_state.
v_fld* Fld() { return edit_state.global_v_fld; }
int32_t Screen() { return Screen_number(edit_state.current_screen); }
int32_t Rk() { return edit_state.cur_dim[DK_RK]; }

bool Point_on(int32_t map, int32_t i2) { return Db_getval(digi_current_value, map, Rk(), i2) != 0; }

// The split valve drops fans: enabled, configured and on.
bool Split_on() {
  if (!Db_getval(rfcd_air_split_valve_enabl, Rk())) return false;
  uint8_t on = 0;
  // The byte counts only when the read itself succeeds, so a failed read is taken as valve off.
  return Db_cgetb(&on, digi_current_value, rfcd_split_vlv, Rk()) && on;
}

// The paired-fan icon of fan pair o: which fan of the pair runs.
void Paired_fan(v_fld* f, int both, int left, int right, bool animate_still) {
  // Zero means both fans of the pair are read by their inputs; otherwise one point stands for the
  // whole pair, an input for 1 and an output for other values.
  const int32_t m = Db_getval(rfcd_air_monitor_fans, Rk());
  const int o = f->o;
  // The two-fan icon is the default, and it also stays for a pair in which neither fan runs.
  f->phrase = static_cast<uint16_t>(both);
  if (m != 0) {
    if (Split_on()) {
      const int32_t drop = Db_getval(rfcd_air_split_drop_fans, Rk());
      // Dropping fan 1 of the pair leaves the right one on the icon, dropping fan 2 leaves the
      // left one; another setting keeps both.
      if (drop == 1) f->phrase = static_cast<uint16_t>(right);
      else if (drop == 2) f->phrase = static_cast<uint16_t>(left);
    }
    // The point index here is the pair number itself: pair 3 reads point 3, not fans 5 and 6.
    if (Point_on(m == 1 ? rfcd_fan_inp : rfcd_fan_outp, o))
      edit_state.fld_val_buf.value = Animated_image(f->phrase);
    return;
  }
  // Pair o owns inputs 2*o-1 and 2*o, so pair 3 reads inputs 5 and 6.
  const bool a = Point_on(rfcd_fan_inp, 2 * o - 1), b = Point_on(rfcd_fan_inp, 2 * o);
  if (a && !b) f->phrase = static_cast<uint16_t>(left);
  else if (b && !a) f->phrase = static_cast<uint16_t>(right);
  // The value is written only for a running pair. A stopped pair relies on the caller having set
  // it to 0 beforehand.
  if (a || b) edit_state.fld_val_buf.value = Animated_image(f->phrase);
  (void)animate_still;
}

// The cursor's field: its icon tells the device.
const v_fld* Cursor_fld() {
  // A cursor position outside the field table yields null, and the callers must test for that
  // before using the icon.
  const int n = edit_state.current_location;
  if (n < 0 || n >= edit_state.n_v) return nullptr;
  return &edit_state.v_flds[n];
}

// Paired_fan swaps a field's phrase between the two-fan, left and right icons, so each variant has
// to be listed here or the cursor would stop recognising the fan while its icon is changed.
bool Is_fan_icon(int icon) {
  switch (icon) {
    case ICO_CONDENSER_FAN:
    case ICO_PAIRED_COND_FAN:
    case ICO_PAIRED_COND_FAN_L:
    case ICO_PAIRED_COND_FAN_R:
    case ICO_PAIRED_COND_FANV:
    case ICO_PAIRED_COND_FANV_L:
    case ICO_PAIRED_COND_FANV_R: return true;
    default: return false;
  }
}

// The field reads pnum through bnum with the cursor field's item.
void Read_through(v_fld* f, int32_t pnum, int32_t bnum, int32_t phrase, int id) {
  // These changes stay in the field after the call, so a getter that takes another path must set
  // or clear them itself. All three must be in place before Get_mmi_fld runs.
  f->pnum = static_cast<uint16_t>(pnum);
  f->bnum = static_cast<uint16_t>(bnum);
  f->phrase = static_cast<uint16_t>(phrase);
  Get_mmi_fld(id);
}

void Value_text(float v, int kind) {
  char t[40];
  // Number and unit text are both chosen by the same kind; passing different kinds would label the
  // value with the wrong unit.
  snprintf(t, sizeof t, "%0.1f%s", Units_to_display(v, kind),
           Get_list_phrase(LIS_UNITS, Units_selected(kind)));
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

// The state text of a degree master's record (the last state bit set).
const char* Dm_state_text(const uint8_t* rec) {
  static const char* const names[6] = {"Refrigeration", "Defrosting",    "Drip Down",
                                       "Fan Delay",     "Case Cleaning", "Case Off"};
  // The state bits are a 16-bit word, low byte first, of which bits 0 to 5 are looked at. Later
  // matches replace earlier ones, so 0x05 gives "Drip Down", and no match leaves "*".
  const int bits = rec[6] | (rec[7] << 8);
  const char* t = "*";
  for (int b = 0; b < 6; b++)
    if ((bits >> b) & 1) t = names[b];
  return t;
}

// Joins two bytes, low byte first, and keeps the sign: 0x9C, 0xFF becomes -100, which a caller
// dividing by 10 shows as -10.0.
int16_t Word(const uint8_t* rec, int off) {
  return static_cast<int16_t>(rec[off] | (rec[off + 1] << 8));
}

}  // namespace

// The circuit type decides where name, value and status are read. Mode 2 writes the status alone;
// other modes write the name and value line. Type 3 writes "err" in either mode.
void Circuit_summary_text(char* out, size_t n, int mode) {
  const int g = edit_state.cur_dim[DK_SG], c = edit_state.cur_dim[DK_CT];
  const int t = Db_getval(rfct_type, g, c);
  // The blank status is what mode 2 returns for types that set none, such as type 1.
  char name[40] = "", status[40] = " ";
  float value = 0, target = 0;
  bool show_value = true;
  auto more_than_one = [&](int32_t count) { return Db_getval(count, g, c) > 1; };
  switch (t) {
    case 0: {
      const int sensors = Db_getval(rfct_num_of_sensors_per_circ, g, c);
      if (sensors == 0) {
        Circuit_display_name(name, sizeof name, g, c);
        show_value = false;
      } else {
        Db_gets(name, anlg_name, rfct_case_temp, g, c, 1);
        // With several sensors the value is the circuit's control temperature instead of sensor
        // 1's, and the last character of sensor 1's name is cut. The test for an empty name keeps
        // strlen - 1 from wrapping around.
        if (sensors > 1) {
          value = Db_getfval(rfct_temp_cntl_value, g, c);
          if (name[0]) name[strlen(name) - 1] = 0;
        } else {
          value = Db_getfval(anlg_current_value, rfct_case_temp, g, c, 1);
        }
      }
      const bool alt = Db_getval(rfct_dual_temp_enable, g, c) &&
                       Db_getval(digi_current_value, rfct_dual_temp, g, c);
      target = Db_getfval(alt ? rfct_alt_target_temp : rfct_target_temp, g, c);
      snprintf(status, sizeof status, "%s",
               Get_list_phrase(LIS_CIRCUIT_CONTROL_STATES, Db_getval(rfct_algo_status, g, c)));
      break;
    }
    case 1: {
      // The rfsc points are indexed by the number stored for this circuit, not by g and c.
      const int i = Db_getval(rfct_subc_index, g, c);
      Db_gets(name, digi_name, rfsc_outp, i, 1);
      Blank_last_char(name);
      value = Db_getfval(anlg_current_value, rfsc_temp, i);
      target = (Db_getfval(rfsc_cutin_sp, i, 1) + Db_getfval(rfsc_cutout_sp, i, 1)) / 2;
      break;
    }
    case 2: {
      const int bp = Node_bp_of(rfzmx_addr, g, c, 1);
      if (bp) Db_gets(name, octl_name, IDX_BPINDEX, bp);
      if (more_than_one(rfzmx_num_of_mirexas_in_circ) && Db_getval(rfzmx_type, g, c) != 2 &&
          name[0])
        name[strlen(name) - 1] = 0;
      value = Db_getfval(octl_case_temp, IDX_BPINDEX, bp);
      target = Db_getfval(octl_target_temp, IDX_BPINDEX, bp);
      // Type 2 has its own state list, so the same status number can stand for a different text.
      snprintf(status, sizeof status, "%s",
               Get_list_phrase(Db_getval(rfzmx_type, g, c) == 2 ? LIS_REGULATORMXE_STATES
                                                                : LIS_REGULATOR_STATES,
                               Db_getval(octl_regulator_status, IDX_BPINDEX, bp)));
      break;
    }
    case 3: snprintf(out, n, "err"); return;
    case 4:
    case 5:
    case 6: {
      // These three tables are indexed by t - 4 and must keep the same order: type 5 takes entry 1
      // of each.
      static const int32_t maps[3] = {rfdm_addr, rfdc_addr, rfgn_addr};
      static const int32_t counts[3] = {rfdm_num_of_dm_in_circ, rfdc_num_of_dc_in_circ,
                                        rfgn_num_of_gn_in_circ};
      static const point_type types[3] = {PT_DM, PT_DC, PT_GN};
      int node = 0;
      const int bp = Node_bp_of(maps[t - 4], g, c, 1, &node);
      if (bp) Db_gets(name, octl_name, IDX_BPINDEX, bp);
      if (more_than_one(counts[t - 4]) && name[0]) name[strlen(name) - 1] = 0;
      snprintf(status, sizeof status, "*");
      // Without a board point or with the node offline, no record is read: the status stays "*"
      // and the value stays 0.
      if (!bp || !Node_online(types[t - 4], node)) break;
      if (t == 4) {
        uint8_t rec[53] = {};
        Db_geta(rec, octl_dm_current_value, IDX_BPINDEX, bp);
        value = Word(rec, 8) / 10.0f;
        target = Word(rec, 10) / 10.0f;
        snprintf(status, sizeof status, "%s", Dm_state_text(rec));
      } else if (t == 5) {
        uint8_t temps[24] = {}, st[30] = {};
        Db_geta(temps, octl_dc_system_temps, IDX_BPINDEX, bp);
        Db_geta(st, octl_dc_status, IDX_BPINDEX, bp);
        // 0x7FFF is treated as no reading and leaves the value at 0; other words are tenths, so
        // 385 becomes 38.5.
        if (Word(temps, 0) != 0x7FFF) value = Word(temps, 0) / 10.0f;
        if (Word(st, 0) != 0x7FFF) target = Word(st, 0) / 10.0f;
        // The called getter leaves its text in the shared value buffer, so the buffer is saved,
        // the text copied out, and the old contents put back for the field being filled.
        fld_val_rec saved = edit_state.fld_val_buf;
        Call_get_func(GEF_Get_DCU_stat_str);
        snprintf(status, sizeof status, "%.39s", edit_state.fld_val_buf.text);
        edit_state.fld_val_buf = saved;
      }
      break;
    }
    default: break;
  }
  if (mode == 2) {
    snprintf(out, n, "%s", status);
    return;
  }
  char line[48];
  // The line is 40 blanks with the parts copied over them without their terminators, which keeps
  // the padding. The colon sits at column 15 and overwrites a longer name; the value starts at 17,
  // and its limit of 23 characters ends exactly at column 40.
  memset(line, ' ', 40);
  line[40] = 0;
  memcpy(line, name, strnlen(name, 40));
  if (t != 0 || show_value) {
    char v[24];
    snprintf(v, sizeof v, "%0.1f%s", Units_to_display(value, VK_F2DEGF),
             Get_list_phrase(LIS_UNITS, Units_selected(VK_F2DEGF)));
    memcpy(line + 15, ": ", 2);
    memcpy(line + 17, v, strnlen(v, 23));
  }
  (void)target;
  snprintf(out, n, "%s", line);
}

void Set_condenser(int id) {
  v_fld* f = Fld();
  if (!f) return;
  // Clearing comes first because Paired_fan leaves the value alone when no fan runs.
  edit_state.fld_val_buf.value = 0;
  if (Screen() == SCR_02_0703 || Screen() == SCR_02_0704) {
    f->bnum = hvac_cond_out;
    Call_get_func(GEF_Animate_icon_if_on);
    return;
  }
  if (Db_getval(rfcd_air_paired_fans, Rk())) {
    f->width = 5;
    Paired_fan(f, ICO_PAIRED_COND_FAN, ICO_PAIRED_COND_FAN_L, ICO_PAIRED_COND_FAN_R, false);
    return;
  }
  // Without fan monitoring the field is switched to the fan's input, but only if Db_checkbp
  // accepts that point; otherwise the field keeps its own bnum.
  if (Db_getval(rfcd_air_monitor_fans, Rk()) == 0 && Db_checkbp(rfcd_fan_inp, Rk(), f->o))
    f->bnum = rfcd_fan_inp;
  (void)id;
  Call_get_func(GEF_Animate_icon_if_on);
}

void Set_vertical_condenser(int) {
  v_fld* f = Fld();
  if (!f) return;
  edit_state.fld_val_buf.value = 0;
  if (Db_getval(rfcd_air_paired_fans, Rk())) {
    Paired_fan(f, ICO_PAIRED_COND_FANV, ICO_PAIRED_COND_FANV_L, ICO_PAIRED_COND_FANV_R, true);
    return;
  }
  // The input is chosen here on the monitoring setting alone, without the Db_checkbp test made in
  // Set_condenser.
  if (Db_getval(rfcd_air_monitor_fans, Rk()) == 0) f->bnum = rfcd_fan_inp;
  Call_get_func(GEF_Animate_icon_if_on);
}

void Set_split_valve_icon(int) {
  v_fld* f = Fld();
  if (!f) return;
  f->phrase = ICO_SPLIT_OFF;
  // Only paired fans with the valve on get an "on" icon. A drop setting of 2 selects the even
  // icon, any other value the odd one.
  if (Db_getval(rfcd_air_paired_fans, Rk()) && Split_on())
    f->phrase =
        Db_getval(rfcd_air_split_drop_fans, Rk()) == 2 ? ICO_SPLIT_ON_EVEN : ICO_SPLIT_ON_ODD;
  edit_state.fld_val_buf.value = 0;
}

void Get_freezprot_stat(int) {
  edit_state.fld_val_buf.value =
      Db_getval(digi_current_value, hvcl_frzprot_stat, IDX_CTX, edit_state.cur_dim);
}

void Get_condenser_fan_stat(int id) {
  const v_fld* f = Fld();
  if (f && Db_getval(rfcd_air_paired_fans, Rk())) {
    // A pair is represented by its first fan, so pair 2 shows the status of fan 3.
    edit_state.fld_val_buf.value = Db_getval(rfcd_fan_status, Rk(), 2 * f->o - 1);
    return;
  }
  Get_mmi_fld(id);
}

void Get_device_name(int id) {
  v_fld* f = Fld();
  const v_fld* cur = Cursor_fld();
  if (!f) return;
  // The width is set on each call because a circuit widens the same field to 40.
  f->width = 15;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (!cur) return;
  const int icon = cur->phrase;
  f->o = cur->o;
  if (icon == ICO_CIRCUIT) {
    f->width = 40;
    char t[48];
    Circuit_summary_text(t, sizeof t, 1);
    Set_fld_text(t);
    return;
  }
  // These defaults remain in force for icons that none of the branches below recognises.
  int32_t p = digi_name, b = rfcp_outp;
  if (icon == ICO_PUMP) {
    if (Screen() == SCR_01_0804)
      b = edit_state.cur_dim[DK_PP] ? rfcd_wcc_pump_ctrl : rfcd_wcc_tower_spray;
    else b = rfcd_evap_pump_outp;
  } else if (icon == ICO_LOUVERS) {
    b = rfcd_evap_louver;
  } else if (Is_fan_icon(icon)) {
    if (Screen() == SCR_01_0804) {
      // The control setting tells where the fan's name is kept: 0 a digital point, 1 an analog
      // one, otherwise the node itself, whose name stays empty when no node is found.
      switch (Db_getval(rfcd_wcc_tower_fan_control, Rk())) {
        case 0: b = rfcd_wcc_tower_fan; break;
        case 1: p = anlg_name, b = rfcd_inv; break;
        default: {
          char t[24] = "";
          if (const int bp = Node_bp_of(rfcd_halvo_cond, Rk(), 0, 0))
            Db_gets(t, octl_name, IDX_BPINDEX, bp);
          Set_fld_text(t);
          return;
        }
      }
    } else {
      b = rfcd_fan_outp;
    }
  } else if (icon == ICO_WCC) {
    p = anlg_name;
    b = Db_getval(rfcd_wcc_ctrl_snsr_type, Rk()) ? rfcd_cond_temp : rfcd_dsch_psi;
  } else if (icon == ICO_DEHUM) {
    b = rfcd_wcc_water_flow;
  }
  Read_through(f, p, b, 0, id);
}

void Get_device_status(int id) {
  v_fld* f = Fld();
  const v_fld* cur = Cursor_fld();
  if (!f) return;
  // The row is reset on each call since a circuit moves the field to row 22.
  f->row = 21;
  if (!cur) return;
  const int icon = cur->phrase;
  f->o = cur->o;
  if (icon == ICO_COMPRESSOR) return Read_through(f, rfcp_status, 0, LIS_COMPRESSOR_STATUS, id);
  if (icon == ICO_CIRCUIT) {
    f->row = 22;
    char t[48];
    Circuit_summary_text(t, sizeof t, 2);
    // The text is written straight into the buffer, so the list and parameter that an earlier
    // Read_through left in the field are cleared.
    f->phrase = 0;
    f->pnum = 0;
    edit_state.fld_val_buf.kind = KIND_TEXT;
    Set_fld_text(t);
    return;
  }
  if (icon == ICO_PUMP) {
    if (Screen() == SCR_01_0804)
      return Read_through(f, digi_current_value,
                          edit_state.cur_dim[DK_PP] ? rfcd_wcc_pump_ctrl : rfcd_wcc_tower_spray,
                          LIS_OFF_ON, id);
    return Read_through(f, rfcd_evap_pump_status, 0, LIS_WATER_PUMP_STATUS, id);
  }
  if (icon == ICO_LOUVERS)
    return Read_through(f, rfcd_evap_louver_status, 0, LIS_LOUVER_STATUS, id);
  if (icon == ICO_WCC) {
    f->phrase = 0;
    f->pnum = 0;
    if (Db_getval(rfcd_wcc_ctrl_snsr_type, Rk()))
      Value_text(Db_getfval(anlg_current_value, rfcd_cond_temp, Rk()), VK_F2DEGF);
    else Value_text(Db_getfval(anlg_current_value, rfcd_dsch_psi, Rk()), VK_F2PSI);
    return;
  }
  if (icon == ICO_DEHUM)
    return Read_through(f, digi_current_value, rfcd_wcc_water_flow, LIS_OFF_ON, id);
  if (Is_fan_icon(icon) && Screen() == SCR_01_0804) {
    const int32_t m = Db_getval(rfcd_wcc_tower_fan_control, Rk());
    if (m == 0) return Read_through(f, digi_current_value, rfcd_wcc_tower_fan, LIS_OFF_ON, id);
    f->phrase = 0;
    f->pnum = 0;
    char t[32];
    // Setting 1 takes the raw analog value, other nonzero settings the node's output; neither is
    // converted to display units.
    const float v = m == 1 ? Db_getfval(anlg_raw_value, rfcd_inv, Rk())
                           : Db_getfval(octl_halvo_output_pct_in, IDX_BPINDEX,
                                        Node_bp_of(rfcd_halvo_cond, Rk(), 0, 0));
    snprintf(t, sizeof t, "%0.1f%s", v, Get_list_phrase(LIS_UNITS, 5));
    edit_state.fld_val_buf.kind = KIND_TEXT;
    Set_fld_text(t);
    return;
  }
  // Fan icons on the other screens end here, as do icons not handled above.
  Read_through(f, rfcd_fan_status, 0, LIS_FAN_STATUS, id);
}
