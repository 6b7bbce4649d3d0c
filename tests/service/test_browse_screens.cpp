// The browse and watch service screens: typing and stepping the number,
// families of parameters and views, the index items by dimension, the list
// pages, and the numbers kept in the settings parameter.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Database/engine/vkinds.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "Mmi/edit/msgbox.h"
#include "flash/flash_files.h"
#include "service/browse_screens.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "slib/db_ready.h"
#include "tests/service/svc_test_env.h"

namespace {

// Drives the browse pair (screens 2 and 3) and the watch pair (4 and 5) with keys and checks the
// numbers, indices, selectable items and drawn rows that result. SetUp opens database access,
// gives both pairs the same number and sets their indices to 1; a test then calls Open, sends keys
// and reads the shared state. Most parameters are found by searching the dictionary for a shape,
// so the tests follow its contents rather than fixed numbers. TearDown restores the access flag.
class Browse_screens : public Svc_test {
 protected:
  void SetUp() override {
    Svc_test::SetUp();
    saved_ready_ = ok_to_access_db;
    ok_to_access_db = 1;
    Init_memory_viewer();
    browse_state.alt_browse_pnum = screen_state.alt_watch_pnum = BROWSE_PNUM_INITIAL;
    for (int k = 0; k < BROWSE_DIM_ENTRIES; ++k)
      browse_state.alt_browse_dim[k] = screen_state.alt_watch_dim[k] = 1;
    browse_state.alt_pgamt = 1;
  }
  void TearDown() override {
    ok_to_access_db = saved_ready_;
    Svc_test::TearDown();
  }
  // Opens screen s showing number n, item 0 current.
  static void Open(int s, int32_t n) {
    (s <= 3 ? browse_state.alt_browse_pnum : screen_state.alt_watch_pnum) = n;
    svc_screens[s].current = 0;
    Svc_goto_screen(s);
    Run_svc_key();
  }
  // Numbers by row of the stored database, which can differ from the first and last entries of the
  // dictionary.
  static int32_t Last_row_number() { return Dbm_number(dbparm.count - 1); }
  static int32_t First_row_number() { return Dbm_number(0); }
  // Two parameters, given by dictionary index, are of one family when the first four characters of
  // their names agree.
  static bool Same4(int32_t a, int32_t b) {
    return strncmp(Db_parm_name(a), Db_parm_name(b), 4) == 0;
  }
  // A parameter with a family of at least two members before and after it.
  static int32_t Mid_family_pidx() {
    // The family may touch neither end of the dictionary, so a caller can read the entry before
    // its first member and the one after its last.
    for (int32_t i = 1; i + 1 < parm_count; ++i)
      if (Same4(i - 1, i) && Same4(i, i + 1) && i > 2 && !Same4(0, i) && !Same4(parm_count - 1, i))
        return i;
    return -1;
  }
  static std::string Kind_list(int screen) {
    std::string s;
    // One digit per item, item 0 leftmost; a 2 marks an item the keys can select.
    for (int i = 0; i < svc_screens[screen].count; ++i)
      s += static_cast<char>('0' + svc_screens[screen].items[i].kind);
    return s;
  }

 private:
  uint8_t saved_ready_ = 0;
};

TEST_F(Browse_screens, TypedNumberShowsAloneUntilTheFourthDigitThenTheLastFourCount) {
  Open(2, BROWSE_PNUM_INITIAL);
  Text_keys("1");
  // The typed number is right-aligned in columns 13 to 16: 16 blanks, the digit and 23 blanks make
  // the 40 columns.
  EXPECT_EQ(Row(0), std::string(16, ' ') + "1" + std::string(23, ' '));
  Text_keys("00");
  EXPECT_EQ(Row(0).substr(13, 4), " 100");
  EXPECT_EQ(Row(1), std::string(40, ' '));
  EXPECT_EQ(Kind_list(2), "20000000000");  // only the number item while typing
  Text_keys("0");
  // The fourth digit completes 1000, which is taken at once without Enter.
  EXPECT_EQ(browse_state.alt_browse_pnum, parm_addr);
  EXPECT_NE(Row(4).find("parm_addr"), std::string::npos);
  Text_keys("2");
  // A fifth digit pushes the first one out: 1000 and then 2 leaves 0002.
  EXPECT_EQ(browse_state.alt_browse_pnum, 2);
  EXPECT_EQ(Row(0).substr(13, 4), "0002");
  // A number that is taken is also written to element 1 of the settings parameter; the watch
  // number goes to element 4.
  EXPECT_EQ(Db_getval(syst_backdoor_settings, 1), 2);
}

TEST_F(Browse_screens, NumbersNeitherViewsNorStoredBecomeTheFirstParameter) {
  const struct {
    int32_t n;
    // A refused number is replaced by 4941 on the screen but stored as 0. 4941 itself is stored as
    // 0 as well, so 0 in the settings stands for the first parameter.
    int32_t kept, stored;
  } cases[] = {{0, 4941, 0},
               {1, 1, 1},
               {21, 21, 21},
               {22, 4941, 0},
               {999, 4941, 0},
               {5, 5, 5},
               {PNUM_LAST + 1, 4941, 0},
               {4941, 4941, 0},
               {parm_addr, parm_addr, parm_addr},
               {syst_backdoor_settings, syst_backdoor_settings, syst_backdoor_settings}};
  for (const auto& c : cases) {
    Set_browse_param(c.n);
    EXPECT_EQ(browse_state.alt_browse_pnum, c.kept) << c.n;
    EXPECT_EQ(Db_getval(syst_backdoor_settings, 1), c.stored) << c.n;
    Set_watch_param(c.n);
    EXPECT_EQ(screen_state.alt_watch_pnum, c.kept) << c.n;
    EXPECT_EQ(Db_getval(syst_backdoor_settings, 4), c.stored) << c.n;
  }
  // A typed number that is no such number is not taken; Enter does nothing.
  Open(2, 5);
  Text_keys("0022");
  EXPECT_EQ(browse_state.alt_browse_pnum, 5);
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 2);
  EXPECT_EQ(Row(0).substr(0, 17), "Browse param 0022");
  Keys({KEY_RIGHT});  // steps from the typed number and clears it
  // The step starts at the pending 22, not at the 5 still in force; 22 is just past the last view,
  // so the next number up is the first stored parameter.
  EXPECT_EQ(browse_state.alt_browse_pnum, First_row_number());
}

TEST_F(Browse_screens, StepsWrapBetweenTheViewsAndTheStoredParameters) {
  // With fewer rows the first and last stored numbers could coincide or be neighbours, and a wrap
  // would look like a plain step.
  ASSERT_GT(dbparm.count, 2);
  // Screens 2 and 4 go round one ring, the views 1 to 21 followed by the stored parameters. The
  // list pages 3 and 5 go round the stored parameters only.
  const struct {
    int screen;
    int32_t from;
    int key;
    int32_t to;
  } cases[] = {
      {2, 1, KEY_LEFT, Last_row_number()},
      {2, Last_row_number(), KEY_RIGHT, 1},
      {2, 21, KEY_RIGHT, First_row_number()},
      {2, First_row_number(), KEY_LEFT, 21},
      {2, 5, KEY_RCLICK_SHIFT, 4},
      {2, 5, KEY_RCLICK_CUR, 6},
      {3, Last_row_number(), KEY_RIGHT, First_row_number()},
      {3, First_row_number(), KEY_LEFT, Last_row_number()},
      {3, First_row_number(), KEY_UP, Last_row_number()},
      {3, Last_row_number(), KEY_DOWN, First_row_number()},
      {2, 17, KEY_PGDN, 20},
      {2, 19, KEY_PGUP, 16},
      {2, 20, KEY_PGUP, 19},
      {4, 17, KEY_PGDN, 20},
      {5, Last_row_number(), KEY_RIGHT, First_row_number()},
  };
  for (const auto& c : cases) {
    Open(c.screen, c.from);
    Keys({c.key});
    EXPECT_EQ(c.screen <= 3 ? browse_state.alt_browse_pnum : screen_state.alt_watch_pnum, c.to)
        << c.screen << " " << c.from << " key " << c.key;
  }
  // Views 17 to 19 are entries 16 to 18 and form one family by their headers, which is why PgDn
  // from 17 gives 20 and PgUp from 19 gives 16.
  EXPECT_EQ(strncmp(diag_views[16].header, diag_views[18].header, 4), 0);
}

TEST_F(Browse_screens, PageKeysStepByFamily) {
  const int32_t mid = Mid_family_pidx();
  ASSERT_GE(mid, 0);
  // Walks out to both ends of the family. The downward loop needs no check for index 0, because
  // Mid_family_pidx returns no family that reaches it.
  int32_t first = mid, last = mid;
  while (Same4(first - 1, mid)) --first;
  while (last + 1 < parm_count && Same4(last + 1, mid)) ++last;
  // The family before may begin at index 0, so this walk is bounded. With families at 2 to 4 and 5
  // to 9, PgUp from the second goes to 4 on screen 2 but to 2 on the list page, and PgDn goes to
  // 10 on both.
  int32_t before_first = first - 1;
  while (before_first > 0 && Same4(before_first - 1, first - 1)) --before_first;
  const int32_t n = parm_defs[mid].pnum;
  ASSERT_GE(Db_image_find(n), 0);

  Open(2, n);
  Keys({KEY_PGDN});
  EXPECT_EQ(browse_state.alt_browse_pnum, parm_defs[last + 1].pnum);
  Open(2, n);
  Keys({KEY_PGUP});  // the last parameter of the family before
  EXPECT_EQ(browse_state.alt_browse_pnum, parm_defs[first - 1].pnum);
  Open(3, n);
  Keys({KEY_PGUP});  // the first one of it on the list page
  EXPECT_EQ(browse_state.alt_browse_pnum, parm_defs[before_first].pnum);
  Open(3, n);
  Keys({KEY_PGDN});
  EXPECT_EQ(browse_state.alt_browse_pnum, parm_defs[last + 1].pnum);

  // Before the first family: the browse screen goes to the views, the list
  // page to the last family of the dictionary.
  Open(2, parm_defs[0].pnum);
  Keys({KEY_PGUP});
  EXPECT_EQ(browse_state.alt_browse_pnum, browse_state.mem_par_len);
  // The last family does reach the end of the dictionary, so its start is sought backwards from
  // the last entry.
  int32_t last_family = parm_count - 1;
  while (Same4(last_family - 1, parm_count - 1)) --last_family;
  Open(3, parm_defs[0].pnum);
  Keys({KEY_PGUP});
  EXPECT_EQ(browse_state.alt_browse_pnum, parm_defs[last_family].pnum);
  // From the last family PgDn closes the ring on screen 2 and lands on view 1.
  Open(2, parm_defs[last_family].pnum);
  Keys({KEY_PGDN});
  EXPECT_EQ(browse_state.alt_browse_pnum, 1);
}

TEST_F(Browse_screens, EnterOpensTheListPageOfTheNumberAndComesBack) {
  Open(2, parm_addr);
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 3);
  EXPECT_EQ(Row(0).substr(0, 4), "List");
  EXPECT_NE(Row(0).find("1000"), std::string::npos);
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 2);
  Open(4, 7);
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 5);
  Keys({KEY_ENTER});
  EXPECT_EQ(svc_state.alts, 4);
  EXPECT_EQ(screen_state.alt_watch_pnum, 7);
  // Browsing and watching keep separate numbers, so the trip through 4 and 5 has left this one
  // alone.
  EXPECT_EQ(browse_state.alt_browse_pnum, parm_addr);
}

// A parameter of one or two dimensions, the first of the bound: items 1 and
// 2 edit that one.
int32_t One_dim(int bound, int ndims = 0) {
  for (int i = 0; i < parm_count; i++) {
    const parm_def& d = parm_defs[i];
    // With ndims 0 a parameter of one or two dimensions will do; otherwise the count must match.
    // Structures are passed over because their bytes act as a further dimension. The result is 0
    // when nothing fits, which callers check.
    const bool dims_fit = ndims ? d.ndims == ndims : d.ndims == 1 || d.ndims == 2;
    if (dims_fit && dim_defs[d.dims[0]].bound == bound && d.dtype != DT_STRUCT &&
        Db_image_find(d.pnum) >= 0)
      return d.pnum;
  }
  return 0;
}

TEST_F(Browse_screens, IndexItemsEditTheDimensionTheyStandFor) {
  const int32_t six = One_dim(6, 1);
  ASSERT_NE(six, 0);
  Open(2, six);
  EXPECT_EQ(Kind_list(2), "20200000000");  // only the row item is selectable
  const int kind = parm_defs[Db_pidx(six)].dims[0];
  // All three items resolve to the single dimension, although only item 2 can be selected.
  for (int item = 1; item <= 3; ++item) {
    int k;
    int32_t b;
    Browse_item_dim(six, item, &k, &b);
    EXPECT_EQ(k, kind) << item;
    EXPECT_EQ(b, 6) << item;
  }
  // Down passes item 1, which does not apply here, and stops at item 2.
  Keys({KEY_DOWN});
  EXPECT_EQ(svc_state.altf, 2);
  Keys({KEY_RIGHT, KEY_RIGHT});
  EXPECT_EQ(browse_state.alt_browse_dim[kind], 3);
  Keys({KEY_PGDN});  // the page holds all six: to the bound
  EXPECT_EQ(browse_state.alt_browse_dim[kind], 6);
  Keys({KEY_RIGHT});
  EXPECT_EQ(browse_state.alt_browse_dim[kind], 6);
  Text_keys("4");
  EXPECT_EQ(browse_state.alt_browse_dim[kind], 4);
  Text_keys("9");  // beyond the bound: kept as typed, not taken
  EXPECT_EQ(browse_state.alt_browse_dim[kind], 4);
  // The step counts from the last index taken, 4, and not from the refused 9, and it drops the
  // pending entry.
  Keys({KEY_LEFT});
  EXPECT_EQ(browse_state.alt_browse_dim[kind], 3);
  EXPECT_EQ(svc_state.alt_val, 0);
  Keys({KEY_DOWN});  // on to item 0 past the items that do not apply
  EXPECT_EQ(svc_state.altf, 0);
}

// A stored parameter and an index item of it that edits a dimension of the
// bound.
struct item_of {
  int32_t number = 0;
  int item = 0, kind = 0;
};
item_of Item_with_bound(int bound) {
  for (int i = 0; i < parm_count; i++) {
    if (parm_defs[i].dtype == DT_STRUCT || Db_image_find(parm_defs[i].pnum) < 0) continue;
    for (int item = 1; item <= 3; ++item) {
      int k;
      int32_t b;
      // Asks for the bound an item edits rather than reading the dictionary's dimensions, so a
      // match in any dimension counts and the item to select is known with it.
      Browse_item_dim(parm_defs[i].pnum, item, &k, &b);
      if (b == bound) return {parm_defs[i].pnum, item, k};
    }
  }
  // Number 0 tells the caller that no parameter has such an item.
  return {};
}

TEST_F(Browse_screens, AStructuresBytesAreItsLastDimension) {
  int32_t n = 0;
  for (int i = 0; i < parm_count && !n; i++) {
    const parm_def& d = parm_defs[i];
    if (d.dtype == DT_STRUCT && d.vkind == VK_ARRAY && d.ndims == 1 && Db_image_find(d.pnum) >= 0)
      n = d.pnum;
  }
  ASSERT_NE(n, 0);
  const parm_def& d = parm_defs[Db_pidx(n)];
  int32_t bounds[3];
  Browse_slot_bounds(n, bounds);
  // Slots fill from the right: the array index takes slot 1, the byte index slot 2, and slot 0
  // stays 0 as unused.
  EXPECT_EQ(bounds[0], 0);
  EXPECT_EQ(bounds[1], dim_defs[d.dims[0]].bound);
  EXPECT_EQ(bounds[2], d.esize);
  const struct {
    int item, kind;
    int32_t bound;
  } items[] = {{1, d.dims[0], dim_defs[d.dims[0]].bound},
               {2, d.dims[0], dim_defs[d.dims[0]].bound},
               {3, 0, d.esize}};
  for (const auto& c : items) {
    int k;
    int32_t b;
    Browse_item_dim(n, c.item, &k, &b);
    EXPECT_EQ(k, c.kind) << c.item;
    EXPECT_EQ(b, c.bound) << c.item;
  }
  Open(2, n);
  Keys({KEY_UP});  // from item 0 up past the items that do not apply
  ASSERT_EQ(svc_state.altf, 3);
  // The index starts at 1, so esize - 1 steps reach the end and the last three must change
  // nothing.
  for (int i = 0; i < d.esize + 2; ++i) Keys({KEY_RIGHT});
  EXPECT_EQ(browse_state.alt_browse_dim[0], d.esize);  // the byte index stops at the element size
}

TEST_F(Browse_screens, PageStepsStopAtTheEndsAndDigitsKeepTheBoundsWidth) {
  // Inside the range a page step is exact, 20 - 5 = 15. Past an end it stops there: 3 - 5 gives 1,
  // 6 + 5 gives 8 for a bound of 8, and 38 + 5 gives 40.
  const struct {
    int bound;
    int32_t index, pgamt;
    int key;
    int32_t expect;
  } steps[] = {
      {6, 3, 5, KEY_PGUP, 1},  {8, 6, 5, KEY_PGDN, 8}, {40, 20, 5, KEY_PGUP, 15},
      {40, 5, 5, KEY_PGUP, 1}, {8, 1, 1, KEY_LEFT, 1}, {40, 38, 5, KEY_PGDN, 40},
  };
  for (const auto& s : steps) {
    const item_of it = Item_with_bound(s.bound);
    ASSERT_NE(it.number, 0) << s.bound;
    Open(2, it.number);
    const int kind = it.kind;
    browse_state.alt_browse_dim[kind] = s.index;
    svc_state.altf = svc_screens[2].current = static_cast<uint8_t>(it.item);
    // Set after Open, and the key is handed straight to Browse_key, so that it meets the table's
    // page amount and not one left by drawing the screen.
    browse_state.alt_pgamt = s.pgamt;
    edit_state.key_pressed = static_cast<uint8_t>(s.key);
    Browse_key();
    EXPECT_EQ(browse_state.alt_browse_dim[kind], s.expect) << s.bound << " " << s.index;
  }
  const item_of forty = Item_with_bound(40);
  Open(2, forty.number);
  const int kind = forty.kind;
  svc_state.altf = svc_screens[2].current = static_cast<uint8_t>(forty.item);
  // A bound of 40 keeps two digits: 1, 12, then 25 from 125. The entries 59 and 91 are beyond the
  // bound, so the index stays 25, but the digits are kept and the final 3 turns 91 into 13.
  const struct {
    char key;
    int32_t index;
  } typed[] = {{'1', 1}, {'2', 12}, {'5', 25}, {'9', 25}, {'1', 25}, {'3', 13}};
  for (const auto& t : typed) {
    Svc_key(t.key);
    EXPECT_EQ(browse_state.alt_browse_dim[kind], t.index) << t.key;
  }
  Svc_key('+');  // a pending entry is cleared first
  EXPECT_EQ(svc_state.alt_val, 0);
}

TEST_F(Browse_screens, TheWatchPairKeepsItsOwnNumberAndIndices) {
  const int32_t eight = One_dim(8);
  ASSERT_NE(eight, 0);
  const int kind = parm_defs[Db_pidx(eight)].dims[0];
  Open(4, eight);
  EXPECT_EQ(Row(0).substr(0, 5), "Watch");
  Keys({KEY_DOWN, KEY_RIGHT});
  // Only the watch index moved; the browse index of the same dimension is still the 1 from SetUp.
  EXPECT_EQ(screen_state.alt_watch_dim[kind], 2);
  EXPECT_EQ(browse_state.alt_browse_dim[kind], 1);
  EXPECT_EQ(browse_state.alt_browse_pnum, BROWSE_PNUM_INITIAL);
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_LEFT});  // item 0: to the view before
  EXPECT_EQ(browse_state.alt_browse_pnum, BROWSE_PNUM_INITIAL);
  EXPECT_NE(screen_state.alt_watch_pnum, eight);
}

TEST_F(Browse_screens, TheMemoryViewerOpensItsItemsAndUnderlinesTheEditedDigit) {
  Open(2, 1);
  // Items 4 to 9 become selectable in this view. Item 10 does not, so the first Up from item 0
  // arrives at 9.
  EXPECT_EQ(Kind_list(2).substr(4, 6), "222222");
  Keys({KEY_UP, KEY_UP, KEY_UP});  // items 9, 8, 7
  ASSERT_EQ(svc_state.altf, 7);
  Keys({KEY_PM, KEY_RIGHT});  // the line editor, one place on
  ASSERT_TRUE(svc_state.alt_ed);
  const svc_item& it = svc_screens[2].items[7];
  // The edited digit is found at the item's column plus the editor's position, and is recognised
  // by its attribute.
  EXPECT_EQ(Attr(it.col + svc_state.alt_loc, it.row), 10);
  Keys({KEY_GOTO});
  EXPECT_FALSE(svc_state.alt_ed);
}

TEST_F(Browse_screens, TheDirectoryViewDeletesOnlyForLevelZeroAfterYes) {
  char saved_path[DB_PATH_SIZE];
  snprintf(saved_path, sizeof saved_path, "%s", szDbPath);
  // The view works on folders below this global path, so it is pointed at the test's own directory
  // and put back at the end.
  snprintf(szDbPath, DB_PATH_SIZE, "%s/", dir.c_str());
  const std::string html = dir + "/html/";
  mkdir(html.c_str(), 0700);
  for (const char* f : {"a.htm", "b.htm", "c.htm"}) std::ofstream(html + f) << f;
  auto exists = [&](const char* f) { return access((html + f).c_str(), F_OK) == 0; };
  browse_state.alt_browse_dim[BK_FMASK] = 4;  // web files: the html folder
  browse_state.alt_browse_dim[BK_FILE] = 1;
  browse_state.alt_browse_dim[BK_ACT] = 2;  // "Del 1st file"
  Open(2, 3);
  // Db_putval takes the value first: this sets element 1 of the level to 1.
  Db_putval(1, syst_auth_level, 1);
  Keys({132});  // F8 at level 1: no question, nothing goes
  EXPECT_FALSE(Box_waits_for_answer());
  EXPECT_TRUE(exists("a.htm"));
  Db_putval(0, syst_auth_level, 1);
  Keys({132});
  ASSERT_TRUE(Box_waits_for_answer());
  // Enter must leave the question open; the 2 then closes it with nothing deleted.
  Keys({KEY_ENTER, '2'});  // only 1 and 2 answer; 2 is no
  EXPECT_FALSE(Box_waits_for_answer());
  EXPECT_TRUE(exists("a.htm"));
  Keys({132, '1'});
  EXPECT_FALSE(exists("a.htm"));
  EXPECT_TRUE(exists("b.htm"));
  EXPECT_TRUE(exists("c.htm"));
  std::string page;
  for (int r = 0; r < 24; ++r) page += Row(r) + "\n";
  // The page was redrawn after the deletion and already counts the two files left.
  EXPECT_NE(page.find("1..2 of 2 files"), std::string::npos) << page;
  Run_svc_key();  // a later drawing deletes nothing
  EXPECT_TRUE(exists("b.htm"));
  // The files left are b.htm and c.htm, so starting from file 2 removes c.htm alone.
  browse_state.alt_browse_dim[BK_ACT] = 3;  // "Del 1st to end" from the second file on
  browse_state.alt_browse_dim[BK_FILE] = 2;
  Keys({132, '1'});
  EXPECT_TRUE(exists("b.htm"));
  EXPECT_FALSE(exists("c.htm"));
  browse_state.alt_browse_dim[BK_ACT] = 1;  // "Directory" never asks
  Keys({132});
  EXPECT_FALSE(Box_waits_for_answer());
  snprintf(szDbPath, DB_PATH_SIZE, "%s", saved_path);
}

}  // namespace
