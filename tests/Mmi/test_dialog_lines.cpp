// Dialogs opened over a screen show every line, the one under the cursor
// and the others.
#include <string>

#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class DialogLines : public MmiTest {
 protected:
  void Open(int32_t number) {
    Open_dialog_screen(Get_screen_rec(Find_screen_moi(number)), 0);
    Refresh_screen();
    ASSERT_EQ(Dialog_number(), number);
  }
  const v_fld& Line(int k) { return edit_state.v_flds[edit_state.dlg_v_fld_offset + k]; }
};

// The rescan status lists the four channels with their selection.
TEST_F(DialogLines, RescanStatusShowsEveryChannel) {
  Db_raw_put(rscn_channel_select, 1, 3);
  Go(10001);
  Open(990207);
  for (int ch = 1; ch <= 4; ch++) {
    const std::string row = Row(Line(2 * (ch - 1)).row);
    EXPECT_NE(row.find("Channel " + std::to_string(ch)), std::string::npos) << row;
    EXPECT_NE(row.find(ch == 3 ? "On" : "Off"), std::string::npos) << row;
  }
}

// The local menu's lines below the first keep their key hints.
TEST_F(DialogLines, LocalMenuShowsEveryLine) {
  Go(10001);
  Open(990000);
  for (int k = 1; k <= 5; k++) {
    const std::string row = Row(Line(k - 1).row);
    EXPECT_NE(row.find("(F" + std::to_string(k) + ")"), std::string::npos) << k << " " << row;
  }
}

}  // namespace
