// Conditions of the network alarm lists and the generic list screens.
#include "Mmi/core/key_steps.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Checks screen visibility conditions by writing raw database values and then evaluating each
// condition row by row. Tests fill the network alarm ring or the list tables, set the count and
// index that bound them, and either collect a bit mask over one long page or evaluate a single
// row. Page and fld.o together select the item, so both must be set before Vis is called. Some
// conditions also write the next-page link in edit_state, so those tests plant a marker there
// first and look at it afterwards.
class VisAlarmLists : public ScrFnTest {
 protected:
  // Network record at slot s (0..99) with state flags.
  void Net_row(int s, int flags) { Db_raw_put(alog_network_data, flags, s + 1, 4); }
  // The items of a condition shown on one long page (a bit per item).
  unsigned Items(int id, int upto) {
    // On page 1 the row number equals the item number, so bit n of the result stands for item n
    // and bit 0 stays clear. Keep upto below 32, the width of the mask.
    Page(1, upto);
    unsigned shown = 0;
    for (int row = 1; row <= upto; row++) {
      fld.o = static_cast<uint16_t>(row);
      if (Vis(id)) shown |= 1u << row;
    }
    return shown;
  }
};

TEST_F(VisAlarmLists, TheirIdsRunTheirOwnFunctions) {
  // One expectation serves the whole loop, so the id is streamed to tell which one failed.
  for (int id : {VIF_Have_a_network_alarm, VIF_Have_an_acknowleged_network_alarm,
                 VIF_Have_a_cleared_network_alarm, VIF_Have_an_active_network_alarm,
                 VIF_Have_more_network_alarm_pages, VIF_List_count,
                 VIF_List_count_and_action_needed, VIF_List_enable, VIF_List_cnt_and_alrm_enabled,
                 VIF_List_cnt_and_alrm_enabled_not, VIF_Not_scanning, VIF_List_not_scanning,
                 VIF_Snmp_list_node_config_enable, VIF_List_cnt_and_S5_action,
                 VIF_List_cnt_and_not_S5_action, VIF_List_cnt_and_mon_input_alarm})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// Newest first: slot 2 active, slot 1 acknowledged, slot 0 active; the ring
// wraps from slot 0 to slot 99.
TEST_F(VisAlarmLists, NetworkRowsCountNewestFirstByState) {
  const struct {
    // One past the newest slot: 3 makes slot 2 the newest, and 1 makes slot 0 the newest, followed
    // by 99 and 98.
    int index;  // alog_network_index
    int slots[3];
  } rings[] = {{3, {2, 1, 0}}, {1, {0, 99, 98}}};
  for (const auto& r : rings) {
    Net_row(r.slots[0], 1);
    Net_row(r.slots[1], 3);
    Net_row(r.slots[2], 1);
    // The count ends the walk after three slots, so slots 1 and 2 left over from the first ring
    // are not seen in the second.
    Db_raw_put(alog_network_count, 3);
    Db_raw_put(alog_network_index, r.index);
    // Rows number the matching alarms, not ring positions: the third slot is the second active
    // one, so it fills row 2 and the mask is bits 1 and 2.
    EXPECT_EQ(Items(VIF_Have_an_active_network_alarm, 5), 0b110u) << r.index;
    EXPECT_EQ(Items(VIF_Have_an_acknowleged_network_alarm, 5), 0b10u) << r.index;
    EXPECT_EQ(Items(VIF_Have_a_cleared_network_alarm, 5), 0u) << r.index;
    EXPECT_EQ(Items(VIF_Have_a_network_alarm, 5), 0b1110u) << r.index;
  }
}

TEST_F(VisAlarmLists, MorePagesOfTheKindTheScreenShows) {
  // Seven active rows at six a page leave one for page 2, so only page 1 of screen 40402 has more.
  for (int s = 0; s < 7; s++) Net_row(s, 1);  // seven active
  Net_row(7, 0);                              // one cleared
  Db_raw_put(alog_network_count, 8);
  Db_raw_put(alog_network_index, 8);
  const struct {
    int screen, page;
    bool more;
  } cases[] = {
      {40402, 1, true}, {40402, 2, false}, {40404, 1, false}, {40403, 1, false}, {41000, 1, false}};
  for (const auto& c : cases) {
    screen_state.current_screen_moi = Screen_moi(c.screen);
    Page(c.page, 6);
    // 77 is an arbitrary marker: the condition must leave it alone when more pages exist and zero
    // it when none do.
    edit_state.scr_hdr.next_page = 77;
    EXPECT_EQ(Vis(VIF_Have_more_network_alarm_pages), c.more) << c.screen << " " << c.page;
    EXPECT_EQ(edit_state.scr_hdr.next_page, c.more ? 77 : 0) << c.screen << " " << c.page;
  }
}

TEST_F(VisAlarmLists, AnEmptyListShowsNothingAndStopsPaging) {
  // With the network stopped and row 1 at level 3, the empty list is what hides rows such as those
  // of List_enable and List_not_scanning. The count is not set here, so the test relies on the
  // fixture leaving it at zero.
  Db_raw_put(syst_io_network_status, 0xFF);
  Db_raw_put(acfg_use_s5_extra_action, 1);
  Db_raw_put(list_enable, 3, 1);
  const struct {
    int id;
    bool clears;
  } cases[] = {{VIF_List_count, true},
               {VIF_List_enable, true},
               {VIF_List_count_and_action_needed, false},
               {VIF_List_cnt_and_alrm_enabled, true},  // asks List_count
               {VIF_List_cnt_and_alrm_enabled_not, false},
               {VIF_List_not_scanning, true},  // asks List_count
               {VIF_Snmp_list_node_config_enable, false},
               {VIF_List_cnt_and_S5_action, false},
               {VIF_List_cnt_and_not_S5_action, false},
               {VIF_List_cnt_and_mon_input_alarm, false}};
  Page(1, 10);
  fld.o = 1;
  for (const auto& c : cases) {
    // Planted again for each condition, because an earlier one may have zeroed it.
    edit_state.scr_hdr.next_page = 77;
    EXPECT_FALSE(Vis(c.id)) << c.id;
    EXPECT_EQ(edit_state.scr_hdr.next_page, c.clears ? 0 : 77) << c.id;
  }
}

TEST_F(VisAlarmLists, ListRowsByTheirLevel) {
  Db_raw_put(list_count, 7);
  // Row r gets level r - 1, so bit 3 in the masks below means level 2.
  for (int r = 1; r <= 7; r++) Db_raw_put(list_enable, r - 1, r);  // levels 0..6
  EXPECT_EQ(Items(VIF_List_enable, 8), 0b11111100u);
  EXPECT_EQ(Items(VIF_List_count, 8), 0b11111110u);
  EXPECT_EQ(Items(VIF_List_count_and_action_needed, 8), 0b11111000u);
  // Bits 3 to 5 are levels 2 to 4; the negated condition takes the other listed rows, levels 0, 1,
  // 5 and 6, but still not row 8.
  EXPECT_EQ(Items(VIF_List_cnt_and_alrm_enabled, 8), 0b00111000u);
  EXPECT_EQ(Items(VIF_List_cnt_and_alrm_enabled_not, 8), 0b11000110u);
  EXPECT_EQ(Items(VIF_List_cnt_and_S5_action, 8), 0u);
  EXPECT_EQ(Items(VIF_List_cnt_and_not_S5_action, 8), 0b11111000u);
}

// Rows 1..7 of types 38, 39, 171..175 and an eighth, 174, beyond the count:
// only the monitored defrost and digital inputs (172..175) within the list.
TEST_F(VisAlarmLists, TheOnOffEdgeShowsOnMonitoredInputRowsOnly) {
  const int types[] = {38, 39, 171, 172, 173, 174, 175, 174};
  for (int r = 1; r <= 8; r++) Db_raw_put(list_lkup, types[r - 1], r);
  Db_raw_put(list_count, 7);
  // Bits 4 to 7 are types 172 to 175; row 8 has a matching type, so only the count keeps it out.
  EXPECT_EQ(Items(VIF_List_cnt_and_mon_input_alarm, 8), 0b11110000u);
}

TEST_F(VisAlarmLists, ListNotScanningNeedsTheNetworkStopped) {
  Db_raw_put(list_count, 2);
  Db_raw_put(syst_io_network_status, 3);  // scanning
  EXPECT_EQ(Items(VIF_List_not_scanning, 3), 0u);
  Db_raw_put(syst_io_network_status, 0xFF);
  EXPECT_EQ(Items(VIF_List_not_scanning, 3), 0b110u);
}

TEST_F(VisAlarmLists, ACountBeyondTheListTableCountsAsTheTable) {
  Db_raw_put(list_count, 600);
  Page(1, 10);
  fld.o = 1;
  EXPECT_TRUE(Vis(VIF_List_count));
  // Sixty full pages of ten come before this one, so its row 1 is item 60 * 10 + 1.
  Page(61, 10);
  EXPECT_FALSE(Vis(VIF_List_count));  // item 601
}

}  // namespace
