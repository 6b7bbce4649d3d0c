// The put functions of the generic-device grids: an edited cell written to
// the device (with the guarded quick-setup and lock parameters of one case
// controller model), and the selected overview cell made the context of the
// next screen.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "Mmi/shared/gn_sections.h"
#include "control/refr/refr_equipment.h"
#include "devices/gn_device.h"
#include "devices/rivo_view.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

constexpr int QUICK_SETUP = 22;  // parameter indices (0-based) of the guarded model
constexpr int CONFIG_LOCK = 21;
constexpr int MAIN_SWITCH_PARM = 1;  // parameter numbers (1-based)
// The same parameter as CONFIG_LOCK: numbers are the index plus one, so index 21 is number 22.
// Gn_value takes numbers, while the edit and put functions here take indices.
constexpr int LOCK_PARM = 22;

// The quick-setup change the open box asks about.
struct quick_setup_box {
  bool pending;
  int node, slot, p;
};
// Carries the question from Guarded_edit to the later key press in Answer_grid_value. It is
// pending only while a quick-setup change waits for its answer.
quick_setup_box qs{};

int32_t& Ctx(int kind) { return edit_state.cur_dim[kind]; }
int32_t Screen() { return Screen_number(edit_state.current_screen); }

// The rows array holds only the visible window, while cur_row counts from the start of the list:
// cur_row 17 with top_row 15 is rows[2]. A cursor outside the window gives null, which callers
// must test.
const grid_row_rec* Current_row(const grid_rec* g) {
  if (!g || g->cur_row < 0) return nullptr;
  const int i = g->cur_row - g->top_row;
  return i >= 0 && i < GRID_ROWS ? &g->rows[i] : nullptr;
}

void Set_value(int32_t v) {
  edit_state.fld_val_buf = fld_val_rec{};
  edit_state.fld_val_buf.kind = KIND_INT;
  edit_state.fld_val_buf.value = v;
}

// Serves both the question box and the plain notices. Key 1 writes the device only when a change
// is pending, key 2 puts the old quick-setup value back, and other keys leave the box open.
int Answer_grid_value(int key) {
  if (key == '1') {
    if (qs.pending) {
      // Guarded_edit stored the new value in the database, so it is loaded into the edit buffer
      // again before the put.
      Set_value(Db_getval(rfct_quick_setup_value, qs.node));
      Put_generic_param_value(nullptr, 1, qs.slot, qs.p);
    } else {
      edit_state.audit_mode = 0;
    }
  } else if (key == '2') {
    if (qs.pending)
      Gl_putval(screen_state.saved_quick_setup_value, rfct_quick_setup_value, qs.node);
    qs.pending = false;
    edit_state.audit_mode = 0;
  } else {
    return 0;  // the box stays
  }
  edit_state.erase_messagebox = 1;
  Refresh_screen();
  // The pending mark is still set here after a confirmed change. The old box is erased and the
  // screen refreshed first, so that the erase request does not fall on the waiting box shown next.
  if (key == '1' && qs.pending && unit_type == JX) {
    qs.pending = false;
    Gl_putval(1, refr_quick_setup_check_flag, Ctx(DK_RK));
    Show_messagebox(-1, nullptr, Get_phrase(MPH_Please_wait_for_Quick_setup_ETC), "");
    edit_state.grid_process_keys = 0;
    // Reads the controller's state until it reports the quick setup done.
    Ctx(DK_OCTL) = qs.node;
    Poll_gn_device_state(0);
  }
  qs.pending = false;
  Raise_refresh(4);
  return 0;
}

void Box(std::initializer_list<int> phrases) {
  char t[GN_BOX_TEXT];
  Gn_box_text(t, sizeof t, phrases);
  Show_messagebox(-1, Answer_grid_value, t, Get_phrase(FPH_Confirm_Operation));
}

// The guarded parameters of the case controller whose configuration the
// controller locks: true when the edit was handled here.
bool Guarded_edit(int n, int s, int p) {
  if (p == QUICK_SETUP) {
    // Not pending, so key 1 in the locked notice only closes it and writes nothing to the device.
    qs = {false, n, s, p};
    if (Gn_value(n, MAIN_SWITCH_PARM) || Gn_value(n, LOCK_PARM)) {
      Box({FPH_Controller_is_locked, FPH_Turn_main_switch_off_and, FPH_Unlock_configuration_first,
           FPH_Blank_4, FPH_Press_1_to_continue});
      return true;
    }
    qs.pending = true;
    // The old value must be saved before the next line overwrites it, as key 2 restores it from
    // here. The device itself is not written until key 1.
    screen_state.saved_quick_setup_value = Db_getval(rfct_quick_setup_value, n);
    Gl_putval(edit_state.fld_val_buf.value, rfct_quick_setup_value, n);
    Box({MPH_Quick_setup_may_take_minutes});
    return true;
  }
  if (p == CONFIG_LOCK) {
    // The lock can change only while the main switch reads zero; it is then written at once,
    // without a question.
    if (Gn_value(n, MAIN_SWITCH_PARM)) {
      qs = {false, n, s, p};
      Box({FPH_Turn_main_switch_off_first, FPH_Blank_4, FPH_Press_1_to_continue});
    } else {
      Put_generic_param_value(nullptr, 1, s, p);
    }
    return true;
  }
  return false;
}

// Temperatures the model keeps at its fixed limits are not overwritten.
bool Fixed_limit(int n, int s, int p) {
  if (!Gn_id_has(s, "KRT470-918") || p < 4 || p > 7) return false;
  const int32_t v = Gn_value(n, p + 1);
  return v == 1000 || v == 2120;
}

}  // namespace

void Save_grid_value(int) {
  const grid_rec* g = Get_grid_current();
  const grid_row_rec* r = Current_row(g);
  // The parameter index and edit kind are taken from column 1, so a grid with fewer than two
  // columns has nothing to save.
  if (!r || g->columns < 2) return;
  const int p = r->value[1];
  const int t = r->edit_kind[1];
  const int32_t screen = Screen();
  const int n = Gn_node_ctx(screen == SCR_01_0285 || screen == SCR_01_1202 ? rfgn_pack : rfgn_addr);
  const int s = Gn_slot_of_node(n);
  // These ranges must hold before the guards below, which pass n, s and p on as indices.
  if (!n || s < 0 || p < 0 || p >= DEV_PARMS) return;
  if (screen == SCR_01_1203 && Gn_id_has(s, "RivoCC-870NA") && Guarded_edit(n, s, p)) return;
  if (Fixed_limit(n, s, p)) return;
  // The second argument follows the edit kind: 0 for a list, 1 for integers and dynamic lists, 2
  // for floats. An unknown kind writes nothing and shows an error.
  switch (t) {
    case TKN_LIST: Put_generic_param_value(nullptr, 0, s, p); break;
    case TKN_DYNLIST:
    case TKN_INT: Put_generic_param_value(nullptr, 1, s, p); break;
    case TKN_FLOAT: Put_generic_param_value(nullptr, 2, s, p); break;
    default: Show_phrase_msg_centred(FPH_Error_1210); break;
  }
  Refresh_screen();
}

void Grid_set_evap_list_selection(int) {
  int32_t enter = 0;
  const grid_rec* g = Get_grid_current();
  const grid_row_rec* r = Current_row(g);
  if (r && g->cur_col >= 0 && g->cur_col < g->columns && !r->end) {
    const int sg = r->extra[0][0], ct = r->extra[1][0];
    int ca = r->extra[2][0];
    int multi = 0;
    const bool generic = Db_getval(rfct_type, sg, ct) == 6;
    // Num_evap_sections counts group and circuit from 0, the database from 1: group 2, circuit 3
    // is passed as 1 and 2.
    if (generic) Num_evap_sections(sg - 1, ct - 1, &multi);
    // A circuit with the multi mark is entered at its first section whichever row was chosen, and
    // opens a different detail screen.
    if (multi) ca = 1;
    Ctx(DK_SG) = sg, Ctx(DK_CT) = ct, Ctx(DK_CA) = ca;
    Ctx(DK_RK) = Rack_of_sctn_grp(sg);
    if (Db_getval(rfct_type, sg, ct) != 0) {
      // The group, circuit and section contexts must already be set, since this lookup is given
      // only the map.
      const int n = Gn_node_ctx(rfgn_addr);
      Ctx(DK_OCTL) = n;
      // The file context is 1-based, so a node without a slot (-1) gives 0.
      Ctx(DK_DFILE) = Gn_slot_of_node(n) + 1;
      screen_state.lists.group_selection = 0;
      enter = multi ? SCR_01_0282 : SCR_01_0281;
      update_rivo_now = 1;
    } else {
      enter = SCR_01_0265;
    }
  }
  Set_fld_enter(enter);
}

void Grid_set_pack_list_selection(int) {
  const grid_rec* g = Get_grid_current();
  const grid_row_rec* r = Current_row(g);
  if (!r || r->end) {
    Set_fld_enter(0);
    return;
  }
  const int rk = r->extra[0][0];
  // The row carries one number, used as both group and rack.
  Ctx(DK_SG) = Ctx(DK_RK) = rk;
  const int n = Gn_node_ctx(rfgn_pack);
  Ctx(DK_OCTL) = n;
  Ctx(DK_DFILE) = Gn_slot_of_node(n) + 1;
  screen_state.lists.group_selection = 0;
  update_rivo_now = 1;
}
