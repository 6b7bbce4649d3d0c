// The generic-device pages: grid pages and their rows, the parameter lists
// of the value and status pages with their reads, the rooftop units' lists,
// the network-node grids and the detail grid's start row.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/core/page_bar.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/grid.h"
#include "Mmi/shared/gn_grid_pages.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "slib/msgbuf.h"
#include "tests/Mmi/gn_env.h"
#include "tests/test_dir.h"

// The tests describe a device in slot SLOT, run a page's init function and read back what it left
// behind: the parameter list, the grid state or the list arguments in the database. Where a page
// polls the device, the captured read messages are decoded and compared too. Much depends on
// globals that the fixture sets first, above all the refresh mode, which decides whether an init
// counts as a new screen and reads at once. Stored lists carry their count in the same item as the
// rows or in a separate one, so the expected positions differ from page to page.
void Init_generic_rd_param_list(int);
void Init_gn_stat_list(int);
void Init_munter_hvac_list(int);
void Init_munter_hvac_setting_list(int);
void Init_lennox_hvac_list(int);
void Init_carrier_hvac_list(int);
void Init_carrier_hvac_list_p3(int);
void Init_lennox_econ_setting_list(int);
void Init_PI_devices_Grid(int);
void Init_GN_Grid(int);
void Init_evap_detail_grid(int);
void Init_generic_hvac_list(int);
void Init_Rivo_Grid(int);
void Init_rw_config(int);

namespace {

std::vector<std::vector<uint8_t>>& sent = gn_sent;

// The fixture puts NODE behind the case 1, 2, 1 that the current dimensions select, so a page
// reaches the same device through the case address or through the node itself.
class GnPages : public GnTest {
 protected:
  device_desc_slot& d = device_slots[SLOT];
  void SetUp() override {
    GnTest::SetUp();
    Capture_node_messages();
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
    edit_state.cur_dim[DK_CA] = 1;
    edit_state.cur_dim[DK_OCTL] = NODE;
    edit_state.cur_dim[DK_DFILE] = SLOT + 1;
    Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
    screen_state.lists.group_selection = 0;
    screen_state.multi_evap_func = 0;
    edit_state.view_rivo_rw = 0;
    // Mode 5 marks a new screen, so an init function sends its first read right away.
    lcd_state.refresh_mode = 5;
    On(10281);
  }
  // The message hook and the refresh mode are global, so they go back to their neutral values
  // before the base class cleans up.
  void TearDown() override {
    node_msg_capture = nullptr;
    Gn_reset();
    node_reply_state.mmi_node_request = {};
    lcd_state.refresh_mode = 5;
    GnTest::TearDown();
  }
  // Parameter numbers start at 1 and the description arrays at 0. Access 'R' puts a parameter in
  // the read view and 'W' in the write view.
  void Param(int p, char access, int group, bool hidden = false) {
    d.param_access[p - 1] = access;
    d.param_group[p - 1] = static_cast<uint8_t>(group);
    d.param_hidden[p - 1] = hidden ? 1 : 0;
  }
  static int Listed(int i) { return Db_getval(octl_generic_param_list, i); }
  static int Listed_count() { return Db_getval(octl_generic_num_param_list, 1); }
  // The parameter numbers of a captured read body.
  static std::vector<int> Read_of(const std::vector<uint8_t>& b) {
    // Byte 0 is the command and byte 1 the number of parameters; the numbers follow as two bytes
    // each, high byte first. The bytes 1, 44 therefore give 1 * 256 + 44 = 300.
    std::vector<int> p;
    for (size_t i = 2; i + 1 < b.size(); i += 2) p.push_back(b[i] << 8 | b[i + 1]);
    return p;
  }
};

// ---- grid pages ------------------------------------------------------------------

TEST_F(GnPages, AGroupCountOfZeroMeansSixteenGroups) {
  d.group_count = 0;
  EXPECT_EQ(Count_grid_groups(SLOT, 1), 16);
  // Index 3 is group 4. With it hidden, the fourth visible group is 5, and only 15 positions are
  // left, so 0 and 16 both return 0. The main page is counted on top: 15 + 1 = 16 pages.
  d.group_flags[3] = 1;
  EXPECT_EQ(Count_grid_groups(SLOT, 1), 15);
  EXPECT_EQ(Nth_grid_group(SLOT, 4, 1), 5);
  EXPECT_EQ(Nth_grid_group(SLOT, 0, 1), 0);
  EXPECT_EQ(Nth_grid_group(SLOT, 16, 1), 0);
  EXPECT_EQ(Num_node_grid_pages(), 16);
}

TEST_F(GnPages, PageZeroIsTheMainPageAndAPageSelectsItsGroup) {
  d.group_count = 4;
  d.group_flags[1] = 1;  // group 2 hidden
  // A group left over from an earlier page must not survive the main page, which sets the
  // selection to 0. Page 2 then takes the second visible group: of 1, 3 and 4 that is group 3.
  screen_state.lists.group_selection = 3;
  EXPECT_EQ(Select_grid_page(0), 0);
  EXPECT_EQ(screen_state.lists.group_selection, 0);
  EXPECT_EQ(Select_grid_page(2), 3);
  EXPECT_EQ(screen_state.lists.group_selection, 3);
}

TEST_F(GnPages, ASpecialFunctionViewHasOnePage) {
  d.group_count = 6;
  Db_raw_put(octl_generic_category, 1, SLOT + 1, 2);  // multi-section
  // Six groups and the main page make 7. Within a special function the count drops to 1.
  EXPECT_EQ(Num_node_grid_pages(), 7);
  screen_state.multi_evap_func = 1;
  EXPECT_EQ(Num_node_grid_pages(), 1);
  // Bit 64 hides group 1 in this function only, so page 1 moves on to the next group, 2.
  d.group_flags[0] = 64;  // group 1 hidden in special function 1
  EXPECT_EQ(Select_grid_page(1), 2);
}

TEST_F(GnPages, GroupSixteenShowsOnEveryGroupPageNotOnTheMainPage) {
  Param(1, 'R', 16);
  Param(2, 'R', 2);
  Param(3, 'R', 3);
  Param(4, 'R', 2, true);
  Param(5, 'W', 2);
  d.summary_msr_count = 2;
  d.summary_msr[0] = 2;
  d.summary_msr[1] = 3;
  // In the read view group 2 shows parameters 1 and 2, and group 3 shows 1 and 3; the hidden 4 and
  // the writable 5 don't count. The main page counts its two summary entries. In the write view
  // parameter 5 is the one row, on the main page as well.
  struct Case {
    int group, view, rows;
  } cases[] = {{2, 0, 2}, {3, 0, 2}, {0, 0, 2}, {2, 1, 1}, {0, 1, 1}};
  for (const Case& c : cases) {
    screen_state.lists.group_selection = static_cast<uint8_t>(c.group);
    edit_state.view_rivo_rw = static_cast<uint8_t>(c.view);
    EXPECT_EQ(Count_grid_rows(rfgn_addr), c.rows) << c.group << " view " << c.view;
  }
  // A group 16 parameter does count on the main page when the summary list names it, so the total
  // stays 2.
  d.summary_msr[1] = 1;  // the main page lists parameter 1 of group 16
  screen_state.lists.group_selection = 0;
  edit_state.view_rivo_rw = 0;
  EXPECT_EQ(Count_grid_rows(rfgn_addr), 2);
}

TEST_F(GnPages, ThePageTabWidensWithThePages) {
  // The index is the number of pages. The width is 4 for up to two pages and 13 from 17 pages on,
  // which is what 16 groups and the main page need.
  const int widths[] = {4, 4, 4, 5, 5, 6, 7, 7, 8, 8, 9, 10, 11, 12, 12, 12, 12, 13, 13};
  for (int n = 0; n < static_cast<int>(std::size(widths)); n++)
    EXPECT_EQ(Grid_page_tab_width(n), widths[n]) << n;
}

// ---- parameter lists and reads --------------------------------------------------------

TEST_F(GnPages, TheThirdPageOfTwentyFiveValuesEndsTheList) {
  edit_state.cur_dim[DK_GROUP] = 2;
  // Parameters 1 to 25 match the page's group and access. Parameter 26 fails on the group and 27
  // on the access, so neither may raise the count of 25.
  for (int p = 1; p <= 25; p++) Param(p, 'R', 2);
  Param(26, 'R', 5);
  Param(27, 'W', 2);
  edit_state.scr_hdr.next_page = 77;
  // A page holds ten values, so page 3 starts after the first 20 and reads 21 to 25. As nothing
  // follows, the link to the next page is cleared; the 77 makes that visible.
  screen_state.page_num = 3;
  Init_generic_rd_param_list(0);
  EXPECT_EQ(Listed_count(), 25);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 2);
  EXPECT_EQ(sent[0][1], 5);
  EXPECT_EQ(Read_of(sent[0]), (std::vector<int>{21, 22, 23, 24, 25}));
  // Page 2 keeps its link.
  edit_state.scr_hdr.next_page = 77;
  screen_state.page_num = 2;
  Init_generic_rd_param_list(0);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 77);
}

TEST_F(GnPages, ReadsComeOnANewScreenAndEveryFifteenthRun) {
  edit_state.cur_dim[DK_GROUP] = 1;
  Param(300, 'R', 1);
  screen_state.page_num = 1;
  Init_generic_rd_param_list(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<uint8_t>{2, 1, 1, 44}));  // 300, high byte first
  // With mode 0 the screen is no longer new and the init function counts its runs: 14 pass without
  // a message and the fifteenth reads again.
  lcd_state.refresh_mode = 0;
  for (int i = 0; i < 14; i++) Init_generic_rd_param_list(0);
  EXPECT_EQ(sent.size(), 1u);
  Init_generic_rd_param_list(0);
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(GnPages, WithoutASensorCountOnlyTheFirstSensorIsRead) {
  // The description offers four temperature and four setpoint parameters. The number of sensors
  // decides how many of each are read, and the fan status and main switch follow once.
  device_designations& g = d.designations;
  for (int i = 0; i < 4; i++) {
    g.case_temp_parm[i] = static_cast<uint16_t>(10 + i);
    g.case_setpoint_parm[i] = static_cast<uint16_t>(20 + i);
  }
  g.status_fan_parm = 31;
  d.main_switch_parm = 1;
  uint16_t w[2] = {4, 0};  // W1 4 sensors at most, W2 none
  // The words are copied as raw bytes into the shared designations. With W2 at 0 no parameter
  // gives the count, so one sensor is read and not the four that W1 allows.
  std::memcpy(g.shared, w, sizeof w);
  screen_state.lists.current_evaporator = 0;
  Init_gn_stat_list(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Read_of(sent[0]), (std::vector<int>{10, 20, 31, 1}));
  // W2 names the count parameter: three sensors.
  w[1] = 40;
  std::memcpy(g.shared, w, sizeof w);
  // Parameter 40 now says three sensors, so the read takes 10 to 12 and 20 to 22 before 31 and 1.
  Value(40, 3);
  sent.clear();
  Init_gn_stat_list(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Read_of(sent[0]), (std::vector<int>{10, 11, 12, 20, 21, 22, 31, 1}));
}

// ---- rooftop units -----------------------------------------------------------------

TEST_F(GnPages, VendorPagesStoreTheirCounts) {
  Db_raw_put(hvgn_addr, NODE, 1);
  edit_state.cur_dim[DK_AH] = 1;
  // The count isn't the same thing on these pages. For the Munters and Lennox lists it is one more
  // than the last position, as with 28 and 27; for the two Carrier lists it equals the last
  // position, as with 25 and 25.
  struct Case {
    void (*fn)(int);
    int count, first, last_pos, last;
  } cases[] = {
      {Init_munter_hvac_list, 28, 4, 27, 35},      {Init_munter_hvac_setting_list, 20, 29, 19, 50},
      {Init_lennox_hvac_list, 29, 14, 28, 76},     {Init_carrier_hvac_list, 25, 12, 25, 81},
      {Init_carrier_hvac_list_p3, 18, 22, 18, 14}, {Init_lennox_econ_setting_list, 10, 76, 9, 84},
  };
  for (const Case& c : cases) {
    c.fn(0);
    EXPECT_EQ(Listed_count(), c.count);
    EXPECT_EQ(Listed(1), c.first);
    EXPECT_EQ(Listed(c.last_pos), c.last);
  }
}

TEST_F(GnPages, ASettingsPageWithoutADeviceLeavesTheList) {
  Db_raw_put(hvgn_addr, 0, 1);
  edit_state.cur_dim[DK_AH] = 1;
  // The old list and the empty callback act as markers: without an address the init function must
  // return before it changes either.
  Db_raw_put(octl_generic_num_param_list, 3, 1);
  Db_raw_put(octl_generic_param_list, 9, 1);
  screen_state.refresh_callback = nullptr;
  Init_lennox_econ_setting_list(0);
  EXPECT_EQ(Listed_count(), 3);
  EXPECT_EQ(Listed(1), 9);
  EXPECT_EQ(screen_state.refresh_callback, nullptr);
}

// ---- network grids ----------------------------------------------------------------

TEST_F(GnPages, OneDevicePerAddressBehindTheGateway) {
  Db_raw_put(ndb_no_nodes, 4);
  // Rows 0 and 2 share address 7, so three devices remain, sorted by address. The list holds row
  // numbers counted from 0, starting at element 2 because element 1 is the count.
  const int addr[] = {7, 3, 7, 5};
  for (int i = 0; i < 4; i++) Db_raw_put(ndb_addr, addr[i], i + 1);
  edit_state.cur_dim[DK_GW] = 1;
  Db_raw_put(list_arg2, Db_getval(ndb_gateway), 1);
  Init_PI_devices_Grid(0);
  EXPECT_EQ(Db_getval(list_arg1, 1), 3);
  EXPECT_EQ(Db_getval(list_arg1, 2), 1);  // address 3: row 1
  EXPECT_EQ(Db_getval(list_arg1, 3), 3);  // address 5: row 3
  EXPECT_EQ(Db_getval(list_arg1, 4), 0);  // address 7: the first row, 0
}

TEST_F(GnPages, TheGenericGridListsByAddress) {
  Db_raw_put(ndb_no_nodes, 3);
  Db_raw_put(ndb_subnet, 18);
  // Sorted by address the order is 12, 25, 40, which are rows 1, 2 and 0. The count is stored
  // twice, in element 1 of the list and in list_count.
  const int addr[] = {40, 12, 25};
  for (int i = 0; i < 3; i++) Db_raw_put(ndb_addr, addr[i], i + 1);
  Init_GN_Grid(0);
  EXPECT_EQ(Db_getval(list_arg1, 1), 3);
  EXPECT_EQ(Db_getval(list_arg1, 2), 1);
  EXPECT_EQ(Db_getval(list_arg1, 3), 2);
  EXPECT_EQ(Db_getval(list_arg1, 4), 0);
  EXPECT_EQ(Db_getval(list_count), 3);
}

TEST_F(GnPages, AUserWhoseRightsChangedStartsAtTheFirstRow) {
  for (int p = 1; p <= 40; p++) Param(p, 'R', 1);
  grid_rec& g = edit_state.mmi_grids[0];
  // The first run takes note of level 2. The second finds the same level and keeps the row
  // position; after the change to 6 the third goes back to row 0 and to the read view.
  Db_raw_put(syst_auth_level, 2, 1);
  Init_evap_detail_grid(0);
  g.cur_row = 12, g.top_row = 8;
  Init_evap_detail_grid(0);  // same rights: the place is kept
  EXPECT_EQ(g.top_row, 8);
  Db_raw_put(syst_auth_level, 6, 1);
  Init_evap_detail_grid(0);
  EXPECT_EQ(g.cur_row, 0);
  EXPECT_EQ(g.top_row, 0);
  EXPECT_EQ(edit_state.view_rivo_rw, 0);
}

// ---- the air handler's status list ---------------------------------------------

TEST_F(GnPages, TheAirHandlerStatusListFollowsTheDeviceType) {
  Db_raw_put(hvgn_addr, NODE, 1);
  edit_state.cur_dim[DK_AH] = 1;
  const uint16_t words[4] = {101, 102, 103, 104};  // W1..W4
  std::memcpy(d.designations.shared, words, sizeof words);
  // The device id selects the end of the list, from position 20 on. Six values there end at
  // position 25 and eight at 27, and the stored count is one more: 26 and 28.
  struct {
    const char* id;
    int count;  // positions plus one
    std::vector<int> tail;
  } cases[] = {
      {"OTHER_010x", 26, {12, 13, 14, 15, 16, 17}},
      {"GT441216_001x", 28, {40, 41, 42, 43, 44, 45, 96, 97}},
  };
  for (const auto& c : cases) {
    std::snprintf(d.device_id, sizeof d.device_id, "%s", c.id);
    sent.clear();
    lcd_state.refresh_mode = 5;
    Init_generic_hvac_list(0);
    EXPECT_EQ(Listed_count(), c.count) << c.id;
    EXPECT_EQ(edit_state.cur_dim[DK_OCTL], NODE);
    // W4 comes first, then W1 and W2, with W3 after the fixed 84.
    const std::vector<int> head = {104, 101, 102, 84, 103, 86};
    for (size_t i = 0; i < head.size(); i++) EXPECT_EQ(Listed(static_cast<int>(i) + 1), head[i]);
    for (size_t i = 0; i < c.tail.size(); i++)
      EXPECT_EQ(Listed(20 + static_cast<int>(i)), c.tail[i]) << c.id << " " << i;
    // A new screen reads every listed position at once.
    ASSERT_EQ(sent.size(), 1u) << c.id;
    // The read holds the real positions, hence one fewer than the stored count.
    EXPECT_EQ(Read_of(sent[0]).size(), static_cast<size_t>(c.count - 1));
    EXPECT_EQ(Read_of(sent[0]).front(), 104);
  }
}

TEST_F(GnPages, AnAirHandlerWithoutADescriptionListsNothing) {
  Db_raw_put(hvgn_addr, NODE, 1);
  edit_state.cur_dim[DK_AH] = 1;
  // File index 0 means the node has no description. The count must then be written as 0 and no
  // read sent.
  Db_raw_put(octl_generic_file_idx, 0, NODE);
  Init_generic_hvac_list(0);
  EXPECT_EQ(Listed_count(), 0);
  EXPECT_TRUE(sent.empty());
}

// ---- the I/O controller grid ---------------------------------------------------

TEST_F(GnPages, TheControllerGridListsNodesWithOutputsOrAnEntry) {
  // Nodes 4 and 30 have points counted under RCO + 1 and are listed for that. Node 50 has points
  // under RCO alone and stays out. Node 9 has no points and depends on its node-table entry.
  constexpr int NTYPE = 16, COUNT_SET = 2, RCO = 20;
  struct {
    int cpu;          // syst_QX_cpu_type
    bool entry_kept;  // a node-table entry survives the start of the list
    std::vector<int> listed;
  } cases[] = {
      {0, false, {4, 30}},  // the PC build clears the node table first
      {1, true, {4, 9, 30}},
  };
  for (const auto& c : cases) {
    std::memset(db_image, 0, db_image_size);
    Db_raw_put(syst_QX_cpu_type, c.cpu);
    // After the image is wiped the table is full of zeros, and 0 is a valid row number that would
    // make each node look present. 255 marks the entries as empty.
    for (int t = 1; t <= 20; t++)
      for (int a = 1; a <= 99; a++) Db_raw_put(ndb_node_to_idx, 255, t, a);
    Db_raw_put(dbsy_point_count, 2, COUNT_SET, RCO + 1, 4);
    Db_raw_put(dbsy_point_count, 1, COUNT_SET, RCO + 1, 30);
    Db_raw_put(dbsy_point_count, 3, COUNT_SET, RCO, 50);  // another point type
    Db_raw_put(ndb_node_to_idx, 0, NTYPE, 9);
    Init_Rivo_Grid(0);
    EXPECT_EQ(screen_state.flds_per_page, 16);
    ASSERT_EQ(Db_getval(list_count), static_cast<int>(c.listed.size())) << c.cpu;
    for (size_t i = 0; i < c.listed.size(); i++)
      EXPECT_EQ(Db_getval(list_arg1, static_cast<int>(i) + 2), c.listed[i]) << c.cpu;
    EXPECT_EQ(Db_getval(ndb_node_to_idx, NTYPE, 9) == 0, c.entry_kept);
  }
}

TEST_F(GnPages, TheDetailGridSetsUpItsPageTab) {
  // The pages are the visible groups and the main page: 4 - 1 + 1 = 4, 9 + 1 = 10 and 1 + 1 = 2.
  struct {
    int groups, hidden;  // group count, groups hidden by their flag
    int pages;
  } cases[] = {{4, 1, 4}, {9, 0, 10}, {1, 0, 2}};
  for (const auto& c : cases) {
    d.group_count = static_cast<uint8_t>(c.groups);
    for (int g = 0; g < 16; g++) d.group_flags[g] = g < c.hidden ? 1 : 0;
    // The page bar is global, so it is emptied to make sure the values checked come from this run.
    screen_state.page_bar = page_bar_rec{};
    Init_evap_detail_grid(0);
    const page_bar_rec& b = screen_state.page_bar;
    EXPECT_EQ(b.pages, c.pages) << c.groups;
    EXPECT_EQ(b.width, Grid_page_tab_width(c.pages)) << c.groups;
    EXPECT_EQ(b.current, Grid_page());
    EXPECT_EQ(b.page_fn, Grid_page_callback);
  }
}

// ---- the device type's settings files ------------------------------------------

class GnSettingsFiles : public GnPages {
 protected:
  // Each test gets a folder of its own, and the settings-file folder points there. The id DEV_010x
  // stored for the description is what a file's tag has to match.
  std::string dir;
  void SetUp() override {
    GnPages::SetUp();
    dir = Make_test_dir("gn_cfx");
    std::snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir,
                  "%s/", dir.c_str());
    Db_puts("DEV_010x", octl_generic_device_id, SLOT + 1);
  }
  void TearDown() override {
    Remove_test_dir(dir);
    // An empty path ends the use of the folder that was just removed.
    tagged_text_state.device_file_dir[0] = 0;
    GnPages::TearDown();
  }
  void File(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name) << text;
  }
  // Results are numbered from 1 up to the stored count, and the order is kept so that a test can
  // check the sorting.
  static std::vector<std::string> Listed_files() {
    std::vector<std::string> v;
    for (int k = 1; k <= Db_getval(octl_dir_result_num, 1); k++) {
      char t[24] = "";
      Db_gets(t, octl_dir_result, k, 1);
      v.push_back(t);
    }
    return v;
  }
};

TEST_F(GnSettingsFiles, OnlyTheDeviceTypesSettingsFilesAreListed) {
  // b is created before a, yet a is expected first, so the list must be sorted by name. In f the
  // tag stands behind 120 blanks, too far into the file to be found.
  File("b.cfx", "<CFG_DEVICE_ID> DEV_010x\n<CFG_REV> 1\n");
  File("a.cfx", "<CFG_DEVICE_ID> DEV_010x\n");
  File("c.cfx", "<CFG_DEVICE_ID> OTHER_010x\n");
  File("d.cfx", "no tag in this file\n");
  File("e.txt", "<CFG_DEVICE_ID> DEV_010x\n");                          // not a settings file
  File("f.cfx", std::string(120, ' ') + "<CFG_DEVICE_ID> DEV_010x\n");  // tag too late
  // These three values are leftovers of an earlier visit. A new screen replaces the path with
  // "File", sets the section to 1 and drops the upload question.
  std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "x");
  edit_state.cur_dim[DK_SECT] = 3;
  screen_state.ask_upload = 1;
  Init_rw_config(0);
  EXPECT_EQ(Listed_files(), (std::vector<std::string>{"a.cfx", "b.cfx"}));
  EXPECT_STREQ(screen_state.lists.mmi_filepath, "File");
  EXPECT_EQ(edit_state.cur_dim[DK_SECT], 1);
  EXPECT_EQ(screen_state.ask_upload, 0);
  // Not a new screen: the path typed stays.
  std::snprintf(screen_state.lists.mmi_filepath, sizeof screen_state.lists.mmi_filepath, "x");
  lcd_state.refresh_mode = 4;
  Init_rw_config(0);
  EXPECT_STREQ(screen_state.lists.mmi_filepath, "x");
}

// Without a folder of their own the settings files are those of the
// database folder, wherever the unit was started: the list reads each
// file there, not in the working directory.
TEST_F(GnSettingsFiles, WithoutAFolderOfTheirOwnTheDatabaseFoldersFilesAreListed) {
  File("a.cfx", "<CFG_DEVICE_ID> DEV_010x\n");
  char kept[sizeof szDbPath];
  // szDbPath is global and other tests rely on it, so it is saved here and put back before the
  // result is checked.
  std::memcpy(kept, szDbPath, sizeof kept);
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
  tagged_text_state.device_file_dir[0] = 0;
  Init_rw_config(0);
  std::memcpy(szDbPath, kept, sizeof kept);
  EXPECT_EQ(Listed_files(), (std::vector<std::string>{"a.cfx"}));
}

}  // namespace
