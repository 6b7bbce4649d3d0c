// The selection dialog: one dynamic list shown in a dialog, with its title
// and the current choice; and the start-screen list.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/edit/core_link.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_end.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/edit/select_dialog.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Forty characters and the terminating zero.
constexpr int LINE = 41;

// The text the dialog's title field shows.
void Title_text(char* out, size_t size) {
  // The precisions cut the phrase to 6 and the title to 8 characters, so the text is never longer
  // than 6 + 1 + 8 = 15.
  snprintf(out, size, "%.6s %.8s", Get_phrase(FPH_Select), edit_state.selpop_title);
}

void Set_text(const char* t) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", t);
}

constexpr uint16_t start_phrases[7] = {FPH_Main_Menu,   FPH_HVAC,          FPH_Lighting,
                                       FPH_List_Points, FPH_Evap_Overview, FPH_Alarms,
                                       FPH_User_Screen};
constexpr int MAX_START_GROUPS = 25;

// The suction groups that follow the fixed start screens.
int Start_groups(int* groups) {
  // Holds the rack numbers from Core_existing_racks. With at most 5 groups taken from each of 5
  // racks, the list ends at 25, which is MAX_START_GROUPS; callers size their arrays by that
  // constant.
  int racks[5];
  const int nr = Core_existing_racks(racks);
  int n = 0;
  for (int i = 0; i < nr; i++) {
    const int count = Db_getval(refr_num_of_sctn_grps_per_rack, racks[i]);
    for (int k = 1; k <= count && k <= 5 && n < MAX_START_GROUPS; k++)
      groups[n++] = Db_getval(refr_sctn_grp_index, racks[i], k);
  }
  return n;
}

void Start_line(int item, const int* groups, int ngroups, char* out) {
  // Items 0 to 6 are the fixed screens and the groups follow, so item 9 shows the name of
  // groups[2]. An item beyond both ranges gives an empty line.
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
  return edit_state.active_stack_callback ? edit_state.active_stack_callback : Select_dialog_item;
}

}  // namespace

// Sizes the dialog's first two fields, the choice and then the title, and does nothing unless an
// open dialog has both. The title gets its text length plus 2 but is never narrower than the
// choice: a 15-character title with a choice of 10 gives widths 10 and 17, with a choice of 50
// both end at the limit of 38.
void Set_selpop_widths(int choice_width) {
  if (!edit_state.dialog_screen || edit_state.dialog_screen->v_count < 2) return;
  char title[LINE];
  Title_text(title, sizeof title);
  int title_width = static_cast<int>(strlen(title)) + 2;
  if (title_width < choice_width) title_width = choice_width;
  auto clamp = [](int w) { return static_cast<uint8_t>(w < 1 ? 1 : w > 38 ? 38 : w); };
  edit_state.v_flds[edit_state.dlg_v_fld_offset].width = clamp(choice_width);
  edit_state.v_flds[edit_state.dlg_v_fld_offset + 1].width = clamp(title_width);
}

// Stands in when the screen stack holds no callback: a list of one line that says there is nothing
// to select. The dialog phase sets up the count, value and width, and the lines phase then relies
// on them.
void Select_dialog_item(int phase) {
  const char* none = Get_phrase(FPH_No_Selection_List);
  if (phase == DYNLIST_DIALOG) {
    // Emptied before Set_selpop_widths runs, because that function measures the title text.
    edit_state.selpop_title[0] = '\0';
    snprintf(edit_state.selpop_choice, sizeof edit_state.selpop_choice, "%s", none);
    Set_selpop_widths(static_cast<int>(strlen(edit_state.selpop_choice)));
    edit_state.dynlist_count = 1;
    edit_state.dynlist_sel = 0;
    edit_state.dynlist_vals[0] = 1;
    edit_state.dynlist_width = static_cast<int32_t>(strlen(edit_state.selpop_choice));
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    for (int i = 0; i < edit_state.popup_list.count && i < POPUP_LINES; i++)
      Cut_text_cells(edit_state.popup_list.text[i], none, edit_state.popup_list.width);
    Cut_text_cells(edit_state.edit_val_buf.text, none, LINE - 1);
    snprintf(edit_state.selpop_choice, sizeof edit_state.selpop_choice, "%.40s",
             edit_state.edit_val_buf.text);
  }
}

// Reads the groups anew in each phase and keeps none between calls. If a group has gone since the
// setup, Start_line gives its item an empty text instead of reading past the array.
void Start_screen_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  int groups[MAX_START_GROUPS];
  const int ngroups = Start_groups(groups);
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f ? f->width : 20;
    edit_state.dynlist_count = 7 + ngroups;
    // Each value equals its item number, so the lines phase can store dynlist_sel directly as the
    // edited value.
    for (int i = 0; i < edit_state.dynlist_count; i++) edit_state.dynlist_vals[i] = i;
    const int v = edit_state.edit_val_buf.value;
    // A stored value outside the present list, for example of a group that no longer exists,
    // selects the first item.
    edit_state.dynlist_sel = v >= 0 && v < edit_state.dynlist_count ? v : 0;
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_sel;
    for (int i = 0; i < edit_state.popup_list.count && i < POPUP_LINES; i++) {
      char t[LINE];
      Start_line(edit_state.popup_list.item[i], groups, ngroups, t);
      Cut_text_cells(edit_state.popup_list.text[i], t, edit_state.popup_list.width);
    }
    char t[LINE];
    Start_line(edit_state.dynlist_sel, groups, ngroups, t);
    Cut_text_cells(edit_state.edit_val_buf.text, t, LINE - 1);
  }
}

void Dynlist_start_screen(int) { edit_state.dynlist_func = Start_screen_callback; }

void Dynlist_select(int) {
  // Set before the key is posted, so that the callback is in place when the key is handled.
  edit_state.dynlist_func = Selection_callback();
  Post_key(KEY_PM);
}

void Init_select_dialog(int) {
  if (!edit_state.dialog_screen) return;
  // Back to the source layout: the callback sizes the fields, then the
  // dialog is laid out again.
  Unpack_v_flds(edit_state.v_flds + edit_state.dlg_v_fld_offset, edit_state.dialog_screen);
  // Unpacked links count from the dialog's own first field, while v_flds also holds the fields
  // before it. With an offset of 30 link 2 becomes 32; 0xFF marks no link and must stay as it is.
  for (int i = edit_state.dlg_v_fld_offset;
       i < edit_state.dlg_v_fld_offset + edit_state.dialog_screen->v_count; i++)
    for (uint8_t& l : edit_state.v_flds[i].links)
      if (l != 0xFF) l = static_cast<uint8_t>(l + edit_state.dlg_v_fld_offset);
  Unpack_f_flds(edit_state.f_flds + edit_state.dlg_f_fld_offset, edit_state.dialog_screen);
  Selection_callback()(DYNLIST_DIALOG);
  Core_layout_dialog();
}

void Get_selpop_title(int) {
  char t[LINE];
  Title_text(t, sizeof t);
  Set_text(t);
}

void Get_selpop_choice(int) { Set_text(edit_state.selpop_choice); }

void Close_dialog(int) {
  End_fld_edit();
  Core_cancel_dialog_screen();
}

void Put_selpop_choice(int) {
  // The text is composed before the dialog closes, from the choice and the value in the field
  // buffer. The cuts at 6, 8 and 17 characters bound its text parts.
  snprintf(edit_state.selpop_result, sizeof edit_state.selpop_result, "%.6s %.8s: %.17s (%d)",
           Get_phrase(FPH_Select_2973), edit_state.selpop_title, edit_state.selpop_choice,
           edit_state.fld_val_buf.value);
  Close_dialog(0);
}
