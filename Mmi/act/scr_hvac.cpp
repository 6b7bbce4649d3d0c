// Actions of the HVAC screens: the air handler a unit line or a status entry
// stands for, and the status, settings, schedule and configuration screens
// Enter opens for it.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/hvac_pickers.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

int32_t Row() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }

// The description slot of unit a's generic device (0 without one): the
// pages of a maker's unit follow it.
void Set_unit_dfile(int32_t a) {
  bp_addr n;
  int32_t slot = 0;
  if (Db_getbpaddr(&n, hvgn_addr, a) == DB_AOK && n.bpidx != 0)
    slot = Db_getval(octl_generic_file_idx, n.bpidx);
  edit_state.cur_dim[DK_DFILE] = slot;
}

}  // namespace

// The unit of a list line: row o of page page_num, with its description slot.
void Set_ahu(int) {
  const int32_t a = Row() + (screen_state.page_num - 1) * screen_state.flds_per_page;
  edit_state.cur_dim[DK_AH] = a;
  Db_putval(a & 0xFF, list_dim1);
  Set_unit_dfile(a);
}

// The unit of a line of a ten-line list; its description slot goes with it.
void Set_HVAC_unit(int) {
  const int32_t a = (Row() + (screen_state.page_num - 1) * 10) & 0xFF;
  edit_state.cur_dim[DK_AH] = a;
  edit_state.cur_dim[DK_RK] = a;
  Set_unit_dfile(a);
}

namespace {

bool Is(int id) { return Condition_holds(id); }

}  // namespace

// The cooling status entry: the first status page the unit has. The two CT
// controller models and the Carrier unit keep the Enter screen as drawn.
void Set_HVAC_cool_sts_screen(int) {
  switch (Db_getval(hvac_cntl_mthd, edit_state.cur_dim[DK_AH])) {
    case 0:
    case 1:
    case 3:
      Set_fld_enter(Db_getval(hvcl_num_of_cool_stages, IDX_CTX, edit_state.cur_dim) ? SCR_02_0101
                    : Is(VIF_Have_any_heating)                                      ? SCR_02_0201
                    : Is(VIF_Use_dehumidification)
                        ? (Is(VIF_Use_desiccant_wheel) ? SCR_02_0311 : SCR_02_0301)
                        : SCR_02_0401);
      break;
    case 2: {
      int32_t s = 0;
      Pick_hvac_status_screen(&s, 0);
      Set_fld_enter(s);
      break;
    }
    case 7:
      Set_fld_enter(Is(VIF_Lennox_device)       ? SCR_02_1068
                    : Is(VIF_CarrierUPC_device) ? SCR_02_1087
                                                : SCR_02_1067);
      break;
    default: break;
  }
}
void Set_HVAC_cool_set_screen(int) {
  int32_t s = Fld_enter_number();
  Pick_hvac_setting_screen(&s);
  Set_fld_enter(s);
}
void Set_HVAC_schedule_screen(int) {
  int32_t s = Fld_enter_number();
  Pick_hvac_schedule_screen(&s);
  Set_fld_enter(s);
}

// The configuration menu of the unit's control method; the menus of the
// methods with several configuration pages push the list.
void Set_HVAC_cnfg_screen(int) {
  static const struct {
    int32_t screen;
    bool push;
  } by_method[] = {{SCR_02_1001, true},  {SCR_02_1021, true},  {SCR_02_1031, true},
                   {SCR_02_1101, true},  {SCR_02_1200, false}, {SCR_02_1200, false},
                   {SCR_02_1051, false}, {SCR_02_1060, true}};
  const int32_t m = Db_getval(hvac_cntl_mthd, IDX_CTX, edit_state.cur_dim);
  if (m < 0 || m > 7) return;
  if (by_method[m].push) screen_state.special_push_stack = 1;
  Set_fld_enter(by_method[m].screen);
}
void Set_HVAC_unit_and_cnfg_scr(int i) {
  Set_HVAC_unit(i);
  Set_HVAC_cnfg_screen(i);
}
