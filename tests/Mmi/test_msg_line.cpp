// The message line, its timeout modes, dialog layout and the message box.
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Drives the message line and message box through the shared edit_state and screen_state and
// checks the result as 40-column text rows read back with Row. Time never passes by itself here: a
// test writes the current second into the database and then calls Msg_line_tick, and box redraws
// happen when a refresh is raised and run. The layout test fills the field records by hand and
// checks the coordinates that Layout_dialog writes back into them.
class MsgLine : public MmiTest {};

TEST_F(MsgLine, TimeoutClearsTheLineUnlessANewMessageCame) {
  Db_raw_put(syst_current_on_sec, 100);
  Show_msg("Hello");
  Set_msg_timeout(3);
  Db_raw_put(syst_current_on_sec, 102);
  Msg_line_tick();
  EXPECT_EQ(Row(23).substr(0, 5), "Hello");
  Db_raw_put(syst_current_on_sec, 103);
  // 103 - 100 reaches the 3 second timeout, while the tick at 102 left the text alone.
  Msg_line_tick();
  EXPECT_EQ(Row(23), std::string(40, ' '));
  EXPECT_EQ(edit_state.msg_line.text[0], '\0');

  Show_msg("First");
  Set_msg_timeout(3);
  // A new message cancels the timeout set for the one before, so even second 200 leaves it
  // standing.
  Show_msg("Second");
  Db_raw_put(syst_current_on_sec, 200);
  Msg_line_tick();
  EXPECT_EQ(Row(23).substr(0, 6), "Second");
}

TEST_F(MsgLine, EditModeKeepsTheStoredMessage) {
  Show_msg("Stored");
  Set_msg_timeout(-1);
  edit_state.edit_mode = 1;
  // In edit mode the text reaches the row but not the stored message, which Draw_info_line then
  // brings back.
  Show_msg("Passing");
  EXPECT_EQ(Row(23).substr(0, 7), "Passing");
  Draw_info_line();
  EXPECT_EQ(Row(23).substr(0, 6), "Stored");
  End_fld_edit();
  Show_msg("New");
  // The trailing blank shows that the rest of the longer "Stored" was wiped.
  EXPECT_EQ(Row(23).substr(0, 4), "New ");
}

TEST_F(MsgLine, CentredPhraseAndTextsBoundedTo40Columns) {
  Show_phrase_msg_centred(FPH_Air_Damper);  // 10 characters
  EXPECT_EQ(Row(23), std::string(15, ' ') + "Air Damper" + std::string(15, ' '));
  Show_msg(std::string(60, 'x').c_str());
  EXPECT_EQ(Row(23), std::string(40, 'x'));
  // A phrase used as a format takes its argument through the checked formatter.
  Show_phrase_msg_int(FPH_PCTs, 5);
  EXPECT_EQ(Row(23).substr(0, 2), "%s");
}

TEST_F(MsgLine, DialogLayoutCentresAndMovesItsFields) {
  screen_rec dlg{};
  dlg.v_count = 2;
  edit_state.dialog_screen = &dlg;
  edit_state.dlg_f_fld_offset = Num_f_flds();
  edit_state.dlg_v_fld_offset = 0;
  edit_state.v_flds[0] = v_fld{};
  edit_state.v_flds[0].row = 5;
  edit_state.v_flds[0].col = 20;
  edit_state.v_flds[0].width = 10;
  edit_state.v_flds[1] = v_fld{};
  edit_state.v_flds[1].row = 1;
  edit_state.v_flds[1].col = 2;
  edit_state.v_flds[1].width = 5;
  screen_state.dialog_offset = 0;
  Layout_dialog();
  // Width is the rightmost field end plus 2 (20 + 10 + 2), height the lowest row plus 2 (5 + 2),
  // and x is (40 - 32) / 2.
  EXPECT_EQ(edit_state.dlg_w, 32);
  EXPECT_EQ(edit_state.dlg_h, 7);
  EXPECT_EQ(edit_state.dlg_x, 4);
  EXPECT_EQ(edit_state.dlg_y, 8);
  // Columns move by dlg_x + 1 (20 + 4 + 1), rows by dlg_y alone (5 + 8).
  EXPECT_EQ(edit_state.v_flds[0].col, 25);
  EXPECT_EQ(edit_state.v_flds[0].row, 13);
  EXPECT_EQ(edit_state.v_flds[1].col, 7);
  EXPECT_EQ(edit_state.v_flds[1].row, 9);
  // An offset of -3 sits three rows higher.
  edit_state.v_flds[0].row = 5, edit_state.v_flds[0].col = 20, edit_state.v_flds[1].row = 1,
  edit_state.v_flds[1].col = 2;
  // The layout moves fields in place, so their dialog-relative positions had to be restored before
  // this second run.
  screen_state.dialog_offset = -3;
  Layout_dialog();
  EXPECT_EQ(edit_state.dlg_y, 5);
  // dlg is a local, so the global pointer must be dropped before it goes out of scope.
  edit_state.dialog_screen = nullptr;
}

TEST_F(MsgLine, MessageBoxGeometryAndDrawCount) {
  Go(40001);  // nothing else drawn where the box goes
  Show_messagebox(3, nullptr, "A\nBC", "");
  // Two columns for "BC" plus 2 for the frame; the left edge is then (40 - 4) / 2 = 18.
  EXPECT_EQ(edit_state.msgbox.width, 4);
  EXPECT_EQ(edit_state.msgbox.height, 4);
  EXPECT_EQ(edit_state.msgbox.left, 18);
  EXPECT_EQ(edit_state.msgbox.top, 10);
  EXPECT_EQ(Row(11).substr(19, 2), "A ");
  EXPECT_EQ(Row(12).substr(19, 2), "BC");
  EXPECT_TRUE(edit_state.draw_messagebox);
  Raise_refresh(3);
  Refresh_screen();  // second draw
  Raise_refresh(3);
  Refresh_screen();  // third draw: the box closes itself
  EXPECT_FALSE(edit_state.draw_messagebox);
  EXPECT_TRUE(edit_state.erase_messagebox);
  Raise_refresh(3);
  Refresh_screen();  // the erase rebuilds the screen without the box
  EXPECT_FALSE(edit_state.erase_messagebox);
  EXPECT_EQ(Row(12).substr(19, 2), "  ");
}

TEST_F(MsgLine, BoxClosedOnlyByDigits) {
  Show_messagebox(-1, Close_box_on_digit, "Press a digit", "Title that is far too long");
  // Both keys return 0, so only the draw and erase flags tell whether the box closed.
  EXPECT_EQ(Close_box_on_digit('a'), 0);
  EXPECT_FALSE(edit_state.erase_messagebox);
  EXPECT_EQ(Row(edit_state.msgbox.top).substr(edit_state.msgbox.left + 1, 13), "Title that is");
  EXPECT_EQ(Close_box_on_digit('7'), 0);
  EXPECT_FALSE(edit_state.draw_messagebox);
}

}  // namespace
