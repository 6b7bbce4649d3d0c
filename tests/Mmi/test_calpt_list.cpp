// The calculated-point list's enter function: the points in use in
// ascending order, the page check of fourteen rows a page and the mode it
// opens in.
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Fills the units of the 96 calculated points, runs the list screen's enter function and reads
// back the list, the paging state and the edit lock. In_use or On_stack prepares the case and
// Enter runs it for a given page.
class CalptList : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.current_screen = Get_screen_rec(Screen_moi(110501));
    screen_state.scr_depth = 0;
  }
  void TearDown() override {
    edit_state.current_screen = nullptr;
    screen_state.scr_depth = 0;
  }
  // Points 1..n in use, every other one from point 2 on.
  static void In_use(int n) {
    // A point with units 0 is not in use. All 96 are cleared first so that a shorter case does not
    // inherit points; n may go up to 48, which ends at point 96.
    for (int p = 1; p <= 96; p++) Db_raw_put(cal_formula_units, 0, p);
    for (int i = 0; i < n; i++) Db_raw_put(cal_formula_units, 2, 2 + 2 * i);
  }
  void Enter(int32_t page) {
    screen_state.page_num = page;
    screen_state.page_offset = 0;
    // Starts from a nonzero value, so a zero afterwards proves that the enter function cleared it
    // on the last page.
    edit_state.scr_hdr.next_page = 77;
    Call_enter_func(ENF_Init_calpt_main);
  }
  static void On_stack(std::initializer_list<int32_t> screens) {
    screen_state.scr_depth = 0;
    for (int32_t s : screens)
      screen_state.scr_stack[screen_state.scr_depth++].screen =
          static_cast<uint16_t>(Screen_moi(s));
  }
};

TEST_F(CalptList, ListsThePointsInUseInAscendingOrder) {
  In_use(3);
  Enter(1);
  // Entry 1 holds the count and the points start at entry 2.
  EXPECT_EQ(Db_getval(list_mmi_bp, 1), 3);
  EXPECT_EQ(Db_getval(list_mmi_bp, 2), 2);
  EXPECT_EQ(Db_getval(list_mmi_bp, 3), 4);
  EXPECT_EQ(Db_getval(list_mmi_bp, 4), 6);
  EXPECT_EQ(screen_state.lists.bdpt_list_len, 3);
  EXPECT_EQ(screen_state.flds_per_page, 14);
}

TEST_F(CalptList, PageDownEndsOnTheListsLastPage) {
  // With 29 points page 2 ends at the 28th, so one more page follows; 14 points just fill page 1.
  struct {
    int points;
    int32_t page;
    bool further;
  } cases[] = {{0, 1, false}, {14, 1, false}, {15, 1, true}, {15, 2, false}, {29, 2, true}};
  for (const auto& c : cases) {
    In_use(c.points);
    Enter(c.page);
    EXPECT_EQ(edit_state.scr_hdr.next_page != 0, c.further) << c.points << " page " << c.page;
  }
}

TEST_F(CalptList, ReadOnlyOnlyFromTheStatusMenu) {
  struct {
    std::initializer_list<int32_t> stack;
    bool read_only;
  } cases[] = {{{}, false}, {{110201}, true}, {{110101}, false}, {{110201, 110101}, false}};
  // The last screen pushed is the one that counts: 110201 beneath 110101 leaves the list editable.
  for (const auto& c : cases) {
    On_stack(c.stack);
    edit_state.edit_denied_phrase = 0;
    Enter(1);
    EXPECT_EQ(edit_state.edit_denied_phrase != 0, c.read_only) << c.stack.size();
  }
}

}  // namespace
