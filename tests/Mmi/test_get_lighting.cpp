// Values of the lighting screens: zone list lines, names with status, timers,
// the auto/manual states of zones and panel breakers, and panel zone names.
#include <cstring>
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/text/list_phrases.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Checks the texts and values that the lighting getters give for zones, relays, dimmers, panel
// breakers and photocells. A test writes raw zone, panel or list data, selects the row through the
// page, fld.o or a current dimension, runs the getter and compares the returned text or the number
// left in the field's value buffer. Zone list lines need their list row stored first, because it
// names the kind of line and what it refers to. The database, field and screen state are globals
// shared by the helpers and the getters.
class GetLighting : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    // Puts the board numbers of all points of types 0 to 16 back to their default, so a point
    // counts as configured when the test itself sets it up.
    for (int t = 0; t <= 16; t++) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
    // The longest line expected below is 40 characters: a head of 12 + 6 + 1 and the 21 of "Mgr
    // Override 01:01:01".
    fld.width = 40;
    Page(1, 16);
  }
  // Stores both directions, which must agree: the point's packed number and the lookup from n and
  // p back to the point. Board_point(3, 4, 5, 1) stores 200 + 100 + 5 = 305 for point 4, and 4
  // under 5, 1.
  static void Board_point(int t, int bp, int n, int p) {
    Db_raw_put(bptype_defs[t].pnum[0], 200 + 100 * p + n, bp);
    Db_raw_put(bptype_defs[t].pnum[4], bp, n, p);
  }
  // List row r (one-based) of the zone list.
  static void List_row(int r, int type, int a1, int a2 = 0, int a3 = 0, int online = 1) {
    Db_raw_put(list_nodetype, type, r);
    Db_raw_put(list_arg1, a1, r);
    Db_raw_put(list_arg2, a2, r);
    Db_raw_put(list_arg3, a3, r);
    Db_raw_put(list_level, online, r);
    // The count is raised but not lowered, so rows may be filled in any order.
    if (Db_raw_get(list_count) < r) Db_raw_put(list_count, r);
  }
  std::string Line(int o) {
    fld.o = static_cast<uint16_t>(o);
    return Get(GEF_Get_lighting_zone_list_info);
  }
  // Searches the zone name list for the value whose phrase is 3517, which the tests use for zones
  // with an edited name. Callers must assert that the result is not -1 before storing it.
  int User_def_type() {
    for (int v = 0; v <= 40; v++)
      if (Get_list_phrase_id(LIS_LIGHTING_ZONE, v) == 3517) return v;
    return -1;
  }
  int32_t Value() const { return edit_state.fld_val_buf.value; }
};

TEST_F(GetLighting, ManagerOverrideShowsTheFirstCoveringOverride) {
  List_row(1, 255, 2);
  // Status 7 alone, with no override covering the zone, gives the general text without a time.
  Db_raw_put(lite_zone_status, 7, 2);
  Db_raw_put(lite_zone_name_type, 0, 2);
  const std::string name = Get_list_phrase(LIS_LIGHTING_ZONE, 0);
  char head[20];
  std::snprintf(head, sizeof head, "%-12.12s------ ", name.c_str());
  EXPECT_EQ(Line(1), std::string(head) + "Manager's Override");
  // Override 5 is stored first, with 7384 s (02:03:04), yet override 3 with 3661 s (01:01:01) must
  // be shown: the lower number wins, not the order of storing.
  Db_raw_put(movr_zones_selected, 1, 5, 2);
  Db_raw_put(movr_timer_remaining, 7384, 5);
  Db_raw_put(movr_zones_selected, 1, 3, 2);
  Db_raw_put(movr_timer_remaining, 3661, 3);
  EXPECT_EQ(Line(1), std::string(head) + "Mgr Override 01:01:01");
}

TEST_F(GetLighting, UserNamedZoneTimedOnPastItsStop) {
  const int user = User_def_type();
  ASSERT_GE(user, 0);
  List_row(1, 255, 1);
  Db_raw_put(lite_zone_name_type, user, 1);
  Db_puts("FrontSign", lite_zone_edited_name, 1);
  Db_raw_put(lite_zone_status, 9, 1);
  // The stop time is 1000 s in the past. The time left must stay at 00:00:00 rather than become
  // negative.
  Db_raw_put(syst_current_tot_sec, 5000);
  Db_raw_put(lite_timed_on_stop, 4000, 1);
  EXPECT_EQ(Line(1), "FrontSign   ------ Timed On  00:00:00");
}

TEST_F(GetLighting, RelayDimmerAndBreakerLines) {
  // Relay 1 of zone 1 on board point 5 of an offline module; relay 2 without point.
  Db_raw_put(lite_zone_relays, 5, 1, 1);
  Db_raw_put(dbsy_digi_ro_bdpt_num, 301, 5);
  List_row(1, 1, 1, 1, 5, 0);
  // Point 0 means no point. The row is also marked offline, so "Not configured" takes precedence
  // over "Offline".
  List_row(2, 1, 1, 2, 0, 0);
  List_row(3, 3, 1, 0, 0, 1);
  // For breakers the second argument is the panel and the third the breaker, shown with two
  // digits: 1 and 7 give 1-07. Type 7 reads the powerlink tables, type 14 the cutler ones.
  List_row(4, 7, 0, 1, 7, 1);
  List_row(5, 14, 0, 2, 3, 1);
  EXPECT_EQ(Line(1), "            Relay1 Offline");
  EXPECT_EQ(Line(2), "            Relay2 Not configured");
  EXPECT_EQ(Line(3), "            Dimmer Not configured");
  // Gives the dimmer a configured point; the same list row then changes from "Not configured" to a
  // level.
  Board_point(3, 4, 5, 1);
  Db_raw_put(lite_dimmer, 4, 1);
  // The fraction is dropped, not rounded: 47.9 shows as 47%.
  float v = 47.9f;
  Db_putf(&v, anlg_current_value, IDX_BPINDEX, 4);
  EXPECT_EQ(Line(3), "            Dimmer 47%");
  // Automatic breakers show the reported state.
  Db_raw_put(lite_powerlink_state_actual, 1, 1, 7);
  Db_raw_put(lite_cutler_state_actual, 1, 2, 3);
  EXPECT_EQ(Line(4), "      Breaker 1-07 On");
  EXPECT_EQ(Line(5), "      Breaker 2-03 On");
  Db_raw_put(lite_cutler_state_actual, 0, 2, 3);
  EXPECT_EQ(Line(5), "      Breaker 2-03 Off");
}

TEST_F(GetLighting, BreakerAutoManualFromTheCommandedState) {
  // Two different panel numbers, so that a mix-up of the two kinds shows: kind 7 takes panel 1
  // from DK_LP, kind 14 panel 2 from DK_CH.
  edit_state.cur_dim[DK_LP] = 1;
  edit_state.cur_dim[DK_CH] = 2;
  Page(1, 6);
  fld.o = 1;
  // An override of 1 or 2 is itself the value and has no text. With override 0 the commanded state
  // decides: 3 for on, 4 for off.
  struct {
    int kind, ovr, state, value;
    const char* text;
  } cases[] = {{7, 0, 1, 3, "Auto-On"},
               {7, 0, 0, 4, "Auto-Off"},
               {7, 1, 0, 1, ""},
               {14, 2, 1, 2, ""},
               {14, 0, 1, 3, "Auto-On"}};
  for (const auto& c : cases) {
    Db_raw_put(list_arg2, c.kind, 1);
    const int p = c.kind == 7 ? 1 : 2;
    Db_raw_put(c.kind == 7 ? lite_powerlink_ovr : lite_cutler_ovr, c.ovr, p, 1);
    Db_raw_put(c.kind == 7 ? lite_powerlink_state : lite_cutler_state, c.state, p, 1);
    // Clears the text of the case before, so that an empty result is not confused with a leftover
    // "Auto-Off".
    edit_state.fld_val_buf.text[0] = 0;
    EXPECT_EQ(Get(GEF_Get_pwrlk_auto_man), c.text) << c.kind << " " << c.ovr;
    EXPECT_EQ(Value(), c.value) << c.kind << " " << c.ovr;
    EXPECT_EQ(edit_state.fld_val_buf.min, 0);
  }
}

TEST_F(GetLighting, ZoneAutoManualByStatus) {
  edit_state.cur_dim[DK_LZ] = 4;
  // Zones number their choices differently from breakers: 3 is taken by the timed status 9, so
  // automatic off is 4 and automatic on is 5. Statuses 1, 8 and 14 all count as automatic off, 0
  // and 4 as automatic on.
  struct {
    int status, value;
    const char* text;
  } cases[] = {{2, 1, ""},         {3, 2, ""},          {9, 3, ""},        {1, 4, "Auto-Off"},
               {8, 4, "Auto-Off"}, {14, 4, "Auto-Off"}, {4, 5, "Auto-On"}, {0, 5, "Auto-On"}};
  for (const auto& c : cases) {
    Db_raw_put(lite_zone_status, c.status, 4);
    edit_state.fld_val_buf.text[0] = 0;
    EXPECT_EQ(Get(GEF_Get_zone_auto_man), c.text) << c.status;
    EXPECT_EQ(Value(), c.value) << c.status;
  }
}

TEST_F(GetLighting, DelayTexts) {
  edit_state.cur_dim[DK_LZ] = 2;
  // Statuses 10 to 13 each have a delay text of their own; 9, a timed status, has none.
  struct {
    int status;
    const char* text;
  } cases[] = {{11, "Min off"}, {13, "Min on"}, {10, "Pre delay"}, {12, "Post delay"}, {9, ""}};
  for (const auto& c : cases) {
    Db_raw_put(lite_zone_status, c.status, 2);
    EXPECT_EQ(Get(GEF_Get_lite_zone_dly_str), c.text) << c.status;
  }
}

TEST_F(GetLighting, NameAndStatusWithTimeLeft) {
  Page(1, 10);
  fld.o = 2;
  Db_raw_put(lite_zone_name_type, 1, 2);
  Db_raw_put(lite_zone_status, 9, 2);
  Db_raw_put(syst_current_tot_sec, 100);
  // 3725 s left are 1 h, 2 min and 5 s.
  Db_raw_put(lite_timed_on_stop, 100 + 3725, 2);
  char want[64];
  std::snprintf(want, sizeof want, "%-13.13s%s   01:02:05", Get_list_phrase(LIS_LIGHTING_ZONE, 1),
                Get_list_phrase(LIS_LIGHTING_ZONE_STATUS, 9));
  // The whole text is padded or cut to 35 characters. Here 13 for the name, 8 for "Timed On", 3
  // blanks and 8 for the time make 32, so three blanks follow.
  char padded[40];
  std::snprintf(padded, sizeof padded, "%-35.35s", want);
  EXPECT_EQ(Get(GEF_Get_lighting_zone_name_and_status), padded);
  EXPECT_EQ(Value(), 9);
  // The expected line was built from the phrase list itself, so these literals pin the wording and
  // the positions of the statuses.
  EXPECT_EQ(std::string(Get_list_phrase(LIS_LIGHTING_ZONE_STATUS, 9)), "Timed On");
  EXPECT_EQ(std::string(Get_list_phrase(LIS_LIGHTING_ZONE_STATUS, 0)), "On");
  EXPECT_EQ(std::string(Get_list_phrase(LIS_LIGHTING_ZONE_STATUS, 14)), "Off - Shtdn input");
}

TEST_F(GetLighting, StatusWatchRebuildsOnAChange) {
  edit_state.cur_dim[DK_LZ] = 1;
  fld.pnum = lite_zone_status;
  fld.token = TKN_LIST;
  Get(GEF_Get_lite_zone_status);  // settles the watch on the zone as it is
  screen_state.extra_refresh = 0;
  Get(GEF_Get_lite_zone_status);
  EXPECT_EQ(screen_state.extra_refresh, 0);
  // A change of the delay time must request a refresh, even though the zone's status stays the
  // same.
  Db_raw_put(lite_delay_time_left, 3, 1);
  Get(GEF_Get_lite_zone_status);
  EXPECT_EQ(screen_state.extra_refresh, 5);
  // The test clears the request itself, so the next call shows that an unchanged zone does not ask
  // again.
  screen_state.extra_refresh = 0;
  Get(GEF_Get_lite_zone_status);
  EXPECT_EQ(screen_state.extra_refresh, 0);
  Db_raw_put(lite_delay_time_left, 0, 1);
  Get(GEF_Get_lite_zone_status);
  EXPECT_EQ(screen_state.extra_refresh, 5);
}

TEST_F(GetLighting, ScheduleAndZoneNumbers) {
  // Both getters see field 2 of the same page, yet the schedule is 4 and the zone 12. They count
  // by different rules and cannot share one formula.
  Page(3, 10, 1);  // page index 1
  fld.o = 2;
  Get(GEF_Get_light_sched_number);
  EXPECT_EQ(Value(), 4);
  Get(GEF_Get_lighting_zone_number);
  EXPECT_EQ(Value(), 12);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
  EXPECT_EQ(edit_state.fld_val_buf.min, 0);
}

// Panel circuits name their zone and relay; the name is cut for the suffix.
TEST_F(GetLighting, PanelCircuitZoneNames) {
  const int user = User_def_type();
  ASSERT_GE(user, 0);
  edit_state.cur_dim[DK_LP] = 1;
  // Kind 7 in the first list row selects the powerlink panel, as in the breaker test.
  Db_raw_put(list_arg2, 7, 1);
  Page(1, 10);
  Db_raw_put(lite_zone_type, 0, 3);
  Db_raw_put(lite_num_of_relays, 3, 3);
  Db_raw_put(lite_zone_name_type, user, 3);
  Db_puts("ABCDEFGHIJKL", lite_zone_edited_name, 3);
  Db_raw_put(lite_zone_type, 2, 4);
  Db_raw_put(lite_num_of_relays, 2, 4);
  Db_raw_put(lite_zone_name_type, 1, 4);
  Db_raw_put(lite_zone_type, 1, 5);  // own outputs: not on a panel
  Db_raw_put(lite_num_of_relays, 1, 5);
  // A circuit packs its zone and relay as zone * 8 + relay: 3 * 8 + 2 = 26 is relay 2 of zone 3,
  // shown as the letter b.
  Db_raw_put(lite_powerlink_zone, 3 * 8 + 2, 1, 1);
  Db_raw_put(lite_powerlink_zone, 4 * 8 + 2, 1, 2);
  // Relay 3 of a zone that has two relays counts as not configured.
  Db_raw_put(lite_powerlink_zone, 4 * 8 + 3, 1, 3);
  Db_raw_put(lite_powerlink_zone, 5 * 8 + 1, 1, 4);
  Db_raw_put(lite_powerlink_zone, 0, 1, 5);
  char list_name[32];
  // A name from the list gets the zone number as well as the relay letter, an edited name the
  // letter alone. With 12 characters of name and 3 of suffix the text fills its 15 places.
  std::snprintf(list_name, sizeof list_name, "%.12s 4b", Get_list_phrase(LIS_LIGHTING_ZONE, 1));
  const std::string want[] = {"ABCDEFGHIJKL b", list_name, "Not configured", "Not configured",
                              "Not configured"};
  for (int o = 1; o <= 5; o++) {
    fld.o = static_cast<uint16_t>(o);
    const std::string t = Get(GEF_Get_powerlink_zone_name);
    EXPECT_EQ(t, want[o - 1]) << o;
    EXPECT_LE(t.size(), 15u) << o;
  }
  // A name longer than the room left is cut for the suffix.
  Db_raw_put(lite_zone_name_type, 0, 3);
  // Zone 3 now takes its name from the list, so the suffix for the same circuit grows from " b" to
  // " 3b" and must survive the cut.
  Db_puts("", lite_zone_edited_name, 3);
  fld.o = 1;
  const std::string t = Get(GEF_Get_powerlink_zone_name);
  EXPECT_LE(t.size(), 15u);
  EXPECT_EQ(t.substr(t.size() - 3), " 3b");
}

TEST_F(GetLighting, PhotocellByKindRestoresTheField) {
  edit_state.cur_dim[DK_LZ] = 1;
  fld.pnum = anlg_current_value;
  fld.token = TKN_FLOAT;
  Db_raw_put(lite_photo_type, 1, 1);
  Db_raw_put(lite_share_photocells, 1);
  // The level is in tenths: 425 must come out as 42.5.
  Db_raw_put(lite_calc_level, 425, 1);
  Get(GEF_Get_photocell_board);
  EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), 42.5f);
  // The field is shared with whatever is drawn next, so the getter must leave its parameter and
  // index as it found them.
  EXPECT_EQ(fld.pnum, anlg_current_value);
  EXPECT_EQ(fld.bnum, 0);
}

// Each id must have a function of its own; the id in the message tells which one does not.
TEST_F(GetLighting, NoIdLeftOnTheStandIn) {
  for (int id : {5223, 5224, 5225, 5226, 5252, 5253, 5415, 5417, 5351, 5352, 5353, 5354, 5355, 5356,
                 5357, 5358, 5359})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
