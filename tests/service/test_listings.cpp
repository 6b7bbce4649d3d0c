// The parameter and screen table listings and their console commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "Mmi/objects/moi.h"
#include "service/listings.h"
#include "tests/service/view_test_env.h"
#include "win/browse_state.h"

namespace {

// Checks the text of the parameter and screen listings line by line, both from the console
// commands and from the functions that fill a list page. Expected rows are built from the
// dictionary and the screen records, so they follow those tables. The starting row of a console
// listing comes from the shared browser state, which the tests set before they run the command.
class Listings : public View_test {};

TEST_F(Listings, TableLineByNameOrByStoredBounds) {
  const int32_t row = Db_image_find(info_pool_buffers);
  ASSERT_GE(row, 0);
  const int32_t pidx = Db_pidx(info_pool_buffers);
  char t[96];
  Db_table_line(t, sizeof t, pidx, row);
  EXPECT_STREQ(t, " POOL (5) POOLI (4)");
  // A stored layout that differs: its stored bounds.
  const uint8_t es = dbparm.esize[row];
  const int32_t d[3] = {Dbm_dim(row, 0), Dbm_dim(row, 1), Dbm_dim(row, 2)};
  // One more than the real element size makes the stored layout disagree with the dictionary, so
  // the line shows stored bounds instead of dimension names.
  dbparm.esize[row] = static_cast<uint8_t>(es + 1);
  const struct {
    int32_t b1, b2, b3;
    const char* text;
  } cases[] = {{7, 1, 1, " 7"}, {7, 3, 1, " 7 3"}, {7, 1, 2, " 7 1 2"}, {1, 1, 1, "(none)"}};
  // Trailing bounds of 1 are dropped, but a 1 before a larger bound stays: 7,3,1 gives " 7 3",
  // while 7,1,2 gives " 7 1 2".
  for (const auto& c : cases) {
    Dbm_set_dim(row, 0, c.b1);
    Dbm_set_dim(row, 1, c.b2);
    Dbm_set_dim(row, 2, c.b3);
    Db_table_line(t, sizeof t, pidx, row);
    EXPECT_STREQ(t, c.text);
  }
  // The size and bounds belong to the shared image; the short-buffer check below also needs the
  // matching layout back.
  dbparm.esize[row] = es;
  for (int k = 0; k < 3; ++k) Dbm_set_dim(row, k, d[k]);
  // A scalar: (none); a short buffer stays terminated.
  Db_table_line(t, 6, pidx, row);
  // Six bytes hold five characters and the terminating zero, so the text is cut after POOL.
  EXPECT_STREQ(t, " POOL");
}

TEST_F(Listings, ListparamFromTheBrowserNumberWrapsToTheFirst) {
  // Starting at the last parameter but one, the three rows checked below are the last two
  // parameters and then, by the modulo, the first.
  browse_state.alt_browse_pnum = parm_defs[parm_count - 2].pnum;
  const auto l = Lines(Run("LISTPARAM"));
  ASSERT_GT(l.size(), 5u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1].substr(0, 24), "VELKOR Database Table - ");
  char want[64];
  for (int k = 0; k < 3; ++k) {
    const parm_def& d = parm_defs[(parm_count - 2 + k) % parm_count];
    snprintf(want, sizeof want, "%04d %-30.30s", d.pnum, Db_parm_name(Db_pidx(d.pnum)));
    EXPECT_EQ(l[2 + k].substr(0, 35), want) << k;
  }
  // Title, every row once, the closing line break.
  EXPECT_EQ(l.size(), static_cast<size_t>(2 + dbparm.count + 2));
}

TEST_F(Listings, ListPageOfOneParameter) {
  int32_t ctx[BROWSE_DIM_ENTRIES];
  // With every index at 1, the value line of the page starts with [1,1].
  for (int32_t& x : ctx) x = 1;
  std::vector<char> buf(4026);
  Print_db_table(buf.data(), ctx, info_pool_buffers, 24, buf.size());
  const auto l = Lines(buf.data());
  ASSERT_EQ(l.size(), 25u);
  EXPECT_EQ(l[0].substr(0, 21), "List     INT \aH4941\a ");
  EXPECT_EQ(l[1], "Dims:  POOL (5) POOLI (4)");
  EXPECT_EQ(l[2].substr(0, 6), "[1,1]=");
  EXPECT_EQ(l[3], std::string(40, '_'));
  EXPECT_EQ(l[4].substr(0, 5), "4941 ");
}

TEST_F(Listings, ListscreenFromTheBrowserScreen) {
  browse_state.alt_browse_snum = 1;
  const auto l = Lines(Run("LISTSCREEN"));
  ASSERT_GT(l.size(), 3u);
  EXPECT_EQ(l[1].substr(0, 17), "VELKOR Screens - ");
  const screen_rec* s = Get_screen_rec(FIRST_SCN);
  char want[64];
  snprintf(want, sizeof want, "%02d-%04d %-25.25s R%1d ", s->nn, s->nnnn, s->title, s->u);
  EXPECT_EQ(l[2].substr(0, strlen(want)), want);
  // One row for each screen from FIRST_SCN up to, but not including, FIRST_LIS, plus the same four
  // extra lines as LISTPARAM.
  EXPECT_EQ(l.size(), static_cast<size_t>(2 + FIRST_LIS - FIRST_SCN + 2));
  // The list page names the screen and its functions.
  std::vector<char> buf(4026);
  List_screens(buf.data(), 0, 1, 24, buf.size());
  const auto p = Lines(buf.data());
  ASSERT_GE(p.size(), 5u);
  EXPECT_EQ(p[0].substr(0, 11), "\aH00-0001\a ");
  EXPECT_EQ(p[1].substr(0, 4), "En: ");
  EXPECT_EQ(p[2].substr(0, 4), "Ex: ");
  // No such screen: only the title on the list page.
  List_screens(buf.data(), 0, 999999, 24, buf.size());
  // The title splits the number into its last four digits and the rest, so 999999 shows as
  // 99-9999, just as 1 shows as 00-0001.
  EXPECT_STREQ(buf.data(), "\aH99-9999\a");
}

}  // namespace
