// The selection dialog: one dynamic list shown in a dialog, with its title
// and the current choice; and the start-screen list.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"
#include "slib/util.h"

char selpop_result[64];

namespace {

constexpr int LINE = 41;

// The text the dialog's title field shows.
void Title_text(char* out, size_t size) {
  snprintf(out, size, "%.6s %.8s", Get_phrase(FPH_Select), selpop_title);
}

void Set_text(const char* t) {
  fld_val_buf.kind = KIND_TEXT;
  snprintf(fld_val_buf.text, sizeof fld_val_buf.text, "%s", t);
}

constexpr uint16_t start_phrases[7] = {FPH_Main_Menu,   FPH_HVAC,          FPH_Lighting,
                                       FPH_List_Points, FPH_Evap_Overview, FPH_Alarms,
                                       FPH_User_Screen};
constexpr int MAX_START_GROUPS = 25;

// The suction groups that follow the fixed start screens.
int Start_groups(int* groups) {
  int racks[5];
  const int nr = Existing_racks(racks);
  int n = 0;
  for (int i = 0; i < nr; i++) {
    const int count = Db_getval(refr_num_of_sctn_grps_per_rack, racks[i]);
    for (int k = 1; k <= count && k <= 5 && n < MAX_START_GROUPS; k++)
      groups[n++] = Db_getval(refr_sctn_grp_index, racks[i], k);
  }
  return n;
}

void Start_line(int item, const int* groups, int ngroups, char* out) {
  if (item >= 0 && item < 7) {
    snprintf(out, LINE, "%s", Get_phrase(start_phrases[item]));
  } else if (item >= 7 && item < 7 + ngroups) {
    char name[LINE] = "";
    Db_gets(name, rfsg_name, groups[item - 7]);
    snprintf(out, LINE, "%s", name);
  } else {
    out[0] = '\0';
  }
}

// The callback the screen stack holds for the dialog, else the default one.
void (*Selection_callback())(int) {
  return active_stack_callback ? active_stack_callback : Select_dialog_item;
}

}  // namespace

void Set_selpop_widths(int choice_width) {
  if (!dialog_screen || dialog_screen->v_count < 2) return;
  char title[LINE];
  Title_text(title, sizeof title);
  int title_width = static_cast<int>(strlen(title)) + 2;
  if (title_width < choice_width) title_width = choice_width;
  auto clamp = [](int w) { return static_cast<uint8_t>(w < 1 ? 1 : w > 38 ? 38 : w); };
  v_flds[dlg_v_fld_offset].width = clamp(choice_width);
  v_flds[dlg_v_fld_offset + 1].width = clamp(title_width);
}

void Select_dialog_item(int phase) {
  const char* none = Get_phrase(FPH_No_Selection_List);
  if (phase == DYNLIST_DIALOG) {
    selpop_title[0] = '\0';
    snprintf(selpop_choice, sizeof selpop_choice, "%s", none);
    Set_selpop_widths(static_cast<int>(strlen(selpop_choice)));
    dynlist_count = 1;
    dynlist_sel = 0;
    dynlist_vals[0] = 1;
    dynlist_width = static_cast<int32_t>(strlen(selpop_choice));
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_vals[dynlist_sel];
    for (int i = 0; i < popup_list.count && i < POPUP_LINES; i++)
      Cut_text_cells(popup_list.text[i], none, popup_list.width);
    Cut_text_cells(edit_val_buf.text, none, LINE - 1);
    snprintf(selpop_choice, sizeof selpop_choice, "%.40s", edit_val_buf.text);
  }
}

void Start_screen_callback(int phase) {
  const v_fld* f = global_v_fld;
  int groups[MAX_START_GROUPS];
  const int ngroups = Start_groups(groups);
  if (phase == DYNLIST_SETUP) {
    dynlist_width = f ? f->width : 20;
    dynlist_count = 7 + ngroups;
    for (int i = 0; i < dynlist_count; i++) dynlist_vals[i] = i;
    const int v = edit_val_buf.value;
    dynlist_sel = v >= 0 && v < dynlist_count ? v : 0;
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_sel;
    for (int i = 0; i < popup_list.count && i < POPUP_LINES; i++) {
      char t[LINE];
      Start_line(popup_list.item[i], groups, ngroups, t);
      Cut_text_cells(popup_list.text[i], t, popup_list.width);
    }
    char t[LINE];
    Start_line(dynlist_sel, groups, ngroups, t);
    Cut_text_cells(edit_val_buf.text, t, LINE - 1);
  }
}

void Dynlist_start_screen(int) { dynlist_func = Start_screen_callback; }

void Dynlist_select(int) {
  dynlist_func = Selection_callback();
  Post_key(KEY_PM);
}

void Init_select_dialog(int) {
  if (!dialog_screen) return;
  // Back to the source layout: the callback sizes the fields, then the
  // dialog is laid out again.
  Unpack_v_flds(v_flds + dlg_v_fld_offset, dialog_screen);
  for (int i = dlg_v_fld_offset; i < dlg_v_fld_offset + dialog_screen->v_count; i++)
    for (uint8_t& l : v_flds[i].links)
      if (l != 0xFF) l = static_cast<uint8_t>(l + dlg_v_fld_offset);
  Unpack_f_flds(f_flds + dlg_f_fld_offset, dialog_screen);
  Selection_callback()(DYNLIST_DIALOG);
  Layout_dialog();
}

void Get_selpop_title(int) {
  char t[LINE];
  Title_text(t, sizeof t);
  Set_text(t);
}

void Get_selpop_choice(int) { Set_text(selpop_choice); }

void Close_dialog(int) {
  End_fld_edit();
  Cancel_dialog_screen();
}

void Put_selpop_choice(int) {
  snprintf(selpop_result, sizeof selpop_result, "%.6s %.8s: %.17s (%d)",
           Get_phrase(FPH_Select_2973), selpop_title, selpop_choice, fld_val_buf.value);
  Close_dialog(0);
}
