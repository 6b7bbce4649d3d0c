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
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

// Turns any result that is not positive into 0, so callers can test for a missing screen with !id.
int Screen_id_of(int32_t number) {
  const int id = Find_screen_moi(number);
  return id > 0 ? id : 0;
}

// An empty entry would have callback location 0, which is a possible field, so -1 is set to mean
// none.
void Reset_entry(int i) {
  screen_state.scr_stack[i] = scr_stack_entry{};
  screen_state.scr_stack[i].callback_location = -1;
}

// Works on current_screen, so it must run before Show_screen replaces it.
void Run_exit() {
  if (edit_state.current_screen) Call_exit_func(edit_state.current_screen->exit_fn);
}

// Indexed by syst_main_screen 0 to 6; other values go to Start_screen_of_group_entry.
const int32_t start_screens[7] = {1,           SCR_02_0001, SCR_03_0101, SCR_08_0207,
                                  SCR_01_0201, SCR_04_1000, SCR_11_0600};

}  // namespace

// An unknown id changes nothing and the old screen stays. The stack is left to the caller.
void Show_screen(int id) {
  const screen_rec* s = Get_screen_rec(id);
  if (!s) return;
  edit_state.current_screen = s;
  screen_state.current_screen_moi = id;
  lcd_state.refresh_mode = 5;
}

// Saves the shown screen in the entry at scr_depth, then steps the depth up, so it must run before
// Show_screen. A full stack returns 1 with nothing saved. Mode 1 starts the next entry without a
// callback; other modes hand the callback on.
int Push_screen(int mode) {
  if (screen_state.scr_depth >= SCR_STACK_MAX) return 1;
  if (screen_state.push_hook) screen_state.push_hook();
  scr_stack_entry& e = screen_state.scr_stack[screen_state.scr_depth];
  e.screen = static_cast<uint16_t>(screen_state.current_screen_moi);
  e.location = edit_state.current_location;
  e.page = static_cast<uint8_t>(screen_state.page_num);
  e.edit_resume = 0;
  // An edit whose kind has 0x01 as its high byte is resumed on return: its value is saved before
  // End_fld_edit closes the edit, and Pop_screens puts it back.
  if (edit_state.edit_mode && edit_state.global_v_fld &&
      (edit_state.edit_val_buf.kind & 0xFF00) == 0x100) {
    e.edit_resume = 1;
    e.edit_value = edit_state.edit_val_buf.value;
    End_fld_edit();
  }
  // The depth is below SCR_STACK_MAX here, so this reaches at most the array's one extra entry.
  scr_stack_entry& next = screen_state.scr_stack[screen_state.scr_depth + 1];
  if (mode == 1) {
    // When a dialog was opened from a field, that field is the one to return to, not the current
    // location.
    if (screen_state.dlg_save_location >= 0)
      e.location = static_cast<uint8_t>(screen_state.dlg_save_location);
    edit_state.active_stack_callback = e.callback;
    next.callback = nullptr;
    next.callback_location = -1;
  } else {
    next.callback = e.callback;
    next.callback_location = e.callback_location;
    e.location = e.location;
  }
  screen_state.scr_depth++;
  return 0;
}

// Goes back n entries and restores screen, cursor and page from the entry reached. With an empty
// stack there is nothing to restore, so certain screens get a fixed way out instead.
void Pop_screens(int n) {
  screen_state.dlg_save_location = -1;
  Cancel_dialog_screen();
  const int32_t shown = Screen_number(edit_state.current_screen);
  if (screen_state.scr_depth == 0) {
    Reset_entry(0);
    // These screens can be shown with no stack, so a path is built for them: SCR_01_0002 is shown
    // at depth 2, and two more single pops lead through SCR_01_0001 to screen 1.
    if (shown == SCR_01_0801 || shown == SCR_01_0802 || shown == SCR_01_0803) {
      screen_state.scr_stack[0] = {static_cast<uint16_t>(Screen_id_of(1)), 0, 1, nullptr, -1, 0, 0};
      screen_state.scr_stack[1] = {
          static_cast<uint16_t>(Screen_id_of(SCR_01_0001)), 1, 1, nullptr, -1, 0, 0};
      screen_state.scr_depth = 2;
      Show_screen(Screen_id_of(SCR_01_0002));
    } else {
      for (int32_t s : {SCR_02_0001, SCR_03_0101, SCR_04_1000, SCR_11_0600, SCR_01_0280,
                        SCR_01_0201, SCR_08_0207})
        if (s == shown) {
          // If the shown screen is the configured start screen, Goto_start_screen switches to the
          // main screen instead of showing it again.
          Go_main_screen();
          break;
        }
    }
    screen_state.page_num = 1;
    screen_state.page_offset = 0;
    lcd_state.refresh_mode = 5;
    return;
  }
  Run_exit();
  // This step leaves the stack as it is, so SCR_09_0101 is still on top when the user goes back
  // from SCR_01_1002.
  if (shown == SCR_01_1003 && screen_state.scr_depth > 0 &&
      Screen_number(Get_screen_rec(screen_state.scr_stack[screen_state.scr_depth - 1].screen)) ==
          SCR_09_0101 &&
      Db_getval(refr_num_of_sctn_grps_per_rack, IDX_CTX, edit_state.cur_dim) > 0) {
    Show_screen(Screen_id_of(SCR_01_1002));
    screen_state.page_num = 1;
    return;
  }
  screen_state.scr_depth -= n;
  // Popping 3 at depth 2 gives -1, which becomes 0, the bottom entry.
  if (screen_state.scr_depth < 0) screen_state.scr_depth = 0;
  const scr_stack_entry& e = screen_state.scr_stack[screen_state.scr_depth];
  edit_state.current_screen = Get_screen_rec(e.screen);
  screen_state.current_screen_moi = e.screen;
  edit_state.current_location = e.location;
  screen_state.page_num = e.page ? e.page : 1;
  // edit_location tells which field's edit resumes with the saved value; 0xFF means none.
  if (e.edit_resume) {
    screen_state.edit_location = e.location;
    edit_state.edit_val_buf.value = e.edit_value;
  } else {
    screen_state.edit_location = 0xFF;
  }
  edit_state.active_stack_callback = nullptr;
  // Takes the nearest callback at or below the new depth. At depth 0 none is taken, and the bottom
  // entry's own is cleared below.
  for (int i = screen_state.scr_depth; i >= 0 && screen_state.scr_depth > 0; i--)
    if (screen_state.scr_stack[i].callback) {
      edit_state.active_stack_callback = screen_state.scr_stack[i].callback;
      break;
    }
  if (screen_state.scr_depth == 0) screen_state.scr_stack[0].callback = nullptr;
  // Level 4, not the new screen's 5 that cancelling the dialog asked for:
  // the screen comes back with the cursor on the field it was left from.
  lcd_state.refresh_mode = 4;
  Set_msg_timeout(0);
}

// Page 3 has two earlier pages and the screen before them on the stack, so three pops leave the
// list.
void Back_out_of_pages() { Pop_screens(screen_state.page_num); }

// Searches from the top, so the latest visit wins: at depth 5 a match in entry 3 pops 2. An id not
// found changes nothing.
void Back_to_screen(int id) {
  for (int i = screen_state.scr_depth - 1; i >= 0; i--)
    if (screen_state.scr_stack[i].screen == id) {
      Pop_screens(screen_state.scr_depth - i);
      return;
    }
}

// Looks only below scr_depth, so the shown screen itself does not count.
bool Is_screen_on_stack(int id) {
  for (int i = screen_state.scr_depth - 1; i >= 0; i--)
    if (screen_state.scr_stack[i].screen == id) return true;
  return false;
}

// Stored in the shown screen's own entry, where Push_screen and Pop_screens find it later.
int Set_stack_callback(void (*fn)(int)) {
  if (screen_state.scr_depth >= SCR_STACK_MAX) return 1;
  screen_state.scr_stack[screen_state.scr_depth].callback = fn;
  screen_state.scr_stack[screen_state.scr_depth].callback_location = edit_state.current_location;
  // A dialog opened over this screen (the selection dialog) offers it.
  edit_state.active_stack_callback = fn;
  return 0;
}

// Exit function and push both need the screen being left, so they come before Show_screen.
void Goto_screen(int id) {
  if (!Get_screen_rec(id)) return;
  Cancel_dialog_screen();
  Run_exit();
  if (screen_state.put_screen_on_stack) Push_screen(1);
  // A cleared switch skips the push for one change only.
  screen_state.put_screen_on_stack = 1;
  screen_state.page_num = 1;
  screen_state.page_offset = 0;
  Show_screen(id);
}

void Go_main_screen() {
  End_fld_edit();
  screen_state.dlg_save_location = -1;
  Cancel_dialog_screen();
  if (screen_state.scr_depth > 0) {
    Run_exit();
    screen_state.scr_depth = 0;
    Reset_entry(0);
  }
  screen_state.page_num = 1;
  screen_state.page_offset = 0;
  Goto_start_screen();
}

// Values from 7 up number the suction groups through the existing racks: with 2 groups on rack 1
// and 3 on rack 2, value 9 is the first group of rack 2. A match also points cur_dim at that rack
// and group; without one it returns 0 and leaves cur_dim alone.
int Start_screen_of_group_entry(int v) {
  int k = 7;
  const int racks = Db_getval(refr_num_of_racks);
  for (int rk = 1; rk <= racks && rk <= 5; rk++) {
    if (!Db_getval(refr_rack_exists, rk)) continue;
    const int n = Db_getval(refr_num_of_sctn_grps_per_rack, rk);
    for (int j = 1; j <= n && j <= 5; j++, k++) {
      if (k != v) continue;
      for (int32_t& d : edit_state.cur_dim) d = 1;
      edit_state.cur_dim[DK_RK] = rk;
      const int g = Db_getval(refr_sctn_grp_index, rk, j);
      // Without a positive group index, the group's position in the rack is used.
      edit_state.cur_dim[DK_SG] = g > 0 ? g : j;
      int32_t overview = SCR_01_0803;
      if (Db_getval(rfcd_cond_style, rk) == 2) overview = SCR_01_0802;
      else if (Db_getval(rfcd_air_paired_fans, rk)) overview = SCR_01_0801;
      return Screen_id_of(overview);
    }
  }
  return 0;
}

const screen_rec* Goto_start_screen() {
  if (screen_state.scr_depth == 0) Reset_entry(0);
  int id = screen_state.main_screen_moi;
  // While view authorization is on and not validated, screen 3 comes before the configured start
  // screen.
  if (Db_getval(syst_auth_view_enable) && Db_getval(syst_auth_view_validated) == 0) {
    id = Screen_id_of(3);
  } else {
    const int v = Db_getval(syst_main_screen);
    if (v >= 0 && v <= 6) {
      id = Screen_id_of(start_screens[v]);
    } else {
      id = Start_screen_of_group_entry(v);
      if (!id) {
        // No group has this number, so the setting goes back to 0 and the main screen is shown
        // this time.
        Db_putval(0, syst_main_screen);
        id = screen_state.main_screen_moi;
      }
    }
    if (!id) id = screen_state.main_screen_moi;
  }
  // Asking for the start screen while on it leads to the main screen, except when going idle.
  if (id == screen_state.current_screen_moi && !screen_state.going_idle)
    id = screen_state.main_screen_moi;
  screen_state.start_screen = id;
  Show_screen(id);
  return edit_state.current_screen;
}
