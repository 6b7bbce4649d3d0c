// The grid widget: set-up, drawing, row moves with groups and wrap, the cell
// cursor with its edit dialogs, and clicks on the scroll bar.
#include "Mmi/edit/grid.h"

#include <cstdio>
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"

#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class Grid : public MmiTest {
 protected:
  grid_rec* g = &edit_state.mmi_grids[0];
  void SetUp() override {
    MmiTest::SetUp();
    *g = grid_rec{};
    g->reset = 1;
    Set_grid_current(nullptr);
    // The grid stands in the start screen's current field.
    ASSERT_LT(edit_state.current_location, Num_v_flds());
    edit_state.v_flds[edit_state.current_location].fld_flags = 0;
    edit_state.grid_loc = -1;
  }
  // A grid of `total` rows, `visible` screen rows with a heading, two columns
  // of width 8 whose second column is selectable with the given edit kind.
  void Make(int total, int visible, int heading = 1, int wrap = 0, int grouped = 0,
            int kind = TKN_INT) {
    Init_grid(g, 16, visible, heading, 2, total, 0, 1, 18, 9, 0, wrap, grouped, nullptr);
    Set_grid_column(g, 0, 8, 0);
    Set_grid_column(g, 1, 8, 0);
    for (int i = 0; i < GRID_ROWS; i++) {
      char t[8];
      std::snprintf(t, sizeof t, "r%d", i);
      Set_grid_row(g, i, 0, 0, i, 0, i >= total);
      Set_grid_cell_text(g, i, 0, t, 0, TKN_STRING, i, 0, 0);
      Set_grid_cell_text(g, i, 1, "v", 1, kind, 100 + i, 0, 0);
    }
    Attach_grid_fld(g, &edit_state.v_flds[edit_state.current_location]);
  }
  void Group_by_three() {
    for (int i = 0; i < GRID_ROWS; i++) {
      Set_grid_row(g, i, 1, 0, i / 3, 0, 0);
      Set_grid_row_link(g, i, i / 3 * 3);
      Set_grid_row_attr(g, i, 3);
    }
  }
};

TEST_F(Grid, InitRefusesTooManyRowsOrColumns) {
  struct {
    int visible, columns;
  } cases[] = {{23, 6}, {22, 7}};
  for (auto c : cases) {
    Init_grid(g, 20, c.visible, 1, c.columns, 30, 0, 1, 18, 9, 0, 1, 0, nullptr);
    EXPECT_EQ(Get_grid_current(), nullptr) << c.visible << " " << c.columns;
    EXPECT_EQ(g->visible, 0);
    EXPECT_EQ(g->reset, 1);
  }
  Init_grid(g, 20, 22, 1, 6, 30, 0, 1, 18, 9, 0, 1, 0, nullptr);
  EXPECT_EQ(Get_grid_current(), g);
  EXPECT_EQ(g->visible, 22);
}

TEST_F(Grid, HeadingAndTenRowsShowNineDataRowsAndTheScrollBarFromTenRows) {
  struct {
    int total, bar;
  } cases[] = {{9, 0}, {10, 1}, {30, 1}};
  for (auto c : cases) {
    Make(c.total, 10);
    EXPECT_EQ(g->scroll_bar, c.bar) << c.total;
  }
  Make(30, 10);
  Clear_lcd();
  Draw_grid();
  const int top = g->scr_row;
  for (int i = 0; i < 9; i++) {
    char t[8];
    std::snprintf(t, sizeof t, "r%d", i);
    EXPECT_EQ(Row(top + 1 + i).substr(g->scr_col, 3).find(t), 0u) << i;
  }
  EXPECT_EQ(Row(top + 10).substr(g->scr_col, 3).find("r9"), std::string::npos);
}

// Without wrap the line keys at the grid's ends are not the grid's: the
// cursor leaves the grid for the field beyond it.
TEST_F(Grid, LineKeysAtTheEndsLeaveTheGridWithoutWrapAndWrapWithIt) {
  for (int wrap : {0, 1}) {
    Make(20, 10, 1, wrap);
    g->cur_row = 19;
    g->top_row = 11;
    EXPECT_EQ(Grid_line(GRID_DOWN), wrap != 0);
    EXPECT_EQ(g->cur_row, wrap ? 0 : 19) << wrap;
    EXPECT_EQ(g->top_row, wrap ? 0 : 11) << wrap;
    g->cur_row = 0;
    g->top_row = 0;
    EXPECT_EQ(Grid_line(GRID_UP), wrap != 0);
    EXPECT_EQ(g->cur_row, wrap ? 19 : 0) << wrap;
  }
}

TEST_F(Grid, MovesKeepTheCursorInsideTheWindow) {
  Make(20, 10);
  for (int i = 0; i < 12; i++) Grid_line(GRID_DOWN);
  EXPECT_EQ(g->cur_row, 12);
  EXPECT_EQ(g->top_row, 4);  // nine data rows: 4..12
  Grid_page(GRID_UP);
  EXPECT_EQ(g->cur_row, 2);
  EXPECT_EQ(g->top_row, 2);
}

TEST_F(Grid, UpFromAGroupsFirstRowLandsOnThePreviousGroupAndHighlightsIt) {
  Make(12, 12, 0, 0, 1);
  Group_by_three();
  g->cur_row = 3;
  EXPECT_TRUE(Grid_line(GRID_UP));
  EXPECT_EQ(g->cur_row, 0);
  for (int i = 0; i < 6; i++) EXPECT_EQ(Is_cursor_row(g, i), i < 3) << i;
  EXPECT_TRUE(Grid_line(GRID_DOWN));
  EXPECT_EQ(g->cur_row, 3);
}

TEST_F(Grid, RightOnTheLastSelectableCellStaysAndClosesTheDialog) {
  Make(4, 6);
  EXPECT_TRUE(Grid_key(-1));  // the first selectable cell
  EXPECT_EQ(g->cur_col, 1);
  EXPECT_EQ(Dialog_number(), 991001);
  g->click_pending = 0;
  g->cur_row = 3;
  EXPECT_TRUE(Grid_key(GRID_RIGHT));
  EXPECT_EQ(g->cur_row, 3);
  EXPECT_EQ(g->cur_col, 1);
  EXPECT_EQ(edit_state.dialog_screen, nullptr);
}

TEST_F(Grid, EachEditKindOpensItsDialogAndKindTwoNone) {
  struct {
    int kind;
    int32_t screen;
  } cases[] = {{TKN_STRING, 991002}, {TKN_LIST, 991000},     {TKN_DYNLIST, 991004},
               {TKN_INT, 991001},    {TKN_FLOAT, 991003},    {TKN_BDPT, 991005},
               {TKN_TIME, 991006},   {TKN_DURATION, 991007}, {TKN_ONOFF_STR, 991008},
               {TKN_ICON, 0},        {TKN_MASKED, 0}};
  for (auto c : cases) {
    Cancel_dialog_screen();
    Make(4, 6, 1, 0, 0, c.kind);
    EXPECT_EQ(Grid_key(-1), c.screen != 0) << c.kind;
    EXPECT_EQ(g->cur_col, 1) << c.kind;  // reached all the same
    EXPECT_EQ(Dialog_number(), c.screen) << c.kind;
  }
}

TEST_F(Grid, AUserWithoutPermissionCannotEditThroughTheGrid) {
  Make(4, 6);
  edit_state.edit_denied_phrase = 3719;
  EXPECT_TRUE(Grid_key(-1));
  EXPECT_EQ(edit_state.dialog_screen, nullptr);
  EXPECT_NE(std::string(edit_state.msg_line.text).find("Access Denied"), std::string::npos)
      << edit_state.msg_line.text;
  edit_state.edit_denied_phrase = 0;
  Db_raw_put(syst_auth_level, 7, 1);  // nobody logged in
  EXPECT_FALSE(Grid_key(-1));
}

TEST_F(Grid, AClickInsideTheScrollBarThumbDoesNothing) {
  struct {
    int row;  // below the grid's first row
    int cursor_after;
  } cases[] = {{3, 15}, {7, 25}};
  for (auto c : cases) {
    Make(40, 10);
    g->cur_row = g->top_row = 15;
    edit_state.v_flds[edit_state.current_location].fld_flags |= 1 << 2;  // clicked
    edit_state.mmi_click_row = g->scr_row + c.row;
    edit_state.mmi_click_col = g->width;
    EXPECT_TRUE(Grid_click());
    EXPECT_EQ(g->cur_row, c.cursor_after) << c.row;
  }
}

TEST_F(Grid, AClickOnADataRowMakesItTheCursorRow) {
  Make(8, 10);
  edit_state.v_flds[edit_state.current_location].fld_flags |= 1 << 2;
  edit_state.mmi_click_row = g->scr_row + 3;  // heading, then rows 0, 1, 2
  edit_state.mmi_click_col = g->scr_col + 1;
  EXPECT_TRUE(Grid_click());
  EXPECT_EQ(g->cur_row, 2);
  edit_state.v_flds[edit_state.current_location].fld_flags |= 1 << 2;
  EXPECT_FALSE(Grid_click());  // the cursor row itself goes on as Enter
}

// The audit of an edited cell names the generic device by its node, the
// board point its map holds (the node tables' index), not by its address.
TEST_F(Grid, TheAuditOfACellEditFindsTheDeviceByItsBoardPoint) {
  Make(3, 4);
  static int node_seen;
  static std::string name_seen;
  node_seen = 0;
  name_seen.clear();
  grid_link.to_internal = [](int node, int, int, int32_t*) {
    node_seen = node;
    return true;
  };
  grid_link.write_audit = [](int, const char*, const char* name) { name_seen = name; };
  Db_raw_put(rfgn_addr, 10, 1, 1, 1);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 25, 10);  // its network address
  Db_raw_put(octl_generic_file_idx, 2, 10);
  ASSERT_EQ(Db_puts("Box ten", octl_name, IDX_BPINDEX, 10), DB_AOK);
  edit_state.cur_dim[DK_SG] = edit_state.cur_dim[DK_CT] = edit_state.cur_dim[DK_CA] = 1;
  edit_state.fld_val_buf.value = 7;
  Audit_grid_cell_edit(g);
  grid_link = {};
  EXPECT_EQ(node_seen, 10);
  EXPECT_EQ(name_seen, "Box ten");
}

// F2 over a cell's edit dialog opens the login over it, and leaving the
// login (Esc, or F2 again) comes back to the cell's dialog: the login does
// not close what it was opened over.
TEST_F(Grid, TheLoginOverACellsEditDialogComesBackToIt) {
  for (int leave : {KEY_ESC, KEY_F2}) {
    Cancel_dialog_screen();
    Make(4, 6);
    ASSERT_TRUE(Grid_key(-1));
    ASSERT_EQ(Dialog_number(), 991001);
    Process_key(KEY_F2);
    EXPECT_EQ(Dialog_number(), 990002) << leave;
    Process_key(leave);
    EXPECT_EQ(Dialog_number(), 991001) << leave;
  }
}

}  // namespace
