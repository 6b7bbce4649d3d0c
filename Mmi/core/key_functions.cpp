// The screen key functions: previous/next stepping through the equipment of
// one kind, the menu cycles, and a few screen-specific keys. Each answers
// nonzero when it consumed the key.
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/rivo_view.h"
#include "slib/tasks.h"

namespace {

// Turns key presses into moves through the store's equipment and menus. A handler tests the key,
// and often the shown screen, and returns 0 to leave the key unconsumed. Otherwise it lets a
// stepper from key_steps.h move the indices in edit_state.cur_dim before it changes the screen,
// because the choice of screen reads the stepped indices. Replace_screen does that change, while a
// few function keys use Push_screen and Goto_screen instead. The helpers in the unnamed namespace
// hold the walks that the handlers share.
bool Step_key(int key) { return key == KEY_PREV || key == KEY_NEXT; }
int32_t Shown() { return Screen_number(edit_state.current_screen); }
bool Shown_in(std::initializer_list<int32_t> l) {
  for (int32_t n : l)
    if (n == Shown()) return true;
  return false;
}
// Replace_screen runs the screen's exit function and returns to page 1, so the new item does not
// open on a page only the old one had.
void Same_screen_again() { Replace_screen(screen_state.current_screen_moi); }
// Answers true even when the number has no screen: the key then counts as consumed and the shown
// screen stays.
bool Go_number(int32_t number) {
  const int id = Screen_moi(number);
  if (id) Replace_screen(id);
  return true;
}
bool Condition(int vif) { return Call_vis_func(vif); }

// The next or previous screen of a fixed cycle; 0 when the shown screen is
// not in it.
int32_t Cycle_step(const int32_t* cycle, int n, int key) {
  // Adding n before taking the remainder keeps the index from going below zero: with n = 5,
  // KEY_PREV at 0 gives 4 and KEY_NEXT at 4 gives 0.
  for (int i = 0; i < n; i++)
    if (cycle[i] == Shown()) return cycle[key == KEY_NEXT ? (i + 1) % n : (i + n - 1) % n];
  return 0;
}

bool Fixed_cycle(int key, const int32_t* cycle, int n) {
  if (!Step_key(key)) return false;
  // A screen outside the cycle has no target: the key is consumed, as
  // posting it again would only come back here.
  if (const int32_t next = Cycle_step(cycle, n, key)) Go_number(next);
  return true;
}

// The order is that of Prev_next_screen's slots: kinds 0 to 2, then s2e for a kind 2 circuit of
// type 2, then kinds 3 to 6. A 0 means the kind has no screen and is passed over.
bool Circuit_key(int key, int32_t s0, int32_t s1, int32_t s2, int32_t s2e, int32_t s3, int32_t s4,
                 int32_t s5, int32_t s6) {
  const int32_t screens[8] = {s0, s1, s2, s2e, s3, s4, s5, s6};
  return Prev_next_screen(key, screens);
}

// a and b serve condenser style 1 without and with paired fans, c and d style 2 in the same way.
bool Condenser_key(int key, int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t screens[4] = {a, b, c, d};
  return Prev_next_condenser(key, screens);
}

// Air handlers are stepped until one has a screen (the picker's), one round
// at most.
bool Air_handler_to(int key, int32_t (*pick)()) {
  const int n = Db_getval(hvac_num_of_ahu);
  const int32_t saved = edit_state.cur_dim[DK_AH];
  for (int round = 0; round < n; round++) {
    Step_air_handler(key);
    if (const int id = Screen_moi(pick ? pick() : 0)) {
      Replace_screen(id);
      return true;
    }
  }
  edit_state.cur_dim[DK_AH] = saved;
  return true;
}

// Air handlers of one control method (the same screen again).
bool Air_handler_of_method(int key, int method) {
  const int n = Db_getval(hvac_num_of_ahu);
  // With methods 7, 2, 7 on units 1 to 3, KEY_NEXT from unit 1 skips 2 and stops at 3. When only
  // the shown unit has the method, the walk takes n steps and ends on it again.
  for (int round = 0; round < n; round++) {
    Step_air_handler(key);
    if (Db_getval(hvac_cntl_mthd, edit_state.cur_dim[DK_AH]) == method) break;
  }
  Same_screen_again();
  return true;
}

int32_t Method_screen(const int32_t* by_method, int count) {
  const int m = Db_getval(hvac_cntl_mthd, edit_state.cur_dim[DK_AH]);
  return m >= 0 && m < count ? by_method[m] : 0;
}

// Circuit items until a generic device (the same screen again).
bool Generic_circuit_item(int key) {
  int kind = -1;
  for (int round = 0; round < MAX_CIRCUIT_ITEMS; round++) {
    if (!Step_circuit_item(key, &kind, nullptr)) return true;
    if (kind == 6) break;
  }
  Same_screen_again();
  return true;
}

// KEY_F1 opens the dialog unless it is already up. The other key, KEY_F2 from both callers, does
// nothing under the open dialog and otherwise leaves for SCR_04_0006.
bool Detail_dialog(int key, int32_t dialog) {
  const int32_t open = Dialog_number();
  if (key == KEY_F1) {
    if (open != dialog) Open_dialog_screen(Get_screen_rec(Screen_moi(dialog)), 0);
    return true;
  }
  if (open == dialog) return true;
  Push_screen(1);
  Goto_screen(Screen_moi(SCR_04_0006));
  return true;
}

void Set_detail_view(int key) {
  edit_state.view_rivo_rw = key == 4 ? 1 : 0;
  if (key_fn_link.restart_device_grid) key_fn_link.restart_device_grid();
}

}  // namespace

uint8_t Prev_next_main_menu(int key) {
  if (!Step_key(key)) return 0;
  // The three flags decide which neighbours exist: KEY_NEXT on SCR_01_0001 with zones but no air
  // handlers goes straight to SCR_03_0001.
  const bool groups = Db_getval(refr_num_of_sctn_groups) > 0;
  const bool ahus = Db_getval(hvac_num_of_ahu) > 0;
  const bool zones = Db_getval(lite_num_of_zones) > 0;
  const int32_t n = Shown();
  int32_t to = 0;
  if (key == KEY_NEXT) {
    if (n == SCR_01_0001) to = ahus ? SCR_02_0001 : zones ? SCR_03_0001 : SCR_04_0001;
    else if (n == SCR_02_0001) to = zones ? SCR_03_0001 : SCR_04_0001;
    else if (n == SCR_10_0001)
      to = groups ? SCR_01_0001 : ahus ? SCR_02_0001 : zones ? SCR_03_0001 : SCR_04_0001;
  } else {
    if (n == SCR_02_0001) to = groups ? SCR_01_0001 : SCR_10_0001;
    else if (n == SCR_03_0001) to = ahus ? SCR_02_0001 : groups ? SCR_01_0001 : SCR_10_0001;
    else if (n == SCR_04_0001)
      to = zones ? SCR_03_0001 : ahus ? SCR_02_0001 : groups ? SCR_01_0001 : SCR_10_0001;
    else if (n == SCR_01_0001) to = SCR_10_0001;
  }
  // The chains above settle the steps whose target may be absent; the table gives the fixed ones.
  // Its wrap between SCR_10_0001 and SCR_03_0001 is not reached, as both directions already have a
  // target there.
  if (!to) {
    static const int32_t cycle[] = {SCR_03_0001, SCR_04_0001, SCR_12_0001, SCR_11_0201,
                                    SCR_05_0101, SCR_06_0001, SCR_07_0101, SCR_08_0001,
                                    SCR_09_0001, SCR_10_0001};
    to = Cycle_step(cycle, 10, key);
  }
  if (to) Go_number(to);
  return 1;
}

uint8_t Prev_next_store_info(int key) {
  // The table's order is the stepping order, not that of the numbers: KEY_NEXT on SCR_06_0301
  // gives SCR_06_0801, and on SCR_06_0602 it starts over at SCR_06_0101.
  static const int32_t cycle[] = {SCR_06_0101, SCR_06_0201, SCR_06_0301, SCR_06_0801,
                                  SCR_06_0701, SCR_06_0501, SCR_06_0601, SCR_06_0602};
  return Fixed_cycle(key, cycle, 8);
}

uint8_t Prev_next_config_menu(int key) {
  static const int32_t cycle[] = {SCR_09_0101, SCR_02_0002, SCR_03_0301, SCR_11_0101, SCR_04_0002};
  return Fixed_cycle(key, cycle, 5);
}

uint8_t Prev_next_refr_circuit_status(int key) {
  // Only SCR_01_0265 answers KEY_F2; on other screens the key falls through to Circuit_key, which
  // refuses all but the two step keys.
  if (key == KEY_F2 && Shown() == SCR_01_0265) {
    Push_screen(1);
    Goto_screen(Screen_moi(SCR_04_0009));
    return 1;
  }
  const int32_t generic = Db_getval(syst_use_ovex_screens) ? SCR_01_0281 : SCR_01_1078;
  return Circuit_key(key, SCR_01_0209, SCR_01_0215, SCR_01_0202, SCR_01_1100, 0, SCR_01_0210,
                     SCR_01_0228, generic);
}
uint8_t Prev_next_refr_circuit_settings(int key) {
  return Circuit_key(key, SCR_01_0211, SCR_01_0216, SCR_01_0204, SCR_01_1101, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_schedule(int key) {
  return Circuit_key(key, SCR_01_0218, 0, SCR_01_0223, 0, 0, SCR_01_0252, SCR_01_0234, 0);
}
uint8_t Prev_next_refr_circuit_service_menu(int key) {
  return Circuit_key(key, SCR_01_0212, SCR_01_0220, SCR_01_0205, SCR_01_1102, 0, SCR_01_0255,
                     SCR_01_0235, 0);
}
uint8_t Prev_next_refr_circuit_service_RO(int key) {
  return Circuit_key(key, SCR_01_0214, SCR_01_0217, SCR_01_0207, SCR_01_1103, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_service_OI(int key) {
  // With slot 0 alone filled, the walk stops only at items of kind 0. If the shown item is the
  // sole one, a full round ends on it and the screen opens again.
  return Circuit_key(key, SCR_01_0224, 0, 0, 0, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_service_EEPR(int key) {
  return Circuit_key(key, SCR_01_0239, 0, 0, 0, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_service_SI(int key) {
  return Circuit_key(key, SCR_01_0213, SCR_01_0227, SCR_01_0221, SCR_01_1105, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_service_defr(int key) {
  return Circuit_key(key, SCR_01_0226, 0, 0, 0, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_service_alm(int key) {
  // Slots 2 and 3 share a screen, so the type of a kind 2 circuit makes no difference here.
  return Circuit_key(key, SCR_01_0237, 0, SCR_01_0238, SCR_01_0238, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_service_cln(int key) {
  return Circuit_key(key, 0, 0, SCR_01_0206, 0, 0, 0, 0, 0);
}
uint8_t Prev_next_refr_circuit_service_shut(int key) {
  return Circuit_key(key, 0, 0, SCR_01_0208, SCR_01_1104, 0, 0, 0, 0);
}

uint8_t Prev_next_refr_condenser_status(int key) {
  // For the third entry Prev_next_condenser puts SCR_01_0301 in place of SCR_01_0313 on a rack of
  // fan style 1.
  return Condenser_key(key, SCR_01_0301, SCR_01_0301, SCR_01_0313, SCR_01_0301);
}
uint8_t Prev_next_refr_condenser_settings(int key) {
  return Condenser_key(key, SCR_01_0303, SCR_01_0303, SCR_01_0320, SCR_01_0320);
}
uint8_t Prev_next_refr_condenser_serv_menu(int key) {
  return Condenser_key(key, SCR_01_0308, SCR_01_0308, SCR_01_0321, SCR_01_0321);
}
uint8_t Prev_next_refr_condenser_serv_RO(int key) {
  return Condenser_key(key, SCR_01_0309, SCR_01_0309, SCR_01_0309, SCR_01_0309);
}
uint8_t Prev_next_refr_condenser_serv_OI(int key) {
  return Condenser_key(key, SCR_01_0310, SCR_01_0310, SCR_01_0310, SCR_01_0310);
}
uint8_t Prev_next_refr_condenser_serv_SI(int key) {
  return Condenser_key(key, SCR_01_0311, SCR_01_0311, SCR_01_0311, SCR_01_0311);
}
uint8_t Prev_next_refr_condenser_serv_maint(int key) {
  return Condenser_key(key, SCR_01_0312, SCR_01_0312, SCR_01_0316, SCR_01_0316);
}

uint8_t Prev_next_refr_overview(int key) {
  if (!Step_key(key)) return 0;
  if (!Step_suction_group(key, false)) return 0;
  // These indices belonged to the group just left, so both start again at 1 before a screen reads
  // them.
  edit_state.cur_dim[DK_CP] = edit_state.cur_dim[DK_CT] = 1;
  const int rk = edit_state.cur_dim[DK_RK];
  switch (Db_getval(rfcd_cond_style, rk)) {
    case 1: return Go_number(Db_getval(rfcd_air_paired_fans, rk) ? SCR_01_0801 : SCR_01_0803);
    case 2: return Go_number(SCR_01_0802);
    default: return 1;
  }
}

uint8_t Prev_next_suction(int key) {
  // The key test has to come first: the stepper takes anything but KEY_PREV as a step forward, so
  // another key would move the context.
  if (!Step_key(key) || !Step_suction_group(key, false)) return 0;
  Same_screen_again();
  return 1;
}

uint8_t Prev_next_rack(int key) {
  if (!Step_key(key) || !Step_rack(key)) return 0;
  Same_screen_again();
  return 1;
}

uint8_t Prev_next_hvac(int key) {
  if (!Step_key(key)) return 0;
  Step_air_handler(key);
  Same_screen_again();
  return 1;
}

uint8_t Prev_next_hvac_status(int key) {
  if (key == KEY_PGUP) {
    if (!Condition(VIF_Lennox_device)) return 0;
    if (Shown() == SCR_02_1072) return Go_number(SCR_02_1068);
    if (Shown() == SCR_02_1073) return Go_number(SCR_02_1071);
    return 0;
  }
  if (!Step_key(key)) return 0;
  return Air_handler_to(key, key_fn_link.hvac_status_screen);
}

// A unit without a service menu (a Carrier unit, a generic device) is passed
// over: shown the menu of another kind, it would read a controller it does
// not have. After a full round the unit itself.
uint8_t Prev_next_hvac_service_menu(int key) {
  if (!Step_key(key)) return 0;
  const int n = Db_getval(hvac_num_of_ahu);
  int32_t screen = 0;
  // The loop ends at the first unit with a menu. If none has one, screen is still 0 after n steps
  // and Go_number merely consumes the key.
  for (int round = 0; round < n && !screen; round++) {
    Step_air_handler(key);
    screen = Hvac_service_screen(Db_getval(hvac_cntl_mthd, edit_state.cur_dim[DK_AH]));
  }
  return Go_number(screen);
}

uint8_t Prev_next_hvac_same_type(int key) {
  if (!Step_key(key)) return 0;
  // The method is read before the first step, so it is that of the shown unit.
  return Air_handler_of_method(key, Db_getval(hvac_cntl_mthd, edit_state.cur_dim[DK_AH]));
}

uint8_t Prev_next_hvac_setting(int key) {
  if (key == KEY_PGUP) {
    if (Condition(VIF_Munters_device)) return Go_number(SCR_02_1067);
    if (Condition(VIF_Lennox_device)) return Go_number(SCR_02_1068);
    return 0;
  }
  if (!Step_key(key)) return 0;
  return Air_handler_to(key, key_fn_link.hvac_settings_screen);
}

uint8_t Prev_next_hvac_schedule(int key) {
  if (!Step_key(key)) return 0;
  return Air_handler_to(key, key_fn_link.hvac_schedule_screen);
}

uint8_t Prev_next_hvac_config_menu(int key) {
  if (!Step_key(key)) return 0;
  Step_air_handler(key);
  // The position is the control method: 4 and 5 share SCR_02_1200, and 7 gives SCR_02_1060. A new
  // method needs an entry here and a higher count below, or its unit gets no menu.
  static const int32_t by_method[] = {SCR_02_1001, SCR_02_1021, SCR_02_1031, SCR_02_1101,
                                      SCR_02_1200, SCR_02_1200, SCR_02_1051, SCR_02_1060};
  return Go_number(Method_screen(by_method, 8));
}

uint8_t Prev_next_meter_config_menu(int key) {
  if (!Step_key(key)) return 0;
  Step_meter(key);
  if (!Shown_in({SCR_12_0502, SCR_12_0503, SCR_12_0509, SCR_12_0506, SCR_12_0510})) return 0;
  Same_screen_again();
  return 1;
}

uint8_t Prev_next_lite(int key) {
  if (!Step_key(key)) return 0;
  Step_lighting_zone(key);
  Same_screen_again();
  return 1;
}

uint8_t Ignore_menu_key_and_exit_key(int key) { return key == KEY_HOME || key == KEY_ESC; }

uint8_t Keypress_history(int key) {
  void (*step)() = nullptr;
  switch (key) {
    case KEY_PREV: step = key_fn_link.hist_point_prev; break;
    case KEY_NEXT: step = key_fn_link.hist_point_next; break;
    case KEY_PGUP:
    case KEY_PGDN:
      if (key_fn_link.step_history_start) key_fn_link.step_history_start(key == KEY_PGUP ? -1 : 1);
      return 1;
    default: return 0;
  }
  if (step) step();
  return 1;
}

uint8_t Keypress_rivo_evap_detail(int key) {
  const bool detail = Shown_in({SCR_01_0281, SCR_01_0283});
  if ((key == 3 || key == 4) && detail) {
    Set_detail_view(key);
    return 1;
  }
  if ((key == KEY_F1 || key == KEY_F2) && Shown() == SCR_01_0281)
    return Detail_dialog(key, SCR_99_0300);
  if (!Step_key(key)) return 0;
  if (Shown() == SCR_01_0281) {
    update_rivo_now = 1;
    int kind = 0;
    if (!Step_circuit_item(key, &kind, nullptr)) return 1;
    // The walk covers circuit items of other kinds too: one that is not a generic device, kind 6,
    // gets SCR_01_0265 instead of the grid.
    return Go_number(kind == 6 ? SCR_01_0281 : SCR_01_0265);
  }
  if (Shown_in({SCR_01_1074, SCR_01_1075})) {
    update_rivo_now = 1;
    return Generic_circuit_item(key);
  }
  return 0;
}

uint8_t Keypress_rivo_pack_detail(int key) {
  if (key == KEY_F1 || key == KEY_F2) return Detail_dialog(key, SCR_99_0301);
  if (key == 3 || key == 4) {
    Set_detail_view(key);
    return 1;
  }
  if (!Step_key(key)) return 0;
  update_rivo_now = 1;
  // Only racks with refr_pack_enable take part. A failed step still consumes the key, unlike in
  // Prev_next_suction.
  if (Step_suction_group(key, true)) Go_number(SCR_01_0285);
  return 1;
}

uint8_t Keypress_rivo_hvac_detail(int key) {
  if (!Step_key(key) || !Shown_in({SCR_02_1065, SCR_02_1066})) return 0;
  return Air_handler_of_method(key, 7);
}

uint8_t Keypress_rivo_evap_config(int key) {
  if (!Step_key(key)) return 0;
  if (Shown_in({SCR_01_1203, SCR_01_1060})) {
    int kind = 0;
    if (!Step_circuit_item(key, &kind, nullptr)) return 1;
    return Go_number(kind == 6 ? SCR_01_1203 : SCR_01_1060);
  }
  // Here the screen stays and the walk goes on to a kind 6 item, where the pair above changes the
  // screen to fit the item.
  if (Shown_in({SCR_01_1070, SCR_01_1071})) return Generic_circuit_item(key);
  return 0;
}

uint8_t Keypress_rivo_pack_config(int key) {
  if (!Step_key(key) || Shown() != SCR_01_1202) return 0;
  if (Step_suction_group(key, true)) Go_number(SCR_01_1202);
  return 1;
}

uint8_t Keypress_rivo_hvac_config(int key) {
  if (!Step_key(key) || !Shown_in({SCR_02_1061, SCR_02_1062, SCR_02_1060})) return 0;
  return Air_handler_of_method(key, 7);
}

uint8_t Close_popup_generic(int) {
  Cancel_dialog_screen();
  return 1;
}

uint8_t Keypress_main_menu_0001(int key) {
  if (key != KEY_F1) return 0;
  Push_screen(1);
  Goto_screen(Screen_moi(100));  // help 00-0100
  return 1;
}

uint8_t Keypress_file_details(int key) {
  int dir = 0;
  if (key == KEY_PREV || key == KEY_PGUP || key == KEY_LEFT || key == KEY_UP) dir = KEY_PREV;
  else if (key == KEY_NEXT || key == KEY_PGDN || key == KEY_RIGHT || key == KEY_DOWN)
    dir = KEY_NEXT;
  else return 0;
  int conn = 1;
  // Connection 1 serves unless the unit is a JX with directory location 0, where the link's
  // connection plus one is used: uconn() 2 gives 3.
  if (unit_type == JX && Db_getval(octl_dir_location) == 0 && mmi_link.uconn)
    conn = mmi_link.uconn() + 1;
  const int n = Db_getval(octl_dir_result_num, conn);
  if (n > 0) {
    int f = edit_state.cur_dim[DK_FILES];
    // A file index outside 1..n starts again at 1 without a step. Otherwise it wraps: with n = 5,
    // the next of 5 is 5 % 5 + 1 = 1, and the previous of 1 is (1 + 5 - 2) % 5 + 1 = 5.
    if (f < 1 || f > n) f = 1;
    else f = dir == KEY_NEXT ? f % n + 1 : (f + n - 2) % n + 1;
    edit_state.cur_dim[DK_FILES] = f;
  }
  lcd_state.refresh_mode = 5;
  return 1;
}

uint8_t Keypress_txview(int key) {
  txview_rec& t = screen_state.txview;
  // The window is 40 columns by 20 lines: 100 columns give a last start of 60, and a text that
  // fits gives 0, which pins it in place.
  const int max_col = t.columns > 40 ? t.columns - 40 : 0;
  const int max_line = t.lines > 20 ? t.lines - 20 : 0;
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  switch (key) {
    case KEY_PREV: t.first_col = clamp(t.first_col - 20, max_col); break;
    case KEY_NEXT: t.first_col = clamp(t.first_col + 20, max_col); break;
    case KEY_PGUP: t.first_line = clamp(t.first_line - 20, max_line); break;
    case KEY_PGDN: t.first_line = clamp(t.first_line + 20, max_line); break;
    case KEY_LEFT: t.first_col = clamp(t.first_col - 1, max_col); break;
    case KEY_RIGHT: t.first_col = clamp(t.first_col + 1, max_col); break;
    // Single lines wrap where the other moves stop at the edge: with 50 lines max_line is 30, so
    // KEY_UP at 0 goes to 30 and KEY_DOWN at 30 goes to 0.
    case KEY_UP: t.first_line = t.first_line == 0 ? max_line : t.first_line - 1; break;
    case KEY_DOWN: t.first_line = t.first_line >= max_line ? 0 : t.first_line + 1; break;
    default: return 0;
  }
  Raise_refresh(3);
  return 1;
}
