// Service commands sent to generic devices from the evaporator service
// screen, the manual case and pack dialogs, the schedule service dialog and
// the HVAC status screen: the user's rights checked first, the dialog
// commands confirmed, each command audited.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/act/gn_switch.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/edit/select_dialog.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/gn_device.h"
#include "slib/phrase.h"
#include "slib/util.h"

void check_all_gn_alarms(int);

namespace {

constexpr int32_t LOGGED_OUT = 7;  // user level of a connection nobody is logged in on
constexpr int MSG_SECS = 3;
// The option numbers of the command fields; they are also the state numbers Audit_gn_command
// expects. Stored control values use 0 for AUTO instead.
enum { ON = 1, OFF = 2, AUTO = 3 };

int32_t& Ctx(int kind) { return edit_state.cur_dim[kind]; }
int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }
// Returns 0 for a number outside 1..DIM_OCTL, which the callers take as no device.
int Node_ok(int32_t n) { return n >= 1 && n <= DIM_OCTL ? static_cast<int>(n) : 0; }

// The user's rights for a command: a logged-out user is refused on the
// message line and offered the login; the field leads nowhere.
bool Access_granted() {
  if (Db_getval(syst_auth_level, This_uconn()) != LOGGED_OUT) return true;
  Set_fld_enter(0);
  Deny_and_ask_login(MPH_Access_Denied_Improper_autho_ETC);
  return false;
}

// ---- direct commands of the evaporator service screen ---------------------

struct evap_target {
  int node, section;
};

// Node 0 means no target: an index outside the list, the end marker and a circuit without a valid
// device address all give it.
evap_target Current_evap() {
  const int32_t i = screen_state.lists.current_evaporator;
  if (i < 0 || i >= EVAP_LIST_MAX + 2) return {0, 0};
  const evap_row& r = screen_state.lists.evap_list[i];
  if (r.type == EVAP_END) return {0, 0};
  return {Node_ok(Db_getval(rfgn_addr, r.group, r.circuit, r.section)), r.section};
}

using direct_fn = void (*)(int d, int o);

// Rights come first, so a logged-out user gets the login offer even where no device is found. The
// action takes the 0-based device, the audit the 1-based node.
void Direct(int phrase, direct_fn act) {
  if (!Access_granted()) return;
  const evap_target t = Current_evap();
  if (!t.node) return;
  const int o = Fld_o();
  act(t.node - 1, o);
  Audit_gn_command(rfgn_addr, t.node, t.section, phrase, o);
  Raise_refresh(4);
}

void Defrost(int d, int o) {
  if (o == ON) Send_gn_defrost_start(d);
  else if (o == OFF) Send_gn_defrost_stop(d);
}
// The chosen mode is stored as well as sent. ON for d 4 stores 1 at index 5 and sends light on;
// AUTO stores 0 and sends nothing.
void Lights(int d, int o) {
  if (o < ON || o > AUTO) return;
  Gl_putval(o == AUTO ? 0 : o, octl_gsp_case_lites_ctrl, d + 1);
  if (o != AUTO) Send_gn_light(d, o == ON);
}
void Nightsb(int d, int o) {
  if (o == ON || o == OFF) Send_gn_nightsb(d, o == ON);
}
void Shutdown(int d, int o) {
  if (o == ON || o == OFF) Send_gn_shutdown(d, o == ON);
}
void Main_switch(int d, int o) {
  if (o == ON || o == OFF) Send_gn_main_switch(d, o == ON);
}
void Night_setback_ctrl(int d, int o) {
  if (o < ON || o > AUTO) return;
  Gl_putval(o == AUTO ? 0 : o, octl_case_nsb_ctrl, d + 1);
  // Nightsb ignores AUTO, so going back to automatic changes the stored control only.
  Nightsb(d, o);
}
void Inject_ctrl(int d, int o) {
  if (o < ON || o > AUTO) return;
  Gl_putval(o == AUTO ? 0 : o, octl_case_inj_ctrl, d + 1);
  Shutdown(d, o);
}
void Clean(int d, int o) {
  if (o == ON || o == OFF) Send_gn_clean(d, o == ON);
}

// ---- confirmed commands of the manual case and pack dialogs ---------------

// What the open confirm box runs on key 1.
struct pending_command {
  direct_fn act;
  int phrase;  // 0: the main switch, audited by its own routine
  int32_t pnum;
  int node, o, sg, ct, ca, slot;
};
// Holds one command, filled when the box opens. The answer uses these saved values, so a context
// that has moved on since does not redirect the command.
pending_command pending{};

void Finish(int phrase) {
  Show_phrase_msg_centred(phrase);
  Set_msg_timeout(MSG_SECS);
  edit_state.erase_messagebox = 1;
}

int Answer_command(int key) {
  if (key == '2') {
    Finish(MPH_Operation_Cancelled);
    return 0;
  }
  if (key != '1') return 0;
  // Copied and cleared before it runs, so the command does not stay pending after the answer.
  const pending_command c = pending;
  pending = {};
  if (c.act) {
    c.act(c.node - 1, c.o);
    Audit_gn_command(c.pnum, c.node, c.ca, c.phrase, c.o);
    Finish(FPH_Command_sent);
    return 0;
  }
  bool ok = c.o != ON && c.o != OFF;
  // A pack is addressed by its sg alone, so circuit and case are passed as 1.
  if (!ok)
    ok = Set_gn_main_switch(c.slot, c.pnum, c.sg, c.pnum == rfgn_pack ? 1 : c.ct,
                            c.pnum == rfgn_pack ? 1 : c.ca, c.o == ON, 1) != 0;
  Finish(ok ? FPH_Command_sent : FPH_Error_1210);
  return 0;
}

void Confirmed(int32_t pnum, int phrase, direct_fn act) {
  if (!Access_granted()) return;
  const int32_t sg = Ctx(DK_SG), ct = Ctx(DK_CT), ca = Ctx(DK_CA);
  const int n =
      Node_ok(pnum == rfgn_pack ? Db_getval(rfgn_pack, sg) : Db_getval(rfgn_addr, sg, ct, ca));
  // Without a device no box opens.
  if (!n) return;
  // The values follow the field order of pending_command. The option is read now, because the
  // answer comes later, with the box on screen.
  pending = {act,
             phrase,
             pnum,
             n,
             Fld_o(),
             static_cast<int>(sg),
             static_cast<int>(ct),
             static_cast<int>(ca),
             static_cast<int>(Ctx(DK_DFILE)) - 1};
  Show_messagebox(-1, Answer_command, Gn_confirm_text(), Get_phrase(FPH_Confirm_Operation));
}

void Confirmed_main_switch(int32_t pnum) {
  if (!Access_granted()) return;
  const int slot = static_cast<int>(Ctx(DK_DFILE)) - 1;
  if (slot < 0 || slot >= DEV_SLOTS) return;
  // Phrase 0 and a null action select the main-switch branch of Answer_command, which needs the
  // slot tested above.
  Confirmed(pnum, 0, nullptr);
}

// ---- device defaults ------------------------------------------------------

int Answer_defaults(int key) {
  if (key == '2') {
    Finish(MPH_Operation_Cancelled);
    return 0;
  }
  if (key != '1') return 0;
  edit_state.erase_messagebox = 1;
  // Node and slot are read at the answer, not when the box opened, so the context must still name
  // the same device.
  const int n = Node_ok(Ctx(DK_OCTL));
  const int s = static_cast<int>(Ctx(DK_DFILE)) - 1;
  const device_desc_slot* d = Gn_desc(s);
  if (!n || !d) return 0;
  char name[24] = "";
  Db_gets(name, octl_generic_device_name, s + 1);
  // The working values serve as defaults only when user settings are enabled and the slot's device
  // is not named "none"; otherwise the description's values do.
  const bool user = Db_getval(octl_gn_user_enable) != 0 && std::strcmp(name, "none") != 0;
  for (int i = 0; i < DEV_PARMS; ++i) {
    const char a = d->param_access[i];
    // Parameters with access other than W or L keep their value, so read values are not
    // overwritten.
    if (a != 'W' && a != 'L') continue;
    Gl_putval(user ? d->work_param_value[i] : d->param_value[i], octl_generic_value, n, i + 1);
  }
  // Called once the whole set is in place, not after single values.
  check_all_gn_alarms(0);
  return 0;
}

}  // namespace

void Put_GN_defrost_service(int) { Direct(FPH_Defrost, Defrost); }
void Put_GN_light_service(int) { Direct(FPH_Lights, Lights); }
void Put_GN_nightsb_service(int) { Direct(FPH_Night_Setback, Nightsb); }
void Put_GN_shutdown_service(int) { Direct(FPH_Shutdown, Shutdown); }
void Put_GN_main_switch_service(int) { Direct(FPH_Main_Switch, Main_switch); }

void Put_OVEX_GN_defrost_service(int) { Confirmed(rfgn_addr, FPH_Defrost, Defrost); }
void Put_OVEX_GN_light_service(int) { Confirmed(rfgn_addr, FPH_Lights, Lights); }
void Put_OVEX_GN_nite_setback_service(int) {
  Confirmed(rfgn_addr, FPH_Night_Setback, Night_setback_ctrl);
}
void Put_OVEX_GN_inject_shutdown(int) { Confirmed(rfgn_addr, FPH_Shutdown, Inject_ctrl); }
void Put_OVEX_GN_clean_service(int) { Confirmed(rfgn_addr, FPH_Cleaning, Clean); }
void Put_OVEX_GN_shutdown_service(int) { Confirmed_main_switch(rfgn_addr); }
void Put_OVEX_GN_shutpack_service(int) { Confirmed_main_switch(rfgn_pack); }

void Put_rivo_main_switch(int) {
  const int32_t sg = Ctx(DK_SG), ct = Ctx(DK_CT), ca = Ctx(DK_CA);
  // The switch is worked at once, without a box; any nonzero entry means on, and a 0 result shows
  // the error.
  if (!Set_gn_main_switch(static_cast<int>(Ctx(DK_DFILE)) - 1, rfgn_addr, sg, ct, ca,
                          edit_state.fld_val_buf.value != 0, 1))
    Show_phrase_msg_centred(FPH_Error_1210);
}

// Only a logged-in user is told the grid's commands are open to him.
void Popup_Auth_Dialog(int) {
  if (!Access_granted()) return;
  Show_phrase_msg(MPH_Access_accepted);
}

void Enable_disable_all_GSP(int) {
  const int32_t n = Db_getval(gsp_count);
  // One range write covers entries 1 to n; it is skipped for a count of 0, which would make the
  // range 1..0.
  if (n > 0) Gl_putval(Fld_o(), gsp_confirmed, IDX_RANGE, 1, n);
  Close_dialog(0);
}

void Show_GSP_service_dialog(int) {
  Open_dialog_screen(Get_screen_rec(Find_screen_moi(SCR_99_0400)), 2);
}

void Put_generic_defaults(int) {
  Show_messagebox(-1, Answer_defaults, Gn_confirm_text(), Get_phrase(FPH_Confirm_Operation));
}

void Put_GN_hvac_mode(int) {
  // Option o picks entry o - 1: options 1 to 4 send 0, 1, 3 and 6. The check on o keeps the index
  // inside the table.
  static const int modes[] = {0, 1, 3, 6};
  const int n = Node_ok(Db_getval(hvgn_addr, Ctx(DK_AH)));
  const int o = Fld_o();
  if (n && o >= 1 && o <= 4) Send_gn_hvac_mode(n - 1, modes[o - 1]);
  Raise_refresh(4);
}

void Put_GN_hvac_fan(int) {
  const int n = Node_ok(Db_getval(hvgn_addr, Ctx(DK_AH)));
  const int o = Fld_o();
  // Options 1 to 3 are sent as 0 to 2.
  if (n && o >= 1 && o <= 3) Send_gn_hvac_fan(n - 1, o - 1);
  Raise_refresh(4);
}

void Put_GN_hvac_nightsb(int) {
  const int n = Node_ok(Db_getval(hvgn_addr, Ctx(DK_AH)));
  const int o = Fld_o();
  // Option 1 sends 1 and option 2 sends 0; others send nothing, though the page is still
  // refreshed.
  if (n && (o == 1 || o == 2)) Send_gn_hvac_nightsb(n - 1, o == 1 ? 1 : 0);
  Raise_refresh(4);
}
