// The selection dialog and the start-screen list.
#include <cstring>
#include <string>

#include "Mmi/core/fld_value.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/objects/moi.h"
#include "slib/phrase.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Drives the dialog on screen 990005 with keys and checks what they leave in edit_state, the
// record that the dialog, its list field and the tests share. A callback on active_stack_callback
// supplies the list in phases: title and widths for the dialog, then the values, then the text of
// the visible lines. It must be attached before Open, because the title width is already checked
// before the first key. The last test calls Start_screen_callback directly with a field of its own
// and opens no dialog.
class SelectDialog : public MmiTest {
 protected:
  void Open() {
    Open_dialog_screen(Get_screen_rec(Find_screen_moi(990005)), 0);
    Refresh_screen();
    ASSERT_EQ(Dialog_number(), 990005);
    ASSERT_NE(edit_state.global_v_fld, nullptr);
    ASSERT_EQ(edit_state.global_v_fld->token, TKN_DYNLIST);
  }
  // The callback pointer is global and outlives the test; left set, it could hand the thirty
  // entries to a test that expects no list.
  void TearDown() override { edit_state.active_stack_callback = nullptr; }
};

// A list of thirty entries, as a screen would attach to the stack.
void Thirty(int phase) {
  // The count and the title are needed before the list opens, since the dialog takes its size from
  // them.
  if (phase == DYNLIST_DIALOG) {
    std::snprintf(edit_state.selpop_title, sizeof edit_state.selpop_title, "Thirty");
    Set_selpop_widths(12);
    edit_state.dynlist_count = 30;
    edit_state.dynlist_sel = 0;
  } else if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_count = 30;
    edit_state.dynlist_width = 12;
    // Values run one above their index, entry 0 holding 1 and entry 29 holding 30, so a mix-up of
    // the two shows.
    for (int i = 0; i < 30; i++) edit_state.dynlist_vals[i] = i + 1;
  } else if (phase == DYNLIST_LINES) {
    // Only the visible rows get text. Each row's item gives its index in the whole list, which
    // differs from the row number once the list has scrolled.
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    for (int i = 0; i < edit_state.popup_list.count; i++)
      std::snprintf(edit_state.popup_list.text[i], sizeof edit_state.popup_list.text[i], "Entry %d",
                    edit_state.popup_list.item[i]);
    std::snprintf(edit_state.edit_val_buf.text, sizeof edit_state.edit_val_buf.text, "Entry %d",
                  edit_state.dynlist_sel);
    std::snprintf(edit_state.selpop_choice, sizeof edit_state.selpop_choice, "%.40s",
                  edit_state.edit_val_buf.text);
  }
}

TEST_F(SelectDialog, WithoutACallbackItOffersNoSelectionList) {
  Open();
  Refresh_screen();
  const std::string none = Get_phrase(FPH_No_Selection_List);
  EXPECT_EQ(edit_state.selpop_choice, none);
  EXPECT_EQ(edit_state.global_v_fld->width, none.size());
  // The title field is at least as wide as the choice.
  EXPECT_EQ(edit_state.v_flds[edit_state.dlg_v_fld_offset + 1].width, none.size());
  Fld_edit_key(KEY_PM);
  EXPECT_EQ(edit_state.edit_mode, 1);
  EXPECT_EQ(edit_state.dynlist_count, 1);
  EXPECT_EQ(edit_state.popup_list.kind, 2);
  EXPECT_EQ(edit_state.popup_list.text[0], none);
  // Enter reports the choice and closes the dialog.
  Fld_edit_key(KEY_ENTER);
  EXPECT_EQ(Dialog_number(), 0);
  // The result line keeps at most 17 characters of the choice.
  EXPECT_EQ(std::string(edit_state.selpop_result), "Select : " + none.substr(0, 17) + " (1)");
}

TEST_F(SelectDialog, ThirtyEntriesFillTheDialogAndDownWrapsToTheFirstRow) {
  edit_state.active_stack_callback = Thirty;
  Open();
  // "Select Thirty" has 13 characters, so the title field is 15 wide, more than the 12 of the
  // entries.
  EXPECT_EQ(edit_state.v_flds[edit_state.dlg_v_fld_offset + 1].width,
            std::strlen("Select Thirty") + 2);
  Fld_edit_key(KEY_PM);
  EXPECT_EQ(edit_state.dynlist_in_dialog, 1);
  // Rows 3 to 21 hold 19 entries, so thirty of them must scroll.
  EXPECT_EQ(edit_state.dlg_h, 22);
  EXPECT_EQ(edit_state.dlg_y, 1);
  EXPECT_EQ(edit_state.v_flds[edit_state.dlg_v_fld_offset + 1].row, 1);  // the title on the top row
  EXPECT_EQ(edit_state.global_v_fld->row, 3);
  Fld_edit_key(KEY_UP);  // before the first: the last, on the lowest row
  EXPECT_EQ(edit_state.dynlist_sel, 29);
  EXPECT_EQ(edit_state.global_v_fld->row, 21);
  EXPECT_EQ(edit_state.popup_list.kind, 2);
  EXPECT_EQ(edit_state.popup_list.item[edit_state.popup_list.current], 29);
  Fld_edit_key(KEY_DOWN);
  EXPECT_EQ(edit_state.dynlist_sel, 0);
  EXPECT_EQ(edit_state.global_v_fld->row, 3);
  EXPECT_EQ(edit_state.popup_list.row, 3);
  EXPECT_EQ(std::string(edit_state.selpop_choice), "Entry 0");
}

TEST_F(SelectDialog, StartScreenListNamesTheSuctionGroupsOfTheRacks) {
  // The rack count is 2 although the racks sit in slots 1 and 3, so the list must go by the exists
  // flags and not stop at slot 2.
  Db_raw_put(refr_num_of_racks, 2);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_rack_exists, 0, 2);  // counted, but not there
  Db_raw_put(refr_rack_exists, 1, 3);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 1);
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 2, 1, 2);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 0, 3);
  Db_puts("Low temp", rfsg_name, 2);
  v_fld f{};
  f.token = TKN_DYNLIST;
  f.width = 15;
  f.row = 4;
  edit_state.global_v_fld = &f;
  edit_state.edit_val_buf = fld_val_rec{};
  // Value 8 selects index 8, the last of nine entries, which is the second suction group.
  edit_state.edit_val_buf.value = 8;
  Start_screen_callback(DYNLIST_SETUP);
  EXPECT_EQ(edit_state.dynlist_count, 9);
  EXPECT_EQ(edit_state.dynlist_sel, 8);
  Popup_list_geometry(&edit_state.popup_list, 0, 4, 15, edit_state.dynlist_count,
                      edit_state.dynlist_sel, 0);
  Start_screen_callback(DYNLIST_LINES);
  // Index 8 stays on the field's row 4, so the three rows above it show 7, 6 and 5.
  ASSERT_EQ(edit_state.popup_list.item[0], 5);  // row 4 shows from the fifth on
  EXPECT_EQ(std::string(edit_state.popup_list.text[0]), Get_phrase(FPH_Alarms));
  EXPECT_EQ(std::string(edit_state.edit_val_buf.text), "Low temp");
  EXPECT_EQ(edit_state.edit_val_buf.value, 8);
  // The field is a local variable, so the global pointer must not outlive it.
  edit_state.global_v_fld = nullptr;
}

}  // namespace
