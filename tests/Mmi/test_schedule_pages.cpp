// Enter functions of the schedule screens and the small page-link, context
// and layout adjusters.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"

// Runs the enter functions that prepare a screen before it is drawn, and checks what they adjust:
// the link to the next page, the kind of the time fields, the page counts, the context and the
// list parameters. A test fills the database, sets page, link and fields as the screen record
// would, calls the function directly or through Call_enter_func, and reads edit_state and
// screen_state back. The link is set again before a further call, since a function may have
// cleared it. The last tests look at the screen table itself, to see that screens name these
// functions and can be reached.
void Prepare_hvac_rtc_sched(int);
void Prepare_hvac_zevoz_sched(int);
void Init_02_1045(int);
void Init_02_1038(int);
void Init_rail_heat_settings(int);
void Init_rail_heat_status(int);
void DEGM_More_light_sched(int);

namespace {

class SchedulePages : public ScrFnTest {
 protected:
  void TearDown() override { edit_state.current_screen = nullptr; }
  // The header keeps a 16-bit internal index, not the screen number, as numbers such as 90103
  // would not fit.
  void Link(int32_t number) {
    edit_state.scr_hdr.next_page = static_cast<uint16_t>(Screen_moi(number));
  }
  // Turns the link back into a screen number; 0 means that there is no further page.
  int32_t Next() {
    return edit_state.scr_hdr.next_page
               ? Screen_number(Get_screen_rec(edit_state.scr_hdr.next_page))
               : 0;
  }
  // Time fields of items 1 and 2 and a number field.
  void Time_fields(uint16_t pnum = 0) {
    edit_state.n_v = 0;
    // Builds three fields: times of items 1 and 2, then a number of item 1, which shows that only
    // time fields are converted. The field count restarts at 0 on each call, so converted fields
    // are replaced by fresh ones.
    for (uint16_t o : {1, 2, 1}) {
      v_fld f{};
      f.token = edit_state.n_v == 2 ? TKN_INT : TKN_TIME;
      f.width = 7;
      f.o = o;
      f.pnum = pnum;
      edit_state.v_flds[edit_state.n_v++] = f;
    }
  }
};

TEST_F(SchedulePages, SetbackSchedulesTwoAPage) {
  edit_state.cur_dim[DK_SG] = 1;
  struct {
    int scheds, page;
    // The link stays while schedules remain beyond this page, that is scheds > 2 * page: 3 on page
    // 1 and 5 on page 2 go on, 4 on page 2 does not.
    bool next;
  } cases[] = {{2, 1, false}, {3, 1, true}, {3, 2, false}, {4, 2, false}, {5, 2, true}};
  for (const auto& c : cases) {
    Db_raw_put(rfsg_num_of_setbk_scheds, c.scheds, 1);
    Page(c.page, 0, 1);
    Link(10105);
    Call_enter_func(ENF_Prepare_night_setback);
    EXPECT_EQ(screen_state.page_offset, 0);
    EXPECT_EQ(screen_state.flds_per_page, 2);
    EXPECT_EQ(Next() != 0, c.next) << c.scheds << " page " << c.page;
  }
}

// Type 10 has clock times, type 11 times relative to the building hours, which need a duration
// field one column narrower (6 instead of 7). An item is matched to the schedule of its number, so
// only field 1, item 2, changes.
TEST_F(SchedulePages, RelativeLightingScheduleShowsDurations) {
  edit_state.cur_dim[DK_LZ] = 2;
  Db_raw_put(lite_num_of_scheds, 2, 2);
  Db_raw_put(lite_sched_type, 10, 2, 1);
  Db_raw_put(lite_sched_type, 11, 2, 2);
  Page(1, 0);
  Time_fields();
  Link(30104);
  Call_enter_func(ENF_Prepare_light_sched);
  EXPECT_EQ(edit_state.v_flds[0].token, TKN_TIME);
  EXPECT_EQ(edit_state.v_flds[1].token, TKN_DURATION);
  EXPECT_EQ(edit_state.v_flds[1].width, 6);
  EXPECT_EQ(edit_state.v_flds[2].token, TKN_INT);
  EXPECT_EQ(Next(), 0);
  // Page 2 shows schedules 3 and 4: none exists, nothing changes.
  Page(2, 0);
  Time_fields();
  Call_enter_func(ENF_Prepare_light_sched);
  EXPECT_EQ(edit_state.v_flds[1].token, TKN_TIME);
}

TEST_F(SchedulePages, DimmerNightSetbackTakesAPageAfterTheSchedules) {
  edit_state.cur_dim[DK_LZ] = 1;
  Db_raw_put(lite_num_of_scheds, 2, 1);
  Db_raw_put(lite_dimmer_enable, 1, 1);
  Db_raw_put(lite_dimmer_use_nsb, 1, 1);
  // Read once for the expectation in the loop and required to be true at the end; otherwise a
  // hidden setback would let the loop pass without testing the extra page.
  const bool nsb = Vis(VIF_Dimmer_use_NSB);
  for (int page : {1, 2}) {
    Page(page, 0);
    Time_fields();
    Link(30104);
    Call_enter_func(ENF_Prepare_light_sched);
    // Two schedules fill page 1 and the night setback takes page 2, which is the last.
    EXPECT_EQ(Next() != 0, nsb && page == 1) << page;
  }
  EXPECT_TRUE(nsb);
}

// Without shutdown schedules the link skips their page 11044 and leads straight to the leak page
// 11042. The list parameters are filled the same way in both cases: the circuit's type 2, its case
// temperature point 17 and the circuit number 3.
TEST_F(SchedulePages, ShutdownSchedulesOrTheLeakPage) {
  int32_t* d = edit_state.cur_dim;
  d[DK_SG] = 1;
  d[DK_CT] = 3;
  Db_raw_put(rfct_type, 2, 1, 3);
  Db_raw_put(rfct_case_temp, 17, 1, 3, 1);
  for (int scheds : {0, 2}) {
    Db_raw_put(rfct_shut_num_of_scheds, scheds, 1, 3);
    Call_enter_func(ENF_Prepare_for_QXevap_shutdowns);
    EXPECT_EQ(Next(), scheds ? 11044 : 11042);
    EXPECT_EQ(Db_getval(list_nodetype, 1), 2);
    EXPECT_EQ(Db_getval(list_class), 9);
    EXPECT_EQ(Db_getval(list_type, 1), 2);
    EXPECT_EQ(Db_getval(list_bpindex, 1), 17);
    EXPECT_EQ(Db_getval(list_arg2, 1), 3);
    EXPECT_EQ(d[DK_CA], 1);
  }
  // The shutdown pages end on the leak page.
  Db_raw_put(rfct_shut_num_of_scheds, 3, 1, 3);
  Page(2, 0);
  Link(11044);
  Call_enter_func(ENF_Prepare_QXevap_shutdown_sched);
  // Three schedules at two a page end on page 2, so the link of the page to itself is replaced by
  // the leak page.
  EXPECT_EQ(Next(), 11042);
}

TEST_F(SchedulePages, RelativeControllerSchedulesShowDurations) {
  edit_state.cur_dim[DK_AH] = 1;
  Db_raw_put(rtc_sched_type, 11, 1, 2);
  Time_fields();
  Prepare_hvac_rtc_sched(0);
  EXPECT_EQ(edit_state.v_flds[0].token, TKN_TIME);
  EXPECT_EQ(edit_state.v_flds[1].token, TKN_DURATION);
  // The vendor controller: schedule 2's fields only, page = schedule row.
  Db_raw_put(rtc_num_of_scheds, 2, 1);
  Db_raw_put(hvac_ct_sched_type, 11, 1, 3, 2);
  // Here the parameter decides and not the item: field 0 is item 1 but holds a time of schedule 2,
  // whose type on row 3 is relative, so it becomes a duration. Field 1 is item 2 but belongs to
  // schedule 1 and stays a clock time.
  Time_fields(hvac_ct_schedule2_on_times);
  edit_state.v_flds[1].pnum = hvac_ct_schedule1_off_times;
  Page(3, 0);
  Link(21207);
  Prepare_hvac_zevoz_sched(0);
  // The page number becomes the schedule row of the context, so page 3 selects row 3.
  EXPECT_EQ(edit_state.cur_dim[DK_CTSCH], 3);
  EXPECT_EQ(edit_state.v_flds[0].token, TKN_DURATION);
  EXPECT_EQ(edit_state.v_flds[1].token, TKN_TIME);
  EXPECT_EQ(Next(), 0);
}

TEST_F(SchedulePages, PageLinksFollowTheEquipment) {
  edit_state.cur_dim[DK_SG] = 1;
  Db_raw_put(rfcp_num_of_comp, 3, 1);
  // Only the last of the three compressors has this control type, so the search has to go through
  // the whole group to clear the link.
  Db_raw_put(rfcp_inv_cntl_type, 2, 1, 3);
  Link(11022);
  Call_enter_func(ENF_Set_pgdn_to_neutral_zone_cfg);
  EXPECT_EQ(Next(), 0);
  Db_raw_put(rfcp_inv_cntl_type, 0, 1, 3);
  Link(11022);
  Call_enter_func(ENF_Set_pgdn_to_neutral_zone_cfg);
  EXPECT_EQ(Next(), 11022);

  edit_state.cur_dim[DK_AH] = 1;
  for (int damper : {0, 2}) {
    Db_raw_put(hvdm_num_of_scheds, damper, 1);
    Link(21038);
    Init_02_1045(0);
    EXPECT_EQ(Next(), damper ? 21013 : 0) << damper;
  }
  // The rooftop controller's damper page leads to its schedules when it
  // shows their count, else to its second page when that has a setting for
  // the damper (CO2 control or override, or the night mode a third heating
  // stage does not take), else nowhere.
  Db_raw_put(hvac_cntl_mthd, 2, 1);
  Db_raw_put(hvdm_damper_enabled, 1, 1);
  struct {
    int method, override, heat_stages, scheds, next;
  } dampers[] = {{1, 0, 3, 2, 21013}, {1, 0, 3, 0, 0},     {0, 0, 1, 0, 21045},
                 {3, 0, 3, 0, 21045}, {0, 1, 3, 2, 21045}, {0, 0, 3, 0, 0}};
  // In the fifth row two schedules exist, but method 0 does not show their count, so the CO2
  // override decides and leads to the second page. Rows expecting 0 start with a link as well,
  // which shows that it is removed.
  for (const auto& d : dampers) {
    Db_raw_put(hvdm_cntl_mthd, d.method, 1);
    Db_raw_put(hvdm_co2_override, d.override, 1);
    Db_raw_put(hvht_num_of_aux_heat_stages, d.heat_stages, 1);
    Db_raw_put(hvdm_num_of_scheds, d.scheds, 1);
    Link(21045);
    Init_02_1038(0);
    EXPECT_EQ(Next(), d.next) << d.method << " " << d.override << " " << d.heat_stages << " "
                              << d.scheds;
  }
  // Two light schedules of a degree master fit the first page.
  for (int scheds : {2, 3}) {
    Db_raw_put(rfdm_lite_num_of_scheds, scheds);
    Link(11084);
    DEGM_More_light_sched(0);
    // The third schedule needs another page of the same screen, hence the link back to 11084.
    EXPECT_EQ(Next(), scheds <= 2 ? 11085 : 11084) << scheds;
  }
}

// The stored range can be out of date when the dialog opens. With 3 air handlers 5..9 shrinks to
// 3..3, with 4 the range 2..9 becomes 2..4, and a range that fits is left alone.
TEST_F(SchedulePages, InitialisationRangeStaysWithinTheAirHandlers) {
  struct {
    int start, stop, ahus, want_start, want_stop;
  } cases[] = {{5, 9, 3, 3, 3}, {1, 2, 3, 1, 2}, {2, 9, 4, 2, 4}};
  for (const auto& c : cases) {
    Db_raw_put(octl_init_start, c.start);
    Db_raw_put(octl_init_stop, c.stop);
    Db_raw_put(hvac_num_of_ahu, c.ahus);
    Call_enter_func(ENF_Init_RTC_init_dialog);
    EXPECT_EQ(Db_getval(octl_init_start), c.want_start) << c.start << ".." << c.stop;
    EXPECT_EQ(Db_getval(octl_init_stop), c.want_stop);
  }
}

// With the setting on, the screen's required level drops to 0 and the phrase for a denied edit is
// cleared with it; with it off both must keep the values given here.
TEST_F(SchedulePages, ManualDefrostOpenToEveryUserBySetting) {
  for (int allow : {0, 1}) {
    edit_state.scr_hdr.auth = 2;
    edit_state.edit_denied_phrase = 77;
    Db_raw_put(syst_allow_unauth_man_defr, allow);
    Call_enter_func(ENF_Check_allow_manual_defrost);
    EXPECT_EQ(edit_state.scr_hdr.auth, allow ? 0 : 2);
    EXPECT_EQ(edit_state.edit_denied_phrase, allow ? 0 : 77);
  }
  for (int id :
       {ENF_Prepare_night_setback, ENF_Prepare_light_sched, ENF_Prepare_lighting_zone_list,
        ENF_Prepare_for_QXevap_shutdowns, ENF_Set_03_0305_pg_dn, ENF_Prepare_QXevap_shutdown_sched,
        ENF_Prepare_MXA_lite_sched, ENF_Set_pgdn_to_neutral_zone_cfg, ENF_Init_local_menu_dialog,
        ENF_Check_allow_manual_defrost, ENF_Init_RTC_init_dialog})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(SchedulePages, OvexCircuitPageListsItsPointsAndAlarmDevice) {
  int32_t* d = edit_state.cur_dim;
  d[DK_SG] = 2, d[DK_CT] = 3, d[DK_CA] = 1;
  Db_raw_put(rfct_case_temp, 11, 2, 3, 1);
  Db_raw_put(rfct_mon_defr_oi, 12, 2, 3);
  Db_raw_put(rfct_clean_oi, 13, 2, 3);
  Db_raw_put(rfct_mon_digi_oi, 14, 2, 3);
  Db_raw_put(rfct_type, 6, 2, 3);
  Call_enter_func(ENF_Init_OVEX_Velkorcircuit_cfg);
  // The first entry is the number of points, and the points follow from entry 2 on: case
  // temperature, defrost, clean and digital monitor.
  const int32_t want[] = {4, 11, 12, 13, 14};
  for (int i = 0; i < 5; i++) EXPECT_EQ(Db_getval(list_mmi_bp, i + 1), want[i]) << i;
  EXPECT_EQ(screen_state.lists.bdpt_list_len, 4);
  EXPECT_EQ(screen_state.flds_per_page, 1);
  EXPECT_EQ(Db_getval(list_class), 9);
  EXPECT_EQ(Db_getval(list_type, 1), 6);
  EXPECT_EQ(Db_getval(list_dim1), 2);
  // The three arguments identify the alarm device by suction group 2, circuit 3 and case 1, taken
  // from the context.
  EXPECT_EQ(Db_getval(list_arg1, 1), 2);
  EXPECT_EQ(Db_getval(list_arg2, 1), 3);
  EXPECT_EQ(Db_getval(list_arg3, 1), 1);
}

TEST_F(SchedulePages, RailHeatPagesCountTheirRelays) {
  struct {
    int relays, settings_pages, status_pages;
  } cases[] = {{0, 1, 1}, {5, 1, 1}, {6, 2, 1}, {16, 4, 2}};
  // Pages are rounded up, with at least one even without relays: 16 relays need 4 pages of 5
  // settings but 2 pages of 15 states.
  for (const auto& c : cases) {
    Db_raw_put(rail_relay_count, c.relays);
    Init_rail_heat_settings(0);
    EXPECT_EQ(screen_state.flds_per_page, 5);
    EXPECT_EQ(screen_state.total_pages, c.settings_pages) << c.relays;
    Init_rail_heat_status(0);
    EXPECT_EQ(screen_state.flds_per_page, 15);
    EXPECT_EQ(screen_state.total_pages, c.status_pages) << c.relays;
  }
}

// The screens these enter functions serve run them, and the schedule
// screens are reached by Enter from their equipment's page.
TEST_F(SchedulePages, ScreensRunTheirEnterFunctions) {
  struct {
    int32_t screen;
    int enter;
  } cases[] = {{990000, ENF_Init_local_menu_dialog},     {10265, ENF_Init_OVEX_Velkorcircuit_cfg},
               {11060, ENF_Init_OVEX_Velkorcircuit_cfg}, {30109, ENF_Prepare_lighting_zone_list},
               {30305, ENF_Set_03_0305_pg_dn},           {90103, ENF_Init_rail_heat_config},
               {10105, ENF_Prepare_night_setback},       {30104, ENF_Prepare_light_sched}};
  for (const auto& c : cases) {
    const screen_rec* s = Get_screen_rec(Find_screen_moi(c.screen));
    ASSERT_NE(s, nullptr) << c.screen;
    EXPECT_EQ(s->enter_fn, c.enter) << c.screen;
  }
  struct {
    int32_t from, to;
  } paths[] = {{10104, 10105}, {30102, 30104}};
  for (const auto& p : paths) {
    // The screen is made current only to unpack its fields; TearDown sets the pointer back to
    // null.
    edit_state.current_screen = Get_screen_rec(Find_screen_moi(p.from));
    ASSERT_NE(edit_state.current_screen, nullptr);
    Unpack_v_flds(edit_state.v_flds, edit_state.current_screen);
    bool found = false;
    for (int i = 0; i < edit_state.current_screen->v_count; i++) {
      const v_fld& f = edit_state.v_flds[i];
      // A field's enter value is an internal index, so it is turned into a screen number to
      // compare. The link counts only if the field's N is 1, and if several fields lead to the
      // screen the last one decides.
      if (f.enter && Screen_number(Get_screen_rec(f.enter)) == p.to) found = f.N == 1;
    }
    EXPECT_TRUE(found) << p.from << " -> " << p.to;
  }
}

// The eleventh zone is the first to need page 2. No zones at all leave a single page without a
// link.
TEST_F(SchedulePages, LightingZoneListTenAPage) {
  struct {
    int zones, page;
    bool next;
  } cases[] = {{10, 1, false}, {11, 1, true}, {11, 2, false}, {0, 1, false}};
  for (const auto& c : cases) {
    Db_raw_put(lite_num_of_zones, c.zones);
    Page(c.page, 0);
    Link(30109);
    Call_enter_func(ENF_Prepare_lighting_zone_list);
    EXPECT_EQ(screen_state.flds_per_page, 10);
    EXPECT_EQ(Next() != 0, c.next) << c.zones << " page " << c.page;
  }
}

}  // namespace
