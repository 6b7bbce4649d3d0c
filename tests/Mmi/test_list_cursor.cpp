// The board-point list keeps the cursor on its point when the list is
// rebuilt on the rack's on/off input screen (8 rows per page).
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/act/list_builders.h"
#include "Mmi/core/screen_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class ListCursor : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Db_putdefault(dbsy_digi_oi_bdpt_num, IDX_BPINDEX, IDX_ALL);
    edit_state.cur_dim[DK_RK] = 1;
  }
  // Points 1..n of rack 1, listed in their number order by name.
  static void Points(int n) {
    for (int b = 1; b <= n; b++) {
      char name[12];
      std::snprintf(name, sizeof name, "P%02d", b);
      Db_raw_put(dbsy_digi_oi_bdpt_num, 100 + b, b);
      Db_puts("RK01", dbsy_digi_oi_bdpt_tag, IDX_BPINDEX, b);
      Db_puts(name, digi_name, IDX_BPINDEX, b);
    }
  }
  // The address field of list row o (1..8) of the screen.
  static int Address_field(int o) {
    for (int i = 0; i < Num_v_flds(); i++)
      if (edit_state.v_flds[i].o == o && edit_state.v_flds[i].pnum == dbsy_digi_oi_bdpt_num)
        return i;
    return -1;
  }
  static int Row(int r) { return Db_getval(list_mmi_bp, r + 1); }
};

TEST_F(ListCursor, TheCursorFollowsItsPointOrStartsOver) {
  struct Case {
    const char* what;
    int remembered;  // the point under the cursor when the page was left
    int removed;     // a point freed before the rebuild, 0 none
    int cursor_row;  // the row the cursor was on
    int want_row;    // the row the cursor goes to
  } cases[] = {
      {"still under the cursor", 5, 0, 5, 5},
      {"a point above it removed", 5, 2, 5, 4},
      {"the point itself removed", 5, 5, 5, 1},
  };
  for (const Case& c : cases) {
    Db_putdefault(dbsy_digi_oi_bdpt_num, IDX_BPINDEX, IDX_ALL);
    Points(10);
    if (c.removed) Db_raw_put(dbsy_digi_oi_bdpt_num, 65500, c.removed);
    Go(11013);
    ASSERT_EQ(Screen_number(edit_state.current_screen), 11013);
    Db_putval(c.remembered, list_bpindex, 2);  // page 1
    edit_state.current_location = static_cast<uint8_t>(Address_field(c.cursor_row));
    edit_state.pending_location = edit_state.current_location;
    lcd_state.refresh_mode = 4;
    Build_screen();
    EXPECT_EQ(edit_state.pending_location, Address_field(c.want_row)) << c.what;
    EXPECT_EQ(Db_getval(list_bpindex, 2), 0) << c.what;  // taken once
  }
}

TEST_F(ListCursor, LeavingThePageRemembersThePointUnderTheCursor) {
  Points(10);
  Go(11013);
  edit_state.current_location = static_cast<uint8_t>(Address_field(3));
  Save_bdpt_list_cursor();
  EXPECT_EQ(Db_getval(list_bpindex, 2), Row(3));
  EXPECT_EQ(Row(3), 3);
}

}  // namespace
