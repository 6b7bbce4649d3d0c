// Conditions of lighting zones, schedules, holidays and lighting panels.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"

namespace {

// Checks when lighting fields show, by setting up zone 3, the holiday table or the panel list and
// asking Vis under a given screen, page and row. SetUp selects the same zone that Zone writes, and
// Row and Page together choose the list entry a condition looks at. Two kinds of condition do more
// than answer: some change fld.phrase, others clear the next page link. Tests of these put a known
// value in place before the call and inspect it afterwards.
class VisLighting : public ScrFnTest {
 protected:
  void SetUp() override {
    // The zone is selected after the base set-up, so that nothing done there can replace it.
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_LZ] = Z;
  }
  // The pointer leads into this fixture, so it is dropped before the fixture goes away.
  void TearDown() override { edit_state.current_screen = nullptr; }
  void On(int32_t number) {
    shown = screen_rec{};
    // Screen 30305 becomes nn 3 and nnnn 305.
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  void Zone(int32_t p, int32_t v) { Db_raw_put(p, v, Z); }
  void Row(int o) { fld.o = static_cast<uint16_t>(o); }
  // Serves both as the selected zone and as the element written, which keeps the two in step.
  static constexpr int32_t Z = 3;
  screen_rec shown{};
};

// A zone on panel points: the relay fields read as points.
TEST_F(VisLighting, PanelZoneWithTwoPoints) {
  Zone(lite_zone_type, 0);
  Zone(lite_num_of_relays, 2);
  EXPECT_TRUE(Vis(VIF_Lite_zone_has_ctrl_pt));
  EXPECT_TRUE(Vis(VIF_Lite_zone_not_QX_and_cfgd));
  // Zone type 0 hides this field on each row tried, including rows 1 and 2 that lie within the two
  // relays.
  for (int row = 0; row <= 6; row++) {
    Row(row);
    EXPECT_FALSE(Vis(VIF_Number_of_relays_and_not_PWRLK)) << row;
  }
  Row(1);
  // The call below swaps phrase 279 for 280 as a side effect, so the phrase has to be set before
  // it.
  fld.phrase = 279;
  EXPECT_TRUE(Vis(VIF_Number_of_relays));
  EXPECT_EQ(fld.phrase, 280);
  // The own outputs keep their relay phrase and rows.
  Zone(lite_zone_type, 1);
  // The phrase is 280 by now and must be put back, or the check that type 1 leaves it alone would
  // prove nothing.
  fld.phrase = 279;
  EXPECT_TRUE(Vis(VIF_Number_of_relays_and_not_PWRLK));
  EXPECT_TRUE(Vis(VIF_Number_of_relays));
  EXPECT_EQ(fld.phrase, 279);
  EXPECT_FALSE(Vis(VIF_Lite_zone_not_QX_and_cfgd));
}

TEST_F(VisLighting, ControlPointCountRelabelledByScreen) {
  struct {
    int32_t screen, type;
    int phrase;
  } cases[] = {{30305, 0, 2278}, {30102, 2, 690}, {30102, 1, 77}, {30103, 0, 77}};
  for (const auto& c : cases) {
    On(c.screen);
    Zone(lite_zone_type, c.type);
    // 77 is a marker: finding it afterwards means that the phrase was left alone. Type 2 on 30102
    // changes it, type 1 on the same screen does not.
    fld.phrase = 77;
    EXPECT_TRUE(Vis(VIF_Lite_zone_type));
    EXPECT_EQ(fld.phrase, c.phrase) << c.screen << " kind " << c.type;
  }
}

TEST_F(VisLighting, ScheduleRowsWithDimmerSetback) {
  Zone(lite_num_of_scheds, 3);
  // On page 1 the item equals the row, so the loop below can count items directly.
  Page(1, 1);
  for (int nsb = 0; nsb <= 1; nsb++) {
    Zone(lite_dimmer_use_nsb, nsb);
    for (int item = 1; item <= 6; item++) {
      Row(item);
      // The setback adds one row right after the schedules: with 3 schedules that is item 4, and
      // item 5 stays hidden either way.
      const bool want = item <= 3 || (nsb && item == 4);
      EXPECT_EQ(Vis(VIF_Lite_or_dimr_NSB_sched), want) << "nsb " << nsb << " item " << item;
      EXPECT_EQ(Vis(VIF_No_lite_but_dimr_NSB_sched), nsb && item == 4) << item;
    }
  }
}

TEST_F(VisLighting, MoreSchedulePagesCountTwoAPage) {
  struct {
    int scheds, nsb, page;
    bool more;
  } cases[] = {
      {3, 0, 1, true}, {3, 0, 2, false}, {4, 0, 2, false}, {4, 1, 2, true}, {5, 1, 3, false}};
  for (const auto& c : cases) {
    Zone(lite_num_of_scheds, c.scheds);
    Zone(lite_dimmer_use_nsb, c.nsb);
    // The offset of 1 makes page number c.page + 1 count as page c.page. Four schedules with
    // setback make 5 rows, so page 2, which ends at row 4, has more; five with setback make 6,
    // which page 3 just holds.
    Page(c.page + 1, 2, 1);
    EXPECT_EQ(Vis(VIF_Show_more_lite_scheds), c.more) << c.scheds << " " << c.nsb << " " << c.page;
  }
}

// Ten zones a page on four pages; a fifth page shows none.
TEST_F(VisLighting, ZonePagesStopAtFour) {
  Db_raw_put(lite_num_of_zones, 30);
  struct {
    int page, row;
    // With 30 zones, page 3 row 10 is zone 30, the last, and page 4 row 1 would be zone 31.
    bool shown;
  } cases[] = {{1, 1, true}, {3, 10, true}, {4, 10, false}, {4, 1, false}, {5, 1, false}};
  for (const auto& c : cases) {
    Page(c.page, 10);
    Row(c.row);
    EXPECT_EQ(Vis(VIF_Number_of_lighting_zones), c.shown) << c.page << "/" << c.row;
    // Both conditions must give the same answer for the same page and row.
    EXPECT_EQ(Vis(VIF_Lighting_zones_in_next_page), c.shown) << c.page << "/" << c.row;
  }
  Db_raw_put(lite_num_of_zones, 40);
  // Row 10 of page 4 is zone 3 * 10 + 10 = 40, the last of the full count.
  Page(4, 10);
  Row(10);
  EXPECT_TRUE(Vis(VIF_Number_of_lighting_zones));
  Page(5, 10);
  Row(1);
  EXPECT_FALSE(Vis(VIF_Number_of_lighting_zones));
}

TEST_F(VisLighting, HolidaysTwoAPageAndTheNextPageLink) {
  for (int k = 1; k <= 8; k++) Db_raw_put(syst_hol_config, 1, k);
  struct {
    int page, row;
    // Page 4 row 2 is entry 3 * 2 + 2 = 8, the last one; page 5 row 1 would be entry 9, which is
    // hidden and clears the link.
    bool shown, link_kept;
  } cases[] = {{4, 2, true, true}, {5, 1, false, false}, {1, 1, true, true}};
  for (const auto& c : cases) {
    Page(c.page, 2);
    Row(c.row);
    // Set again in each pass, because a link cleared by one case would otherwise stay 0 for the
    // next.
    edit_state.scr_hdr.next_page = 99;
    EXPECT_EQ(Vis(VIF_Holidays_in_next_page), c.shown) << c.page << "/" << c.row;
    EXPECT_EQ(edit_state.scr_hdr.next_page == 99, c.link_kept) << c.page << "/" << c.row;
  }
  // Entry 8 unconfigured: hidden and the link cleared.
  Db_raw_put(syst_hol_config, 0, 8);
  Page(4, 2);
  Row(2);
  edit_state.scr_hdr.next_page = 99;
  EXPECT_FALSE(Vis(VIF_Holidays_in_next_page));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  Db_raw_put(syst_hol_config, 1, 8);
  EXPECT_TRUE(Vis(VIF_Number_of_holidays));
  Page(5, 2);
  Row(1);
  EXPECT_FALSE(Vis(VIF_Number_of_holidays));
}

// The schedules' holiday page holds three a page: with four configured, its
// second page shows the fourth holiday's row and no other.
TEST_F(VisLighting, HolidaysThreeAPageShowTheRowsOfConfiguredHolidays) {
  for (int k = 1; k <= 8; k++) Db_raw_put(syst_hol_config, k <= 4 ? 1 : 0, k);
  const struct {
    int page, row;
    // Page 2 row 1 is entry 3 + 1 = 4, the last configured. Page 3 row 3 would be entry 9, past
    // the eight written above.
    bool shown;
  } cases[] = {{1, 3, true}, {2, 1, true}, {2, 2, false}, {2, 3, false}, {3, 3, false}};
  for (const auto& c : cases) {
    Page(c.page, 3);
    Row(c.row);
    EXPECT_EQ(Vis(VIF_Number_of_holidays), c.shown) << c.page << "/" << c.row;
  }
}

TEST_F(VisLighting, TimedStatesAndShutdown) {
  struct {
    int status, timed_shutdown;
    // Status 14 counts only with the timed shutdown enabled, and the enable alone is not enough,
    // as status 2 shows.
    bool timed, timed_or_shutdown;
  } cases[] = {{9, 0, true, true},
               {4, 0, true, true},
               {14, 0, false, false},
               {14, 1, false, true},
               {2, 1, false, false}};
  for (const auto& c : cases) {
    Zone(lite_zone_status, c.status);
    Zone(lite_timed_shutdown_enable, c.timed_shutdown);
    EXPECT_EQ(Vis(VIF_Lite_zone_in_timed_ovrd), c.timed) << c.status;
    EXPECT_EQ(Vis(VIF_Lighting_timed_on), c.timed) << c.status;
    EXPECT_EQ(Vis(VIF_Lighting_timed_or_shtdwn_on), c.timed_or_shutdown) << c.status;
  }
}

TEST_F(VisLighting, OverrideOrShutdownByScreen) {
  // All three switches are on for the table, so only the screen makes the difference.
  edit_state.cur_dim[DK_MOVR] = 2;
  Db_raw_put(movr_timed_override_enable, 1, 2);
  Zone(lite_shutdown_input_enabl, 1);
  Zone(lite_timed_shutdown_enable, 1);
  struct {
    int32_t screen;
    bool shown;
  } cases[] = {{60503, true}, {30305, true}, {30103, true}, {30102, false}};
  for (const auto& c : cases) {
    On(c.screen);
    EXPECT_EQ(Vis(VIF_Timed_override_or_shutdown), c.shown) << c.screen;
  }
  On(30103);
  // The other two switches stay on, so on screen 30103 it is the timed shutdown enable that
  // decides.
  Zone(lite_timed_shutdown_enable, 0);
  EXPECT_FALSE(Vis(VIF_Timed_override_or_shutdown));
}

TEST_F(VisLighting, PhotocellsAndDimmerAlarms) {
  struct {
    int photo, action;
    // The photo type drives the first two answers and the action the last two. Action 5 separates
    // those: it needs an action but is no alarm.
    bool in_or_out, sky, alarm, need_action;
  } cases[] = {{1, 0, true, false, false, false},
               {2, 1, true, false, false, false},
               {3, 2, false, true, true, true},
               {0, 4, false, false, true, true},
               {0, 5, false, false, false, true}};
  Zone(lite_dimmer_enable, 1);
  for (const auto& c : cases) {
    Zone(lite_photo_type, c.photo);
    Zone(alml_zone_dimr_flt, c.action);
    EXPECT_EQ(Vis(VIF_Photocell_in_or_out), c.in_or_out) << c.photo;
    EXPECT_EQ(Vis(VIF_Dimmer_out_enab_and_sky), c.sky) << c.photo;
    EXPECT_EQ(Vis(VIF_Dimmer_out_alrm_enab), c.alarm) << c.action;
    EXPECT_EQ(Vis(VIF_Dimmer_out_enab_need_action), c.need_action) << c.action;
  }
}

TEST_F(VisLighting, UserDefinedZoneName) {
  int user = -1;
  // The value is found by its phrase, 3517, and the search stops at the first match; if 0 to 40
  // hold none, the assertion below ends the test.
  for (int v = 0; v <= 40 && user < 0; v++)
    if (Get_list_phrase_id(LIS_LIGHTING_ZONE, v) == 3517) user = v;
  ASSERT_GE(user, 0);
  Zone(lite_zone_name_type, user);
  EXPECT_TRUE(Vis(VIF_Zone_name_is_user_defined));
  // Picks a value sure to differ from the one found, even when that is 0.
  Zone(lite_zone_name_type, user == 0 ? 1 : 0);
  EXPECT_FALSE(Vis(VIF_Zone_name_is_user_defined));
}

// Two Square D panels and one Cutler panel, listed from element 2 on.
TEST_F(VisLighting, PanelListRows) {
  Db_raw_put(lite_num_of_panels, 2);
  Db_raw_put(lite_num_of_cutlers, 1);
  const int types[] = {7, 7, 14};
  // Row r reads its type from element r + 1, so row 3 finds type 14 in element 4.
  for (int r = 1; r <= 3; r++) Db_raw_put(list_nodetype, types[r - 1], r + 1);
  for (int row = 1; row <= 4; row++) {
    Row(row);
    // The rows cover both kinds of panel, 2 + 1 = 3, and row 4 is past the list for all four
    // conditions.
    EXPECT_EQ(Vis(VIF_Number_of_lps), row <= 3) << row;
    EXPECT_EQ(Vis(VIF_Number_of_lps_and_not_cutler), row <= 2) << row;
    EXPECT_EQ(Vis(VIF_Number_of_lps_and_cutler), row == 3) << row;
    EXPECT_EQ(Vis(VIF_Not_SquareD_AS_type), row == 3) << row;
  }
  EXPECT_TRUE(Vis(VIF_Sqd_lightpanel));
  // The Cutler panel is still counted, so this condition depends on the other count alone.
  Db_raw_put(lite_num_of_panels, 0);
  EXPECT_FALSE(Vis(VIF_Sqd_lightpanel));
}

TEST_F(VisLighting, NoIdLeftOnTheStandIn) {
  for (int id = 4766; id <= 4805; id++) EXPECT_FALSE(Is_stand_in(id)) << id;
  // These ids lie outside the run from 4766 to 4805 and so are listed one by one.
  const int more[] = {4051, 4064, 4065, 4130, 4131, 4132, 4133, 4380, 4442, 4443,
                      4444, 4445, 4446, 4447, 4462, 5133, 5134, 5142, 5143, 5144,
                      5145, 4506, 4507, 4508, 4509, 4510, 4511, 4512, 4930, 4931};
  for (int id : more) EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
