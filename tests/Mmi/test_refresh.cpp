// Refresh levels, the status line, edit permission and the build's checks.
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// The tests set a pending level or change the state behind the display, call Refresh_screen or a
// drawing function, and look at what was redrawn and what survived. A '#' written straight to the
// LCD serves as the probe: if it is gone, that area was drawn again. Screen, edit and LCD state
// are shared, so a replaced screen or dialog pointer shows only after a refresh, which those tests
// force with level 5.
class Refresh : public MmiTest {
 protected:
  // Puts a mark into a cell that only a value redraw or a rebuild overwrites.
  static void Mark() { Put_lcd_text(2, 4, "#", 1, 0); }
  static bool Marked() { return Row(4)[2] == '#'; }
};

TEST_F(Refresh, LevelsRedrawWhatTheyPromise) {
  Go(40001);  // a text field at row 4, column 2
  // The first check depends on the screen having no U flag of its own; the test then switches the
  // flag on and off in the header.
  ASSERT_EQ(edit_state.current_screen->u, 0);
  Mark();
  Raise_refresh(1);
  Refresh_screen();
  EXPECT_TRUE(Marked()) << "level 1 without U flag redraws only status and info lines";
  edit_state.scr_hdr.u = 1;
  Raise_refresh(1);
  Refresh_screen();
  EXPECT_FALSE(Marked()) << "with the U flag the values are redrawn";
  edit_state.scr_hdr.u = 0;
  // The previous refresh wiped the mark, so it must be set again before level 3 can be judged.
  Mark();
  Raise_refresh(3);
  Refresh_screen();
  EXPECT_FALSE(Marked());
  EXPECT_EQ(lcd_state.refresh_mode, 0);
}

TEST_F(Refresh, LevelFourWhileEditingKeepsTheEdit) {
  Set_location(3);
  edit_state.edit_mode = 1;
  Raise_refresh(4);
  Refresh_screen();
  EXPECT_EQ(edit_state.current_location, 3);
  EXPECT_EQ(edit_state.edit_mode, 1);
  // The edit has to end first: level 4 kept field 3 because of it, while level 5 afterwards
  // returns to the screen's initial field.
  End_fld_edit();
  Raise_refresh(5);
  Refresh_screen();
  EXPECT_EQ(edit_state.current_location, edit_state.current_screen->initial);
}

TEST_F(Refresh, DialogThatWouldOverflowTheFieldsIsCancelled) {
  screen_rec big{};
  // These 250 fields come on top of the current screen's own. The dialog is dropped whole, not cut
  // short, and the count falls back to the screen's fields.
  big.v_count = 250;
  big.nn = 99;
  big.nnnn = 200;
  edit_state.dialog_screen = screen_state.prev_dialog_screen = &big;
  Raise_refresh(5);
  Refresh_screen();
  EXPECT_EQ(edit_state.dialog_screen, nullptr);
  EXPECT_EQ(Num_v_flds(), edit_state.current_screen->v_count);
}

TEST_F(Refresh, EditPermissionByGroupAndLevel) {
  screen_rec s{};
  s.nn = 4;
  s.nnnn = 2;
  s.auth = 1;
  // The result is 0 when editing is allowed, otherwise the phrase to show.
  EXPECT_EQ(Edit_denied_phrase(&s, 7), 3719);
  EXPECT_EQ(Edit_denied_phrase(&s, 1), 0);
  EXPECT_EQ(Edit_denied_phrase(&s, 5), 0);
  s.nnnn = 1001;
  EXPECT_EQ(Edit_denied_phrase(&s, 6), 0);  // alarm screens admit level 6
  s.nn = 2;
  EXPECT_EQ(Edit_denied_phrase(&s, 2), 3719);
  s.auth = 3;
  EXPECT_EQ(Edit_denied_phrase(&s, 2), 3719);
  EXPECT_EQ(Edit_denied_phrase(&s, 0), 0);
  s.auth = 0;
  EXPECT_EQ(Edit_denied_phrase(&s, 7), 0);
  // Permission does not simply grow or shrink with the level: this screen admits 4 but refuses 3.
  s.nn = 8, s.nnnn = 506, s.auth = 2;
  EXPECT_EQ(Edit_denied_phrase(&s, 4), 0);
  EXPECT_EQ(Edit_denied_phrase(&s, 3), 3719);
}

TEST_F(Refresh, DeniedScreenHasNoEditableField) {
  // The main menu with an auth level: at level 7 every field becomes read-only.
  Db_raw_put(syst_auth_level, 7, 1);
  // Changing a copy leaves the menu's real record with its own group and auth level.
  screen_rec copy = *edit_state.current_screen;
  copy.nn = 4;
  copy.auth = 1;
  edit_state.current_screen = &copy;
  Raise_refresh(5);
  Refresh_screen();
  EXPECT_EQ(edit_state.edit_denied_phrase, 3719);
  for (int i = 0; i < Num_v_flds(); i++) EXPECT_EQ(edit_state.v_flds[i].E, 0) << i;
  EXPECT_TRUE(screen_state.disable_enter_functions);
}

TEST_F(Refresh, BoxEraseRaisesAPendingLevelToRebuild) {
  Mark();
  Show_messagebox(-1, nullptr, "X", "");
  Show_messagebox(0, nullptr, "", "");
  // Level 3 alone would redraw values and leave the '#' on row 20; the erase still pending from
  // the closed box must turn it into a full clear.
  lcd_state.refresh_mode = 3;
  Put_lcd_text(0, 20, "#", 1, 0);  // only a clear removes it
  Refresh_screen();
  EXPECT_EQ(Row(20)[0], ' ');
  EXPECT_FALSE(edit_state.erase_messagebox);
}

TEST_F(Refresh, QueuedDialogOpensOnTheNextRefreshOutsideAnEdit) {
  screen_state.queued_dialog = {nullptr, 0};
  Queue_dialog(990299, 0);  // no such screen
  EXPECT_EQ(screen_state.queued_dialog.screen, nullptr);
  Queue_dialog(990207, 0);
  ASSERT_NE(screen_state.queued_dialog.screen, nullptr);
  edit_state.edit_mode = 1;
  Refresh_screen();
  EXPECT_EQ(Dialog_number(), 0) << "an edit in progress keeps the dialog queued";
  End_fld_edit();
  Refresh_screen();
  EXPECT_EQ(Dialog_number(), 990207);
  EXPECT_EQ(screen_state.queued_dialog.screen, nullptr);
  Cancel_dialog_screen();
}

TEST_F(Refresh, StatusLineByWatchOption) {
  int32_t probe = 0;
  screen_state.alt_watch_option = -3;
  Refresh_screen();
  EXPECT_EQ(Row(0).substr(0, 18), "00-0001G Main Menu");
  Go(60002);  // the clock: a screen of the supervisor levels
  EXPECT_EQ(Row(0).substr(0, 8), "06-0002*") << Row(0);
  Go(1);
  screen_state.alt_watch_option = -2;
  Refresh_screen();
  EXPECT_EQ(Row(0).substr(13, 13), "00-0001 (GEN)");
  screen_state.alt_watch_option = -4;
  Db_raw_put(erro_latest_result_code, 0);
  Draw_status_line();
  EXPECT_EQ(Row(0), "No errors lately" + std::string(24, ' '));
  Db_geti(&probe, syst_auth_level, 9);  // an index out of range is recorded
  Draw_status_line();
  EXPECT_EQ(Row(0).substr(0, 20), "DIM:Db_geti(4828,9,0") << Row(0);
  // A top line message takes precedence over the watch option, which is still -4 here.
  snprintf(screen_state.top_line_msg, sizeof screen_state.top_line_msg, "Requesting");
  Refresh_screen();
  EXPECT_EQ(Row(0).substr(0, 11), "Requesting ");
}

TEST_F(Refresh, FieldsAwaitingNodeDataAreMasked) {
  Go(40001);
  v_fld& f = edit_state.v_flds[0];
  f.pnum = 999;
  // The mask must fill the field's exact width in place of any value.
  Set_mmi_comm_flags('*', 0);
  Draw_v_flds();
  EXPECT_EQ(Row(f.row).substr(f.col, f.width), std::string(f.width, '*'));
}

}  // namespace
