// Conditions of the communication logs, the modem, the user screen items,
// the unit role and connections, the audit trail viewer and user access,
// the account code pages and the history navigation.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/mmi_ids.h"
#include "slib/tasks.h"

namespace {

// The connection (1..4) this program's screens are used through.
int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

// A row of a log while the log holds that many entries; past its end the
// list has no further page.
uint8_t Log_count(int channel) {
  if (Item_within(Db_getval(comi_count, channel))) return 1;
  Clear_next_page();
  return 0;
}

}  // namespace

uint8_t Modem_is_custom(int) {
  return Db_getval(comm_modem_brand) > 8 || Call_vis_func(VIF_Is_back_door_open);
}
uint8_t Modem_log_count(int) { return Log_count(1); }
uint8_t RS232_log_count(int) { return Log_count(2); }
uint8_t User_screen_item_cfgd(int) { return Db_getval(mis_ucs_point_type, Fld_o()) != 0; }

uint8_t Unit_type_QX(int) { return Call_vis_func(VIF_Is_simulator); }
uint8_t Unit_type_JX(int) { return unit_type == JX; }
uint8_t Unit_connected(int) { return Db_getval(syst_uconn_info, Fld_o()) != 255; }
uint8_t This_JX(int) {
  const int32_t u = This_uconn();
  return u > 0 && u == Fld_o() && Db_getval(syst_num_of_connected_units) > 2;
}

uint8_t Num_audited_users(int) { return Db_getval(audu_final_anum, Fld_o()) > 0; }
uint8_t Auth_level(int) { return Db_getval(syst_auth_level, This_uconn()) == Fld_o(); }

// The four navigation fields of the audit trail viewer, by their rows.
uint8_t Viewing_audit_entry(int) {
  const bool shown = Db_getval(audt_view_bnum) != 0, top = Db_getval(audt_view_top) != 0;
  switch (Fld_o()) {
    case 101: return !shown && top;
    case 104: return shown && top;
    case 105: return shown && !top;
    case 108: return !shown && !top;
    default: return 0;
  }
}

uint8_t Need_access_code(int) { return Db_getval(syst_auth_view_enable) != 0; }
uint8_t Audit_blot(int) {
  const bool password =
      edit_state.global_v_fld && edit_state.global_v_fld->pnum == syst_auth_view_password;
  return !password || Call_vis_func(VIF_Need_access_code);
}

uint8_t Modem_on_this_unit(int) { return Db_getval(comm_modem_on_this_unit) != 0; }
uint8_t Is_real_QX_with_modem(int) { return 0; }
uint8_t Is_beta_code(int) { return 0; }
// The 66 account codes, a page at a time.
uint8_t Have_more_auth_codes(int) {
  if (More_pages(66)) return 1;
  Clear_next_page();
  return 0;
}
uint8_t Is_not_main_history_nav(int) { return !Is_screen_on_stack(Screen_moi(SCR_10_0001)); }
