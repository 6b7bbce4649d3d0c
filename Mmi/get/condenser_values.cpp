// Values of the condenser, suction group and rack screens that a single
// parameter cannot show: the effective condenser target with its hot-gas
// and heat-reclaim offsets, split and alternative uses, averaging sensors,
// rack rows, pack names and single-compressor rows.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "control/base/refrigerant.h"
#include "control/refr/refr_countdowns.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Works out condenser, suction group and rack values that depend on several parameters and leaves
// them in the shared edit_state.fld_val_buf. The generic reads use that same buffer, so an
// intermediate result has to be saved in a local before the next read. Getters for rack rows turn
// row and page into a rack and write it into edit_state.cur_dim, where it stays for later reads.
// Two status getters also remember a condition in screen_state and set extra_refresh to this count
// when it changes.
constexpr int REDRAW = 5;

int32_t Rk() { return edit_state.cur_dim[DK_RK]; }
v_fld* Fld() { return edit_state.global_v_fld; }

// Leaves the parameter in the shared buffer as well as returning it; Get_condenser_target relies
// on that where it ignores the result.
float Float_read(int32_t p) {
  Get_mmi_float(p, Rk());
  return Fld_float(edit_state.fld_val_buf);
}

// The hot-gas defrost master valve is on (an unconfigured valve is off).
bool Hot_gas_on(int32_t k) {
  uint8_t on = 0;
  return Db_getval(rfcd_enable_hotgas_target, k) &&
         Db_cgetb(&on, digi_current_value, rfct_defr_mast_hot_gas_vlv, k) && on;
}
bool Heat_reclaim_on(int32_t k) {
  return Db_getval(rfcd_enable_htrclm_target, k) &&
         Db_getval(digi_current_value, rfhr_outp, k, 1) != 0;
}

// The rack of a rack row: five rows a page; it becomes the context's rack.
int32_t Rack_of_row() {
  const int32_t o = Fld() ? Fld()->o : 0;
  // Page index 1 and row 2 ask for the 7th rack: 2 + 1 * 5.
  const int32_t rk = Db_nth_rack(edit_state.cur_dim, o + Get_page_index() * 5);
  edit_state.cur_dim[DK_RK] = rk;
  return rk;
}

// The rack's heat-reclaim minimum-off countdown, when it runs.
const uint16_t* Min_off(int32_t k) {
  // Gives the address of the live countdown whether or not it is running, and null for a rack
  // outside 1 to DIM_RK, so callers test the pointer before the timer.
  return k >= 1 && k <= DIM_RK ? &refr_cd.rack[k].t[CD_RK_RECLAIM_MIN_OFF] : nullptr;
}

// Averaging condenser sensor o of the rack: its point map by its kind.
bool Avg_is_temp(int32_t k) { return Db_getval(rfcd_avg_cond_type, k, Fld_o()) == 1; }
int32_t Avg_map(int32_t k) { return Avg_is_temp(k) ? rfcd_avg_cond_temp : rfcd_avg_cond_pres; }
const char* Units_text(int kind) { return Get_list_phrase(LIS_UNITS, Units_selected(kind)); }

// The r-th configured rack of a pack row, without touching the context; 0
// when there is none.
int32_t Nth_rack(int32_t r) { return r >= 1 ? Db_nth_rack(edit_state.cur_dim, r) : 0; }
int32_t Pack_row() { return Get_page_index() * screen_state.flds_per_page + Fld_o(); }

// The pack's name: the pack controller's description when packs are on,
// else the rack's own name for its controllers.
void Pack_name(int32_t n) {
  const int32_t p = Db_getval(rfgn_pack, n);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // Numbers from 120 up are turned away before the description is read. With packs on, a pack of 0
  // leaves t empty and shows a blank name.
  if (p >= 120) {
    Fld_printf("%s (OCTL)", Get_phrase(FPH_Error));
    return;
  }
  char t[24] = "";
  if (Db_getval(refr_pack_enable, n)) {
    if (p) Db_gets(t, octl_description, p, 1);
    Set_fld_text(t);
    return;
  }
  Db_gets(t, refr_oil_type, n);
  Set_fld_text(t[0] ? t : Get_phrase(FPH_Controllers));
}

// Asks for extra redraws when the condition changes in either direction; while it stays the same,
// nothing is requested.
void Remember(uint8_t* flag, bool now) {
  if (*flag == static_cast<uint8_t>(now)) return;
  *flag = now;
  screen_state.extra_refresh = REDRAW;
}

}  // namespace

void Get_condenser_target(int id) {
  const int32_t k = Rk(), m = Db_getval(rfcd_cntl_sensor_type, k);
  Get_mmi_fld(id);
  // Sensor types 2 and 3 show the plain target temperature and take no offset.
  if (m == 2 || m == 3) {
    Float_read(rfcd_target_temp);
    return;
  }
  if (m == 0) Float_read(rfcd_target_temp);
  // The base is saved here because reading an offset overwrites the buffer. For type 0 it is the
  // target temperature, otherwise the value Get_mmi_fld loaded.
  const float base = Fld_float(edit_state.fld_val_buf);
  // Hot gas is tested first and returns, so the two offsets are not added together: a base of 70
  // with a hot-gas offset of 10 shows 80 even while heat reclaim is on.
  if (Hot_gas_on(k)) {
    const float off = Float_read(m == 0 ? rfcd_hotgas_target_offset_t : rfcd_hotgas_target_offset);
    Set_fld_float(&edit_state.fld_val_buf, base + off);
    return;
  }
  float outside = 0;
  Db_cgetf(&outside, anlg_current_value, glob_outside_air_temp);
  // The limit is inclusive: with a lock of 50, an outside temperature of 50 still gets the reclaim
  // offset and 51 does not.
  if (Heat_reclaim_on(k) && outside <= Db_getfval(rfcd_htrclm_offset_amb_lock, k)) {
    const float off = Float_read(m == 0 ? rfcd_htrclm_target_offset_t : rfcd_htrclm_target_offset);
    Set_fld_float(&edit_state.fld_val_buf, base + off);
    return;
  }
  Set_fld_float(&edit_state.fld_val_buf, base);
}

// Tests hot gas before heat reclaim, as the target does, but the outside-temperature lock plays no
// part in this text.
void Get_alt_cond_status(int) {
  const int32_t k = Rk();
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (Hot_gas_on(k)) Set_fld_text(Get_phrase(FPH_Hot_gas_defrost));
  else if (Heat_reclaim_on(k)) Set_fld_text(Get_phrase(FPH_Heat_reclaim_active));
  else Set_fld_text(" ");
}

void Get_split_status(int) {
  const int32_t k = Rk();
  edit_state.fld_val_buf.kind = KIND_TEXT;
  auto v = [&](int j) { return Db_getval(digi_current_value, rfcd_split_vlv_multi, k, j) != 0; };
  int name = 0;
  // The method decides how valves map to a name. In method 1 valve 2 outranks valve 1; in method 2
  // both together select name 3; in method 3 the highest valve that is on wins. With no valve on,
  // the text is Off.
  switch (Db_getval(rfcd_split_method, k)) {
    case 0:
      Set_fld_text(Get_phrase(Db_getval(digi_current_value, rfcd_split_vlv, k) ? FPH_On : FPH_Off));
      return;
    case 1: name = v(2) ? 2 : v(1) ? 1 : 0; break;
    case 2: name = v(2) && v(1) ? 3 : v(2) ? 2 : v(1) ? 1 : 0; break;
    case 3: name = v(3) ? 3 : v(2) ? 2 : v(1) ? 1 : 0; break;
    default: break;
  }
  char t[24] = "";
  if (name) Db_gets(t, rfcd_split_name, k, name);
  Set_fld_text(name ? t : Get_phrase(FPH_Off));
}

// Mode 2 shows as 2; the stored mode changes only through its own put.
void Get_non_inv_cond_target_ctrl(int) {
  // Mode 3 also shows as 2. A mode outside 1 to 3 leaves the buffer as it was.
  const int32_t mode = Db_getval(rfcd_target_mode, Rk());
  if (mode == 1) Set_fld_int(1, true);
  else if (mode == 2 || mode == 3) Set_fld_int(2, true);
}

void Get_sat_evap_2_speed_target(int) {
  float t = Db_getfval(rfcd_target_temp, IDX_CTX, edit_state.cur_dim);
  // Index 2 adds the staging difference: a target of 80 with a difference of 5 gives 85.
  if (edit_state.cur_dim[DK_FN] == 2)
    t += Db_getfval(rfcd_staging_diff, IDX_CTX, edit_state.cur_dim);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  Set_fld_float(&edit_state.fld_val_buf, t);
}

void Get_rack_id(int) {
  const int32_t rk = Rack_of_row();
  char name[24] = "";
  Db_gets(name, refr_racks_id, rk);
  const v_fld* f = Fld();
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // The field's phrase serves as the format for the name; without a phrase the name stands alone.
  Fld_phrase_format(f && f->phrase ? Get_phrase(f->phrase) : "%s", name);
}

void Get_condenser_config(int) {
  Set_fld_int(Db_getval(rfcd_cond_style, Rack_of_row()) != 0, true);
}
void Get_number_of_sucts(int) {
  Set_fld_int(Db_getval(refr_num_of_sctn_grps_per_rack, Rack_of_row()), true);
}

void Get_condenser_name(int id) {
  Call_get_func(GEF_Get_formatted_string);
  (void)id;
  // The width follows the text just formatted, so this must come after the getter call.
  if (v_fld* f = Fld()) f->width = static_cast<uint8_t>(strlen(edit_state.fld_val_buf.text));
}

void Get_suction_status(int) {
  const int32_t g = edit_state.cur_dim[DK_SG];
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // The extended status has priority: 1 and 2 hide the ordinary status, which is otherwise kept as
  // a number beside its phrase.
  switch (Db_getval(rfsg_algo_sctn_status_ext, g)) {
    case 1: Set_fld_text(Get_phrase(FPH_Hot_gas_defrost_required)); return;
    case 2: Set_fld_text(Get_phrase(FPH_High_side_required)); return;
    default: {
      const int32_t s = Db_getval(rfsg_algo_sctn_status, g);
      edit_state.fld_val_buf.value = s;
      Set_fld_text(Get_list_phrase(LIS_SUCTION_STATUS, s));
    }
  }
}

void Get_condenser_outside_temp(int) {
  const int32_t k = Rk();
  float t = 0;
  if (Db_getval(rfcd_use_unique_outside_temp, k))
    Db_cgetf(&t, anlg_current_value, rfcd_unique_outside_temp, k);
  else Db_cgetf(&t, anlg_current_value, glob_outside_air_temp);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  Set_fld_float(&edit_state.fld_val_buf, t);
}

void Get_door_position(int) {
  // The input is clamped to 0 to 5 before scaling, so 2.5 gives 50% and 7 gives 100% rather than
  // 140%.
  float v = Db_getfval(anlg_current_value, rfct_door_position, IDX_CTX, edit_state.cur_dim);
  if (v < 0) v = 0;
  if (v > 5) v = 5;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%d%%", static_cast<int>(v * 100 / 5));
}

void Compressor_cap_info(int) {
  const int32_t* d = edit_state.cur_dim;
  char t[96];
  int n = snprintf(t, sizeof t, "%0.1f%s ", Db_getfval(rfcp_btus, IDX_CTX, d),
                   Get_list_phrase(LIS_CAPACITY_TYPE, Db_getval(rfsg_capacity_type)));
  const int u = Db_getval(rfcp_num_of_unld, IDX_CTX, d);
  if (u > 0) {
    n += snprintf(t + n, sizeof t - n, "( %s ", Get_phrase(FPH_Unloaders));
    // snprintf returns the length it needed, so n can pass the end of t; the loop and the closing
    // bracket test it before they write. At most four unloaders are listed.
    for (int i = 1; i <= u && i <= 4 && n < static_cast<int>(sizeof t); i++)
      n += snprintf(t + n, sizeof t - n, "%d%% ",
                    static_cast<int>(Db_getval(rfcp_unld_pct, d[DK_SG], d[DK_CP], i)));
    if (n < static_cast<int>(sizeof t)) snprintf(t + n, sizeof t - n, ")");
  }
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

void Get_heat_reclaim_stat(int id) {
  Get_mmi_fld(id);
  const int32_t s = Db_getval(rfhr_algo_status, Rk(), edit_state.cur_dim[DK_RKHRS]);
  const uint16_t* t = Min_off(Rk());
  const bool counting = t && Timer16_running(t);
  // The display is already filled by Get_mmi_fld. This follows whether a status of 5 to 7 holds
  // while the countdown runs, so a redraw is requested when that begins or ends.
  Remember(&screen_state.transitions.heat_reclaim, (s >= 5 && s <= 7) && counting);
}

void Get_WCC_pump_status(int id) {
  Get_mmi_fld(id);
  const int32_t p = Db_getval(rfcd_wcc_pump_switch_state, IDX_CTX, edit_state.cur_dim);
  // States 2 and 3 count as one condition, so a change between them asks for no extra redraw.
  Remember(&screen_state.transitions.wcc_pump, p == 2 || p == 3);
}

void Get_heat_reclaim_min_off_timer(int) {
  const uint16_t* t = Min_off(Rk());
  Set_fld_int(t && Timer16_running(t) ? *t : 0, true);
}

void Condenser_avg_sensor_name(int) {
  const int32_t k = Rk();
  char t[24] = "";
  // The map's parameter number is itself an index into the names, so name and value follow the
  // same sensor kind.
  Db_gets(t, anlg_name, Avg_map(k), k, Fld_o());
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

void Condenser_avg_sensor_val(int) {
  const int32_t k = Rk();
  const int kind = Avg_is_temp(k) ? VK_F2DEGF : VK_F2PSI;
  float v = 0;
  Db_cgetf(&v, anlg_current_value, Avg_map(k), k, Fld_o());
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%5.1f %s", Units_to_display(v, kind), Units_text(kind));
}

// "(Excluded)", else a pressure sensor's saturated temperature.
void Condenser_avg_sensor_excluded(int) {
  const int32_t k = Rk();
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (Call_vis_func(VIF_Cond_avg_sensor_excluded)) {
    Set_fld_text(Get_phrase(FPH_Excluded_));
    return;
  }
  // For a temperature sensor this text stays blank. A pressure is converted below with the rack's
  // refrigerant and then shown in the chosen temperature unit.
  if (Avg_is_temp(k)) {
    Set_fld_text(" ");
    return;
  }
  float psi = 0;
  Db_cgetf(&psi, anlg_current_value, rfcd_avg_cond_pres, k, Fld_o());
  const float sat = Sat_temp_from_psig(Db_getval(refr_refrigerant, k), psi);
  Fld_printf("%5.1f %s", Units_to_display(sat, VK_F2DEGF), Units_text(VK_F2DEGF));
}

// The field's own parameter of rack r's single compressor: the row's rack
// and group become the context.
void Get_single_comp_fld(int) {
  v_fld* f = Fld();
  if (!f) return;
  const int32_t per = screen_state.flds_per_page, o = f->o;
  // Row 3 at page index 1 with 10 fields a page gives 13. The result serves as both rack and
  // suction group, and 0 leaves the pair in the context alone.
  const int32_t r = o && per ? o + Get_page_index() * per : o;
  if (r != 0) edit_state.cur_dim[DK_RK] = edit_state.cur_dim[DK_SG] = r;
  edit_state.cur_dim[DK_CP] = 1;
  // The context must be complete by now, because the read below takes its indices from it.
  if (Db_parm_info(7, f->pnum) == DT_STRUCT) {
    Call_get_func(GEF_Get_mmi_arr_fld);
    return;
  }
  Read_by_type(f->pnum, Ix_ctx());
}

void Get_pack_name(int) {
  const int32_t n = Nth_rack(Pack_row());
  // Nth_rack gives 0 for a row number below 1, which ends in the error text just as a rack above 5
  // does.
  if (n < 1 || n > 5) {
    edit_state.fld_val_buf.kind = KIND_TEXT;
    Fld_printf("%s (SG)", Get_phrase(FPH_Error));
    return;
  }
  Pack_name(n);
}

void Get_pack_name_rk(int) {
  // The number comes from the context's suction group instead of the row and page, and Pack_name
  // then uses it as the rack.
  const int32_t n = edit_state.cur_dim[DK_SG];
  if (n < 1 || n > 5) {  // a group outside the table names no pack
    edit_state.fld_val_buf.kind = KIND_TEXT;
    Fld_printf("%s (SG)", Get_phrase(FPH_Error));
    return;
  }
  Pack_name(n);
}

void Get_pack_optimize_enable(int) {
  const int32_t n = Nth_rack(Pack_row());
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (n < 1 || n > 5) {
    Fld_printf("%s (SG)", Get_phrase(FPH_Error));
    return;
  }
  // The flag is read after the range check, so a row without a valid rack shows the error text
  // instead of a state.
  Set_fld_text(Get_list_phrase(LIS_NOT_SET_ACTIVE, Db_getval(rfsg_ovex_use_suct_float, n)));
}
