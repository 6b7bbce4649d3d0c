// Conditions of the history screens, the unit's role on the unit network
// and the user's access level.
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "slib/router.h"

namespace {

// The display slots of the view in use that name a logged point, by class:
// the digital on/off input and relay board types, or any other.
int Display_slots(bool digital) {
  const int view = Db_getval(hist_disp_auto_view) + 1;
  int n = 0;
  for (int s = 1; s <= 5; s++) {
    const int p = Db_getval(hist_disp_dp, s, view);
    if (p < 1 || p > DIM_LDP) continue;
    const int t = Db_getval(hist_ldp_node_type, p);
    n += (t == 0 || t == 1) == digital;
  }
  return n;
}

}  // namespace

uint8_t Is_master(int) { return this_QX_addr == 0; }
uint8_t Is_master_and_no_logger(int) { return this_QX_addr == 0 && Db_getval(acfg_logger) == 0; }
uint8_t Have_hist_configured(int) { return Db_getval(hist_num_of_ldps) > 0; }
uint8_t Supervisor(int) { return User_level() == 0; }
uint8_t Supervisor_plus(int) {
  const int level = User_level();
  return level >= 0 && level <= 3;
}
uint8_t Have_hist_and_supervisor(int id) { return Have_hist_configured(id) && Supervisor(id); }
uint8_t Auto_history_display(int) {
  return Is_screen_on_stack(Screen_moi(SCR_10_0001)) && Db_getval(hist_disp_auto_view) != 0;
}
uint8_t Num_hist_display_analog(int) { return Fld_o() <= Display_slots(false); }
uint8_t Num_hist_display_digital(int) { return Fld_o() <= Display_slots(true); }
uint8_t Database_loaded_from_Telvio(int) { return Db_getval(syst_load_time) != 0; }
