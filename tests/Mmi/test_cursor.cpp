// Where the cursor goes: along the links past hidden fields, and by position
// where the links leave it on a hidden field; a page with a stop shown always
// gets the cursor on one.
#include "Mmi/core/cursor.h"

#include <cstdio>

#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "tests/Mmi/mmi_env.h"

namespace {

constexpr uint8_t X = 0xFF;
constexpr uint16_t SHOWN = VIF_yes_func, HIDDEN = VIF_no_func;

struct page_fld {
  uint8_t row, col, N;
  uint16_t vif;
  uint8_t left, up, right, down;
};

// A page of its own in place of the shown screen's fields.
class Cursor : public MmiTest {
 protected:
  void Page(std::initializer_list<page_fld> flds) {
    edit_state.dialog_screen = nullptr;
    int i = 0;
    for (const page_fld& p : flds) {
      v_fld& f = edit_state.v_flds[i++];
      f = v_fld{};
      f.row = p.row;
      f.col = p.col;
      f.width = 4;
      f.token = TKN_INT;
      f.N = p.N;
      f.vif = p.vif;
      f.links[0] = p.left;
      f.links[1] = p.up;
      f.links[2] = p.right;
      f.links[3] = p.down;
    }
    edit_state.n_v = i;
  }
};

// Field 0 on row 2; row 4 holds two fields that the conditions hide (1, 2);
// row 6 a shown stop (3) and a label (4); row 8 a shown stop (5).
TEST_F(Cursor, LinksPastHiddenFieldsElsePosition) {
  struct row {
    const char* what;
    uint8_t from_down, hidden_down;  // links: 0's down, 2's down
    uint8_t loop;                    // 1's down
    uint8_t last_down;               // 5's down
    int from, dir, to;
    cursor_way way;
  };
  const row rows[] = {
      {"chain through a hidden field to a stop", 2, 3, X, X, 0, DIR_DOWN, 3, CURSOR_LINK},
      {"chain ends on a hidden field: nearest below", 2, X, X, X, 0, DIR_DOWN, 3, CURSOR_POSITION},
      {"chain ends on a label: nearest below", 2, 4, X, X, 0, DIR_DOWN, 3, CURSOR_POSITION},
      {"a loop of hidden fields: nearest below", 1, 1, 2, X, 0, DIR_DOWN, 3, CURSOR_POSITION},
      {"no link: the cursor stays", X, 3, X, X, 0, DIR_DOWN, -1, CURSOR_NONE},
      {"nothing shown ahead: stays", 2, X, X, 2, 5, DIR_DOWN, -1, CURSOR_NONE},
      {"up past hidden fields by position", 2, X, X, X, 3, DIR_UP, 0, CURSOR_POSITION},
      {"left along its row only", 2, X, X, X, 3, DIR_LEFT, -1, CURSOR_NONE},
  };
  for (const row& r : rows) {
    Page({{2, 1, 1, SHOWN, X, X, X, r.from_down},
          {4, 1, 1, HIDDEN, X, 0, 2, r.loop},
          {4, 20, 1, HIDDEN, 1, 0, X, r.hidden_down},
          {6, 10, 1, SHOWN, 4, 2, 4, 5},
          {6, 1, 0, SHOWN, X, X, 3, X},
          {8, 30, 1, SHOWN, X, 3, X, r.last_down}});
    // Up from 3 passes hidden 2, whose up link ends there in the row that
    // goes up.
    edit_state.v_flds[2].links[DIR_UP] = r.dir == DIR_UP ? X : 0;
    cursor_way way = CURSOR_LINK;
    EXPECT_EQ(Cursor_target(r.from, r.dir, &way), r.to) << r.what;
    EXPECT_EQ(way, r.way) << r.what;
    // The key does what the target says.
    edit_state.current_location = static_cast<uint8_t>(r.from);
    Move_cursor(r.dir);
    EXPECT_EQ(edit_state.current_location, r.to < 0 ? r.from : r.to) << r.what;
  }
}

// The field the cursor starts on after a build: the initial field's chain,
// else the first stop shown; a field kept from before (a list line the next
// page lacks): the nearest stop shown, below first.
TEST_F(Cursor, StartsOnAShownStop) {
  struct row {
    const char* what;
    int n;
    bool initial;
    uint16_t last_vif;  // field 5's condition
    int to;
    bool by_position;  // what the build tells of an initial field's start
  };
  const row rows[] = {
      {"initial field shown", 3, true, SHOWN, 3, false},
      {"hidden initial field, chain to a stop", 1, true, SHOWN, 3, false},
      {"hidden initial field, chain ends: first stop", 2, true, SHOWN, 3, true},
      {"kept field hidden: nearest below", 2, false, SHOWN, 5, false},
      {"kept field hidden, none below: nearest above", 2, false, HIDDEN, 3, false},
  };
  for (const row& r : rows) {
    Page({{2, 1, 0, SHOWN, X, X, X, X},
          {4, 1, 1, HIDDEN, X, X, X, 3},
          {7, 20, 1, HIDDEN, X, X, X, X},
          {6, 10, 1, SHOWN, X, X, X, X},
          {6, 1, 0, SHOWN, X, X, X, X},
          {8, 30, 1, r.last_vif, X, X, X, X}});
    screen_state.start_by_position = 0;  // what a build at an initial field found before
    EXPECT_EQ(Find_first_visible_fld(r.n, r.initial), r.to) << r.what;
    EXPECT_EQ(edit_state.current_location, r.to) << r.what;
    EXPECT_EQ(screen_state.start_by_position, r.by_position) << r.what;
  }
  // A page without a shown stop: field 0 for a chain that ends.
  Page({{2, 1, 0, SHOWN, X, X, X, X}, {4, 1, 1, HIDDEN, X, X, X, X}});
  EXPECT_EQ(Find_first_visible_fld(1, true), 0);
}

// The pages an engineer opens first on a new unit start on a stop down
// their initial field's links, not on one found by position: the air
// handler summary on its count while there is no air handler, the defrost
// schedule on its defrosts a day while none is set, the lighting and rack
// configuration on their first settings.
TEST_F(Cursor, FirstPagesOfANewUnitStartDownTheirLinks) {
  const struct {
    int32_t screen;
    uint16_t pnum;
  } pages[] = {{20002, hvac_num_of_ahu},
               {10218, rfct_defr_num_per_day},
               {30301, lite_num_of_zones},
               {11003, refr_racks_id}};
  for (const auto& p : pages) {
    Go(p.screen);
    ASSERT_EQ(Screen_number(edit_state.current_screen), p.screen);
    char name[16];
    snprintf(name, sizeof name, "%02d-%04d", p.screen / 10000, p.screen % 10000);
    EXPECT_FALSE(screen_state.start_by_position) << name << " starts by position";
    EXPECT_EQ(edit_state.v_flds[edit_state.current_location].pnum, p.pnum)
        << name << " starts on field " << static_cast<int>(edit_state.current_location);
  }
}

}  // namespace
