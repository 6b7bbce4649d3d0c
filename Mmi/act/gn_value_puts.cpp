// The put functions of the generic-device screens: a listed parameter's
// value, the description chosen for a unit part, the description and group
// context, the overview's jump to a device's detail grid and the defrost
// start times spread over a schedule.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/shared/gn_desc.h"
#include "control/refr/refr_equipment.h"
#include "devices/rivo_view.h"
#include "slib/phrase.h"

namespace {

// Handles what the user picks or enters on the generic-device screens: it formats listed
// parameters, stores chosen files, installs devices, jumps to a device's detail screen and
// calculates defrost times. The functions take their input from edit_state, namely the field value
// buffer and the cur_dim context, and several leave their result in that same context for the next
// screen. Context numbers are 1-based, while the device slot and parameter passed to the value
// formatter are 0-based. Functions that change what is shown raise a refresh at the end.
constexpr int DAY_MINUTES = 1440;
constexpr int MAX_DEFROSTS = 100;
constexpr int NAME_SIZE = 24;

int32_t& Ctx(int kind) { return edit_state.cur_dim[kind]; }
int32_t Screen() { return Screen_number(edit_state.current_screen); }

// The parameter (0-based) of the field's row of the screen's list, -1 none.
int Row_parameter() {
  // The row must lie within both the table and the list's current count, so a blank row below the
  // last entry gives -1 and nothing is put.
  const int32_t r = Fld_row();
  if (r < 1 || r > DIM_OCTL || r > Db_getval(octl_generic_num_param_list, 1)) return -1;
  const int32_t p = Db_getval(octl_generic_param_list, r);
  return p >= 1 && p <= DEV_PARMS ? p - 1 : -1;
}

void Put_listed(int form) {
  const int p = Row_parameter();
  if (p < 0) return;
  char text[GN_VALUE_TEXT];
  Put_generic_param_value(text, form, Ctx(DK_DFILE) - 1, p);
}

// Connections count from 1 here; without a uconn function the first one is used.
int32_t This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

int Install_kind(int32_t screen) {
  switch (screen) {
    case SCR_02_1060: return 1;
    case SCR_12_0502: return 4;
    case SCR_01_1200: return 2;
    case SCR_01_1201: return 3;
    default: return 0;
  }
}

// The target of overview position v: the pack node's rack (screen
// 01-0285) or the case (01-0281); 0 when none.
int32_t Overview_target(int32_t v) {
  // Positions count from 0: seen starts at -1, so v = 2 picks the third matching node. A negative
  // v never matches and gives 0.
  int seen = -1, target = 0;
  for (int n = 1; n <= DIM_OCTL && !target; ++n) {
    const int s = Gn_slot_of_node(n);
    // The devices of the overview list: evaporators and packs (the device
    // line and its list count the same ones).
    if (s < 0 || !(Gn_category(s, 1) & 3)) continue;
    if (++seen == v) target = n;
  }
  if (!target) return 0;
  // Packs are tried first. Besides returning the screen, a match sets the context that the screen
  // needs, so the call has a lasting side effect.
  for (int k = 1; k <= DIM_RK; ++k) {
    if (Db_getval(rfgn_pack, k) != target) continue;
    Ctx(DK_RK) = Ctx(DK_SG) = k;
    return SCR_01_0285;
  }
  const int racks = Db_getval(refr_num_of_racks);
  for (int r = 1; r <= racks && r <= DIM_RK; ++r) {
    if (!Db_getval(refr_rack_exists, r)) continue;
    const int groups = Db_getval(refr_num_of_sctn_grps_per_rack, r);
    for (int k = 1; k <= groups && k <= DIM_SG; ++k) {
      const int sg = Db_getval(refr_sctn_grp_index, r, k);
      if (sg < 1) continue;
      const int circuits = Db_getval(rfct_num_of_circuits, sg);
      // A case is identified by suction group, circuit and case together; the rack is then derived
      // from the group instead of taken from the loop.
      for (int ct = 1; ct <= circuits; ++ct)
        for (int ca = 1; ca <= DIM_CA; ++ca) {
          if (Db_getval(rfgn_addr, sg, ct, ca) != target) continue;
          Ctx(DK_SG) = sg, Ctx(DK_CT) = ct, Ctx(DK_CA) = ca;
          Ctx(DK_RK) = Rack_of_sctn_grp(sg);
          return SCR_01_0281;
        }
    }
  }
  return 0;
}

// Converts a clock value written as hhmm to minutes of the day: 1330 gives 13 * 60 + 30 = 810.
int Minutes(int32_t hhmm) { return static_cast<int>(hhmm / 100 * 60 + hhmm % 100); }

}  // namespace

void Set_generic_group(int) {
  const int32_t o = Fld_o();
  if (o < 1 || o > DIM_OCTL) return;
  // The group pages list the parameters of the GROUP entry.
  Ctx(DK_GPARM) = Ctx(DK_GROUP) = Db_getval(octl_generic_param_list, o);
}

void Set_generic_meter_group(int) { Ctx(DK_GPARM) = Ctx(DK_GROUP) = Fld_o(); }

void Put_generic_ivalue(int) { Put_listed(1); }
void Put_generic_lvalue(int id) { Put_generic_ivalue(id); }
void Put_generic_bvalue(int) { Put_listed(0); }
void Put_generic_fvalue(int) { Put_listed(2); }

void Put_user_dir_value(int) {
  const int32_t s = Ctx(DK_DFILE);
  if (s < 1 || s > DEV_SLOTS) return;
  const int32_t v = edit_state.fld_val_buf.value;
  char name[NAME_SIZE] = "";
  // Choice 0 stores the phrase for none as the file name; other choices are 1-based entries in
  // this connection's directory result.
  if (v == 0) {
    snprintf(name, sizeof name, "%s", Get_phrase(FPH_None_2241));
  } else {
    const int32_t c = This_uconn();
    if (v < 1 || v > Db_getval(octl_dir_result_num, c)) return;
    Db_gets(name, octl_dir_result, v, c);
    name[NAME_SIZE - 1] = '\0';
  }
  Gl_puts(name, octl_generic_userfile, s);
  // The screen state keeps a copy of the same name that was just stored for the slot.
  snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "%s", name);
}

void Set_generic_file(int) { Ctx(DK_DFILE) = Fld_o(); }

void Install_generic_device(int) {
  const int32_t screen = Screen();
  const int kind = Install_kind(screen);
  const int32_t r = Fld_row();
  const int32_t dfile = Ctx(DK_DFILE);
  const int result = Install_gn_device_file(kind, r, edit_state.fld_val_buf.value,
                                            edit_state.cur_dim, kind == 2, kind == 1, kind == 4);
  // The installer receives the whole context array, so the user's own slot selection is put back
  // whatever the result.
  Ctx(DK_DFILE) = dfile;
  if (result == GN_INSTALL_DONE) {
    Raise_refresh(4);
    return;
  }
  const int phrase = result == GN_INSTALL_PUT_FAILED ? MPH_Error_Unable_to_process_file
                     : result == GN_INSTALL_NO_SLOT  ? MPH_Error_Limit_of_installed_fil_ETC
                                                     : MPH_Unkown_error;
  Show_messagebox(5, nullptr, Get_phrase(phrase), "");
  Set_msg_timeout(5);
  Raise_refresh(4);
}

void Disallow_SolvoK1(int) {
  // Value 3 is the one choice that skips Save_and_force.
  if (edit_state.fld_val_buf.value == 3) return;
  Save_and_force(0);
}

void Settings_or_measures(int) { Close_dialog_and_show(Fld_o()); }

void Select_evap(int) {
  // This call has already set the rack, group, circuit or case context by the time the screen is
  // looked up.
  const int32_t target = Overview_target(edit_state.fld_val_buf.value);
  if (!target) return;
  const int id = Find_screen_moi(target);
  if (!id) return;
  screen_state.lists.group_selection = 0;
  screen_state.multi_evap_func = 0;
  Back_to_screen(id);
  // Both screen fields and current_screen must name the same screen before the refresh below draws
  // it.
  screen_state.pending_screen_moi = screen_state.current_screen_moi = id;
  edit_state.current_screen = Get_screen_rec(id);
  update_rivo_now = 1;
  Raise_refresh(5);
  Refresh_screen();
}

void Select_refrig_inverter(int) { Save_and_force(0); }
void Select_hvac_inverter(int) { Save_and_force(0); }

void Dont_put_on_stack(int) {
  screen_state.put_screen_on_stack = 0;
  const int32_t s = Screen();
  if (s == SCR_01_0280 || s == SCR_01_0284) update_rivo_now = 1;
}

void Popup_manual_rivo_case(int) {
  edit_state.grid_process_keys = 0;
  Open_dialog_screen(Get_screen_rec(Find_screen_moi(SCR_99_0300)), 0);
}

void GSP_calc_defrost(int) {
  const int32_t s = Ctx(DK_GSP);
  const int n = Db_getval(gsp_sched_num, s);
  if (s < 1 || s > MAX_DEFROSTS || n < 1 || n > MAX_DEFROSTS) return;
  const int first = Minutes(Db_getval(gsp_sched_ontime, s, 1));
  int last = Minutes(Db_getval(gsp_sched_ontime, s, n));
  // Times are compared within one day, so a last start before the first is refused and no start is
  // changed.
  if (last < first) {
    Show_phrase_msg_centred(MPH_Enter_first_and_last_then_pr_ETC);
    return;
  }
  // A single defrost has no further starts to place.
  if (n > 1) {
    // Equal times mean an even spread over the whole day. With n = 4 and both at 0600, last
    // becomes 360 + 1440 - 360 = 1440, the step is 360, and the starts are 0600, 1200, 1800 and
    // 0000.
    if (last == first) last = first + DAY_MINUTES - DAY_MINUTES / n;
    // There are n - 1 gaps between n starts: 0600 to 1800 with n = 4 gives 720 / 3 = 240 minutes.
    // A remainder is dropped, so the last start can land slightly before the entered time.
    const int step = (last - first) / (n - 1);
    for (int i = 2; i <= n; ++i) {
      // The modulo brings starts past midnight back into the day before they are written as hhmm
      // again.
      const int t = (first + step * (i - 1)) % DAY_MINUTES;
      Gl_putval(t / 60 * 100 + t % 60, gsp_sched_ontime, s, i);
    }
  }
  Show_phrase_msg_centred(MPH_Change_accepted);
  Set_msg_timeout(5);
  Raise_refresh(4);
}
