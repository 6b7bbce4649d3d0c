// Rack, circuit, leak and dialog puts: the condenser target mode, the rack
// label, the node list type, audit languages, the rack alarm suspension and
// its dialog, the local menu's keys and the leak monitors and limits.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrases.h"
#include "slib/ktimer.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

constexpr int32_t SUSPEND_START = 3, SUSPEND_STOP = 2;
constexpr int LEAK_MSG_SECS = 2;

// An audit entry "Rack <label>" / "Suspend Alarms (<what>)".
void Audit_suspension(int what) {
  char label[8] = "";
  Db_gets(label, refr_racks_id, edit_state.cur_dim[DK_RK]);
  char t1[48], t2[48];
  Phrase_format(t1, sizeof t1, Get_phrase(FPH_Rack_PCTs), label);
  std::snprintf(t2, sizeof t2, "%s (%s)", Get_phrase(FPH_Suspend_Alarms), Get_phrase(what));
  Audit_lines(t1, t2, nullptr, nullptr, nullptr);
  edit_state.audit_mode = 0;
}

// One row of the leak-limit checks: the limit, its partner and how the new
// value must lie against the partner's stored value.
struct leak_rule {
  int32_t pnum, partner;
  bool below;  // the value must stay below the partner (else above it)
  int phrase;
  bool circuit;  // [suction group][circuit]; else [leak monitor]
};
const leak_rule leak_rules[] = {
    {rfct_leak_shutd_cutin, rfct_leak_shutd_cutout, true, FPH_Invalid_Greater_than_cutout, true},
    {rfct_leak_shutd_cutout, rfct_leak_shutd_cutin, false, FPH_Invalid_Less_than_cutin, true},
    {rfct_leak_horn_cutin, rfct_leak_horn_cutout, false, FPH_Invalid_Less_than_cutout, true},
    {rfct_leak_horn_cutout, rfct_leak_horn_cutin, true, FPH_Invalid_Greater_than_cutin, true},
    {rfct_leak_strobe_cutin, rfct_leak_strobe_cutout, false, FPH_Invalid_Less_than_cutout, true},
    {rfct_leak_strobe_cutout, rfct_leak_strobe_cutin, true, FPH_Invalid_Greater_than_cutin, true},
    {glob_leak_alarm_cutin, glob_leak_alarm_cutout, false, FPH_Invalid_Less_than_cutout, false},
    {glob_leak_alarm_cutout, glob_leak_alarm_cutin, true, FPH_Invalid_Greater_than_cutin, false},
    {glob_leak_shunt_cutin, glob_leak_shunt_cutout, false, FPH_Invalid_Less_than_cutout, false},
    {glob_leak_shunt_cutout, glob_leak_shunt_cutin, true, FPH_Invalid_Greater_than_cutin, false},
};

}  // namespace

void Put_non_inv_cond_target_ctrl(int) {
  Gl_putval(edit_state.fld_val_buf.value == 1 ? 1 : 3, rfcd_target_mode, edit_state.cur_dim[DK_RK]);
  Raise_refresh(4);
}

// A lower-case first letter becomes upper case; anything else is kept as
// typed (moving other characters down by 32 would store control codes).
void Save_rack_label(int) {
  char& c = edit_state.fld_val_buf.text[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  Save_and_force(0);
}

void Set_node_list_type(int) {
  if (screen_state.page_num >= 2) Pop_screens(screen_state.page_num - 1);
  const int32_t v = edit_state.fld_val_buf.value;
  if (v == 16) return;
  if (v != 10 && v != 11 && (v < 17 || v > 21)) Gl_putval(0, syst_init_stat_display);
  Save_and_force(0);
}

void Set_point_list_type(int) {}

void Set_audit_language(int) {
  if (edit_state.global_v_fld)
    Gl_putval(edit_state.fld_val_buf.value, audt_lang_enabl, edit_state.global_v_fld->o);
}

void Popup_rack_alarm_suspension(int) {
  Open_dialog_screen(Get_screen_rec(Find_screen_moi(SCR_99_0101)), 2);
}

void Start_rack_alarm_suspension(int) {
  Gl_putval(SUSPEND_START, refr_rack_alarm_override, edit_state.cur_dim[DK_RK]);
  Raise_refresh(5);
  Audit_suspension(FPH_Start);
}

void Stop_rack_alarm_suspension(int) {
  Gl_putval(SUSPEND_STOP, refr_rack_alarm_override, edit_state.cur_dim[DK_RK]);
  Raise_refresh(5);
  Audit_suspension(FPH_Stop);
  screen_state.keyboard_disabled = 1;
  Timer_start(screen_state.mmi_timer_close_dlg_id, 1);
  Timer_start(screen_state.mmi_timer_key_enable_id, 10);
}

void Set_rack_alarm_suspend_time(int) {
  const int32_t rk = edit_state.cur_dim[DK_RK];
  Gl_putval(edit_state.fld_val_buf.value, refr_rack_alarm_duration, rk);
  if (Db_getval(refr_rack_alarm_override, rk) != 0)
    Gl_putval(SUSPEND_START, refr_rack_alarm_override, rk);
}

// Line 5 ("Select F5") posts "5", which the local menu turns into F5.
void Put_local_menu_choice(int) {
  static const int keys[9] = {0, '1', '2', '3', '4', '5', KEY_LEFT, KEY_RIGHT, KEY_HOME};
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  if (o >= 1 && o <= 8) Post_key(keys[o]);
}

void Set_circuit_leak(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  if (v == Db_getval(rfct_leak_monitor, IDX_CTX, edit_state.cur_dim)) return;
  Put_mmi_fld(0);
  edit_state.cur_dim[DK_LEAK] = v;
  Gl_putval(0, rfct_leak_zone_monitor, IDX_CTX, edit_state.cur_dim);
  Raise_refresh(4);
}

void Set_circuit_leak_zone(int) {
  const int32_t z = edit_state.fld_val_buf.value;
  const int32_t m = Db_getval(rfct_leak_monitor, IDX_CTX, edit_state.cur_dim);
  if (z == 0 || (m > 0 && Db_getval(glob_leak_monitor_zone, m, z) != 0)) Put_mmi_fld(0);
  Raise_refresh(4);
}

void Put_leak_setpoint(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t v = edit_state.fld_val_buf.value;
  for (const leak_rule& r : leak_rules) {
    if (r.pnum != f->pnum) continue;
    const int32_t p =
        r.circuit ? Db_getval(r.partner, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT])
                  : Db_getval(r.partner, edit_state.cur_dim[DK_LEAK]);
    if (r.below ? v >= p : v <= p) {
      Show_phrase_msg_centred(r.phrase);
      Set_msg_timeout(LEAK_MSG_SECS);
      Raise_refresh(4);
      return;
    }
    break;
  }
  Put_mmi_fld(0);
}
