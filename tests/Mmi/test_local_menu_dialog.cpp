// The local menu dialog opened over a screen: its lines are widened so the
// key hints show, the screen below keeps its layout.
#include <vector>

#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class LocalMenuDialog : public MmiTest {
 protected:
  void Open() {
    Open_dialog_screen(Get_screen_rec(Find_screen_moi(990000)), 0);
    Refresh_screen();
    ASSERT_EQ(Dialog_number(), 990000);
  }
  const v_fld& Line(int k) { return edit_state.v_flds[edit_state.dlg_v_fld_offset + k - 1]; }
};

TEST_F(LocalMenuDialog, LinesAreWidenedAndLaidOutOnce) {
  Go(10001);
  const int below = edit_state.n_v;
  std::vector<v_fld> before(edit_state.v_flds, edit_state.v_flds + below);
  Open();
  ASSERT_EQ(edit_state.dlg_v_fld_offset, below);
  // Lines 1 and 2 (19 in the source) and 3..8 (22) with their hints.
  struct {
    int line, width;
  } cases[] = {{1, 26}, {2, 26}, {3, 29}, {7, 29}, {8, 29}};
  for (const auto& c : cases) EXPECT_EQ(Line(c.line).width, c.width) << c.line;
  EXPECT_EQ(edit_state.dlg_w, 31);
  EXPECT_EQ(edit_state.dlg_x, 4);
  // Columns moved by the frame once, not once per layout.
  for (int k = 1; k <= 8; k++) EXPECT_EQ(Line(k).col, edit_state.dlg_x + 1) << k;
  EXPECT_EQ(Line(1).row, edit_state.dlg_y + 1);
  // The screen's own fields keep their widths and places.
  for (int i = 0; i < below; i++) {
    EXPECT_EQ(edit_state.v_flds[i].width, before[i].width) << i;
    EXPECT_EQ(edit_state.v_flds[i].col, before[i].col) << i;
  }
}

}  // namespace
