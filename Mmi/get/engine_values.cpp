// Values that serve the screen engine itself: the local menu's lines, the
// page indicators of list screens, the display's kind, the captions of the
// generic-device grids and the fields that change their own cursor stop.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/grid.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

// Home from the local menu goes to the menu bar when the field the menu
// was opened from is no icon-menu entry and the screen has such entries.
bool Home_goes_to_menu_bar() {
  const int at = screen_state.dlg_save_location;
  const bool from_entry = at >= 0 && at < MAX_V_FLDS && edit_state.v_flds[at].token == TKN_ME;
  if (from_entry || !edit_state.current_screen) return false;
  for (int i = 0; i < edit_state.current_screen->v_count && i < MAX_V_FLDS; i++)
    if (edit_state.v_flds[i].token == TKN_ME) return true;
  return false;
}

}  // namespace

void Get_local_menu_choice(int) {
  static const int names[8] = {FPH_Help,   FPH_Authorization, FPH_Search, FPH_Information,
                               FPH_Select, FPH_Previous,      FPH_Next,   0};
  const int32_t line = Fld_o();
  Set_fld_text("");
  if (line < 1 || line > 8) return;
  char t[80];
  char key[16] = "";
  int at = 19;
  const char* name = Get_phrase(names[line - 1]);
  if (line <= 2) {
    snprintf(t, sizeof t, "%d  %-16.16s", line, name);
    snprintf(key, sizeof key, "F%d", line);
    at = 16;
  } else if (line <= 5) {
    snprintf(t, sizeof t, "   %d  %-16.16s", line, name);
    snprintf(key, sizeof key, "F%d", line);
  } else if (line <= 7) {
    const int code = line == 6 ? 127 : 129;
    snprintf(t, sizeof t, "   %c  %-16.16s", code, name);
    snprintf(key, sizeof key, "%-4.4s%c", Get_phrase(FPH_Ctrl), code);
  } else {
    const int dest = Home_goes_to_menu_bar() ? FPH_to_Menu_Bar : FPH_to_Main_Menu;
    snprintf(t, sizeof t, "%.4s  %-16.16s", Get_phrase(FPH_Home), Get_phrase(dest));
    at = -1;
  }
  if (at >= 0) snprintf(t + at, sizeof t - static_cast<size_t>(at), "  (%.6s)", key);
  Set_fld_text(t);
}

void Get_display_status(int) {
  Set_fld_text(Get_phrase(lcd_state.lcd_display_kind == 0xFF ? FPH_Real : FPH_Virtual));
}

void Get_measures_or_settings(int) {
  Set_fld_text(Get_phrase(edit_state.view_rivo_rw == 1 ? FPH_Settings : FPH_Measures));
}

void Get_pagedown_indicator(int) {
  Fld_printf("%s %d/%d", Get_phrase(FPH_PG_DN_for_more), screen_state.page_num,
             screen_state.total_pages);
}

void Get_pageup_indicator(int) {
  if (screen_state.total_pages > 1 && screen_state.page_num == screen_state.total_pages) {
    Fld_printf("%s %d/%d", Get_phrase(FPH_PG_UP_for_previous), screen_state.page_num,
               screen_state.total_pages);
    return;
  }
  if (edit_state.global_v_fld) edit_state.global_v_fld->width = 0;
  Set_fld_text("");
}

void Get_val_and_enab_nav(int id) {
  Get_mmi_fld(id);
  if (edit_state.global_v_fld) edit_state.global_v_fld->N = 1;
}

// The write of the second Ethernet set-up page stays with PgDn on that
// screen: drawing a field stores nothing.
void Ethnet_cfg_screen2(int) {}
