// Screen functions of the refrigeration menus and status screens authored so
// far: list rows, the context setters of their entries, paging, the suction
// temperature.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/mmi_ids.h"
#include "control/base/refrigerant.h"

namespace {

int32_t Row() { return global_v_fld ? global_v_fld->o : 0; }
int32_t Ctx(int32_t pnum) { return Db_getval(pnum, IDX_CTX, cur_dim); }

// A sensor of the context read through its board-point map, when the point
// is allocated and configured.
bool Read_sensor(int32_t map, float* out) {
  return Db_cgetf(out, anlg_current_value, map, IDX_CTX, cur_dim) != 0;
}

}  // namespace

// Rows of the list conditions.
uint8_t Number_of_racks(int) {
  return Row() + Get_page_index() * 5 <= Db_getval(refr_num_of_racks);
}
uint8_t Number_of_suction_groups_in_rack(int) {
  return Row() <= Ctx(refr_num_of_sctn_grps_per_rack);
}
uint8_t Circuits_in_suction_group(int) { return Row() <= Ctx(rfct_num_of_circuits); }
uint8_t Number_of_circuits(int) {
  const int32_t n = Ctx(rfct_num_of_circuits);
  if (Screen_number(current_screen) != 11200 &&
      n - 1 < screen_state.page_num * screen_state.flds_per_page)
    scr_hdr.next_page = 0;
  return (screen_state.page_num - 1) * screen_state.flds_per_page + Row() <= n;
}

// Arrival functions: the entry sets the context its screen shows.
void Set_rack(int) {
  cur_dim[DK_RK] = Db_nth_rack(cur_dim, Row() + Get_page_index() * 5);
  Db_putval(cur_dim[DK_RK], list_dim1);
}
void Set_suction_group(int) { cur_dim[DK_SG] = Db_nth_sg_of_rack(cur_dim, Row()); }
void Set_circuit_and_reset_case(int) {
  cur_dim[DK_CT] = Row();
  cur_dim[DK_CA] = 1;
  Raise_refresh(4);
}

// The entries of the main menu push it, so Esc from a subject's menu returns.
void Push_menu_on_enter(int) { special_push_stack = 1; }

// The main menu is the root of every path: the context starts over.
void Init_main_menu(int) { Reset_cur_dim(); }

void Check_4_no_refrig(int) {
  if (Db_getval(refr_num_of_racks) > 0 || !global_v_fld) return;
  global_v_fld->enter = 0;
  Show_phrase_msg(FPH_Not_configured);
}

void Set_per_page_to_5(int) { screen_state.flds_per_page = 5; }
void Set_per_page_to_10(int) { screen_state.flds_per_page = 10; }
void Clear_page_offset(int) { screen_state.page_offset = 0; }

// The suction temperature measured, or the saturation temperature of the
// suction pressure when no temperature sensor is monitored; 0.0 without either.
void Get_act_or_conv_suct_temp(int) {
  float t = 0;
  float p = 0;
  if (Ctx(rfsg_mntr_sctn_temp_enabl) && Read_sensor(rfsg_current_sctn_temp, &t)) {
  } else if (Read_sensor(rfsg_sctn_psi, &p)) {
    t = Sat_temp_from_psig(Ctx(refr_refrigerant), p);
  } else {
    Set_fld_float(&fld_val_buf, 0.0f);
    return;
  }
  if (Db_getval(syst_mmiunits_temp) != 3) t = (t - 32.0f) / 1.8f;
  Set_fld_float(&fld_val_buf, t);
}
