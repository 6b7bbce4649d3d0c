// The screen stack and the screen changes: Enter, PgDn and Goto_screen push,
// Esc and PgUp pop, Home and the start screen empty it.
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/objects/moi.h"

scr_stack_entry scr_stack[SCR_STACK_MAX + 1];
int scr_depth = 0;
void (*active_stack_callback)(int) = nullptr;
void (*push_hook)() = nullptr;
uint8_t put_screen_on_stack = 1;

namespace {

int Screen_id_of(int32_t number) {
  const int id = Find_screen_moi(number);
  return id > 0 ? id : 0;
}

void Reset_entry(int i) {
  scr_stack[i] = scr_stack_entry{};
  scr_stack[i].callback_location = -1;
}

void Run_exit() {
  if (current_screen) Call_exit_func(current_screen->exit_fn);
}

const int32_t start_screens[7] = {1, 20001, 30101, 80207, 10201, 41000, 110600};

}  // namespace

void Show_screen(int id) {
  const screen_rec* s = Get_screen_rec(id);
  if (!s) return;
  current_screen = s;
  current_screen_moi = id;
  refresh_mode = 5;
}

int Push_screen(int mode) {
  if (scr_depth >= SCR_STACK_MAX) return 1;
  if (push_hook) push_hook();
  scr_stack_entry& e = scr_stack[scr_depth];
  e.screen = static_cast<uint16_t>(current_screen_moi);
  e.location = current_location;
  e.page = static_cast<uint8_t>(screen_state.page_num);
  e.edit_resume = 0;
  if (edit_mode && global_v_fld && (edit_val_buf.kind & 0xFF00) == 0x100) {
    e.edit_resume = 1;
    e.edit_value = edit_val_buf.value;
    End_fld_edit();
  }
  scr_stack_entry& next = scr_stack[scr_depth + 1];
  if (mode == 1) {
    if (dlg_save_location >= 0) e.location = static_cast<uint8_t>(dlg_save_location);
    active_stack_callback = e.callback;
    next.callback = nullptr;
    next.callback_location = -1;
  } else {
    next.callback = e.callback;
    next.callback_location = e.callback_location;
    e.location = e.location;
  }
  scr_depth++;
  return 0;
}

void Pop_screens(int n) {
  dlg_save_location = -1;
  Cancel_dialog_screen();
  const int32_t shown = Screen_number(current_screen);
  if (scr_depth == 0) {
    Reset_entry(0);
    if (shown == 10801 || shown == 10802 || shown == 10803) {
      scr_stack[0] = {static_cast<uint16_t>(Screen_id_of(1)), 0, 1, nullptr, -1, 0, 0};
      scr_stack[1] = {static_cast<uint16_t>(Screen_id_of(10001)), 1, 1, nullptr, -1, 0, 0};
      scr_depth = 2;
      Show_screen(Screen_id_of(10002));
    } else {
      for (int32_t s : {20001, 30101, 41000, 110600, 10280, 10201, 80207})
        if (s == shown) {
          Go_main_screen();
          break;
        }
    }
    screen_state.page_num = 1;
    screen_state.page_offset = 0;
    refresh_mode = 5;
    return;
  }
  Run_exit();
  if (shown == 11003 && scr_depth > 0 &&
      Screen_number(Get_screen_rec(scr_stack[scr_depth - 1].screen)) == 90101 &&
      Db_getval(refr_num_of_sctn_grps_per_rack, IDX_CTX, cur_dim) > 0) {
    Show_screen(Screen_id_of(11002));
    screen_state.page_num = 1;
    return;
  }
  scr_depth -= n;
  if (scr_depth < 0) scr_depth = 0;
  const scr_stack_entry& e = scr_stack[scr_depth];
  current_screen = Get_screen_rec(e.screen);
  current_screen_moi = e.screen;
  current_location = e.location;
  screen_state.page_num = e.page ? e.page : 1;
  if (e.edit_resume) {
    edit_location = e.location;
    edit_val_buf.value = e.edit_value;
  } else {
    edit_location = 0xFF;
  }
  active_stack_callback = nullptr;
  for (int i = scr_depth; i >= 0 && scr_depth > 0; i--)
    if (scr_stack[i].callback) {
      active_stack_callback = scr_stack[i].callback;
      break;
    }
  if (scr_depth == 0) scr_stack[0].callback = nullptr;
  Raise_refresh(4);
  Set_msg_timeout(0);
}

void Back_out_of_pages() { Pop_screens(screen_state.page_num); }

void Back_to_screen(int id) {
  for (int i = scr_depth - 1; i >= 0; i--)
    if (scr_stack[i].screen == id) {
      Pop_screens(scr_depth - i);
      return;
    }
}

bool Is_screen_on_stack(int id) {
  for (int i = scr_depth - 1; i >= 0; i--)
    if (scr_stack[i].screen == id) return true;
  return false;
}

int Set_stack_callback(void (*fn)(int)) {
  if (scr_depth >= SCR_STACK_MAX) return 1;
  scr_stack[scr_depth].callback = fn;
  scr_stack[scr_depth].callback_location = current_location;
  return 0;
}

void Goto_screen(int id) {
  if (!Get_screen_rec(id)) return;
  Cancel_dialog_screen();
  Run_exit();
  if (put_screen_on_stack) Push_screen(1);
  put_screen_on_stack = 1;
  screen_state.page_num = 1;
  screen_state.page_offset = 0;
  Show_screen(id);
}

void Go_main_screen() {
  End_fld_edit();
  dlg_save_location = -1;
  Cancel_dialog_screen();
  if (scr_depth > 0) {
    Run_exit();
    scr_depth = 0;
    Reset_entry(0);
  }
  screen_state.page_num = 1;
  screen_state.page_offset = 0;
  Goto_start_screen();
}

int Start_screen_of_group_entry(int v) {
  int k = 7;
  const int racks = Db_getval(refr_num_of_racks);
  for (int rk = 1; rk <= racks && rk <= 5; rk++) {
    if (!Db_getval(refr_rack_exists, rk)) continue;
    const int n = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    for (int j = 1; j <= n && j <= 5; j++, k++) {
      if (k != v) continue;
      for (int32_t& d : cur_dim) d = 1;
      cur_dim[DK_RK] = rk;
      const int g = Db_getval(refr_sctn_grp_index, rk, j);
      cur_dim[DK_SG] = g > 0 ? g : j;
      int32_t overview = 10803;
      if (Db_getval(rfcd_cond_style, rk) == 2) overview = 10802;
      else if (Db_getval(rfcd_air_paired_fans, rk)) overview = 10801;
      return Screen_id_of(overview);
    }
  }
  return 0;
}

const screen_rec* Goto_start_screen() {
  if (scr_depth == 0) Reset_entry(0);
  int id = main_screen_moi;
  if (Db_getval(syst_auth_view_enable) && Db_getval(syst_auth_view_validated) == 0) {
    id = Screen_id_of(3);
  } else {
    const int v = Db_getval(syst_main_screen);
    if (v >= 0 && v <= 6) {
      id = Screen_id_of(start_screens[v]);
    } else {
      id = Start_screen_of_group_entry(v);
      if (!id) {
        Db_putval(0, syst_main_screen);
        id = main_screen_moi;
      }
    }
    if (!id) id = main_screen_moi;
  }
  if (id == current_screen_moi && !going_idle) id = main_screen_moi;
  start_screen = id;
  Show_screen(id);
  return current_screen;
}
