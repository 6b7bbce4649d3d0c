// The generic-device, meter and schedule pages as the engine shows them.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/edit/edit_state.h"
#include "slib/phrase.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Draws whole pages through the engine and reads them back as text, so the checks cover layout and
// visibility as the operator sees them.
class GnScreens : public MmiTest {
 protected:
  // Joins the 24 rows into one text, used to search the page as a whole and to print it when a
  // check fails.
  static std::string Screen_text() {
    std::string s;
    for (int r = 0; r < 24; r++) s += Row(r) + "\n";
    return s;
  }
};

TEST_F(GnScreens, EachPageShowsItsTitleAndIsBuilt) {
  struct {
    int32_t number;
    int title;
  } cases[] = {
      {11200, FPH_Pack_Config},          {11201, FPH_Pack_Circuits},
      {11070, FPH_Parameter_Groups},     {11074, FPH_Read_Values},
      {21060, FPH_Generic_Device_Setup}, {21064, FPH_Generic_Status},
      {120502, FPH_Meter_Device},        {120503, FPH_Meter_Setup},
      {120509, FPH_Meter_Setup},         {140102, FPH_Schedule_Detail},
      {11203, FPH_Evap_Config},
  };
  for (auto c : cases) {
    Go(c.number);
    const std::string text = Screen_text();
    // Titles are compared through the phrase table, so a reworded phrase does not break the test;
    // only its place on row 1 is fixed.
    EXPECT_NE(Row(1).find(Get_phrase(c.title)), std::string::npos) << c.number << "\n" << text;
    EXPECT_EQ(text.find("not built"), std::string::npos) << c.number;
  }
}

// One schedule is changed step by step, and the page is opened again after each change, because
// its fields are laid out from the settings found at that time.
TEST_F(GnScreens, ScheduleDetailShowsTheStartsOfItsSchedule) {
  edit_state.cur_dim[DK_GSP] = 2;
  // Use 4 is a defrost schedule, which together with the stagger switch at 0 is what brings up
  // Calc.
  Db_raw_put(gsp_usage, 4, 2);
  Db_raw_put(gsp_sched_num, 3, 2);
  Db_raw_put(gsp_def_auto_stagger, 0, 2);
  // The starts are HHMM numbers shown from row 8 down in 12-hour form, so 600 appears as 06:00AM
  // and 2200 as 10:00PM on row 10.
  const int starts[] = {600, 1400, 2200};
  for (int i = 0; i < 3; i++) Db_raw_put(gsp_sched_ontime, starts[i], 2, i + 1);
  Go(140102);
  const std::string text = Screen_text();
  EXPECT_NE(Row(8).find("06:00AM"), std::string::npos) << text;
  EXPECT_NE(Row(10).find("10:00PM"), std::string::npos) << text;
  EXPECT_EQ(Row(11).find(":"), std::string::npos) << text;  // no fourth start
  EXPECT_NE(Row(7).find(Get_phrase(FPH_Calc)), std::string::npos) << text;
  // The keys reach the stagger switch, "Calc" and each start in turn.
  struct {
    int row, col;
  } downs[] = {{6, 20}, {7, 26}, {8, 3}, {9, 3}, {10, 3}, {20, 20}};
  // The last stop lies beyond the third start, so the cursor must pass the rows of unused starts.
  // Row and column are packed into one number, as in 620 for row 6, column 20, so one check covers
  // both.
  for (const auto& d : downs) {
    Process_key(KEY_DOWN);
    const v_fld& f = edit_state.v_flds[edit_state.current_location];
    EXPECT_EQ(f.row * 100 + f.col, d.row * 100 + d.col) << Screen_text();
  }
  EXPECT_EQ(Row(21).find(Get_phrase(FPH_Input)), std::string::npos) << text;
  EXPECT_NE(Row(22).find(Get_phrase(FPH_PG_DN_for_more)), std::string::npos) << text;
  Db_raw_put(gsp_def_auto_stagger, 1, 2);  // staggered starts are laid out, not spread
  // The stored starts are unchanged, but the page has to be laid out again for the stagger switch
  // to take Calc away.
  Go(140102);
  EXPECT_EQ(Row(7).find(Get_phrase(FPH_Calc)), std::string::npos) << Screen_text();
  Db_raw_put(gsp_usage, 1, 2);  // a lighting schedule has no "Calc"
  Db_raw_put(gsp_def_auto_stagger, 0, 2);
  Go(140102);
  EXPECT_EQ(Row(7).find(Get_phrase(FPH_Calc)), std::string::npos) << Screen_text();
  EXPECT_NE(Row(8).find("06:00AM"), std::string::npos) << Screen_text();
  // Controlled by its input alone: no times, and the input asked for.
  Db_raw_put(gsp_sched_ctrl, 1, 2);
  Go(140102);
  // A time would contain a colon, so its absence on row 8 shows that the starts are hidden
  // although they are still stored.
  EXPECT_EQ(Row(8).find(":"), std::string::npos) << Screen_text();
  EXPECT_NE(Row(21).find(Get_phrase(FPH_Input)), std::string::npos) << Screen_text();
  // A miscellaneous schedule has no devices to page to.
  Db_raw_put(gsp_usage, 0, 2);
  Go(140102);
  EXPECT_EQ(Row(22).find(Get_phrase(FPH_PG_DN_for_more)), std::string::npos) << Screen_text();
}

TEST_F(GnScreens, ScheduleDetailNamesTheUseOfItsGroup) {
  edit_state.cur_dim[DK_GSP] = 3;
  const struct {
    int32_t usage;
    std::string shown;
  } cases[] = {
      {0, "Misc."},    {1, "Case Lighting"}, {2, "Night Setback"},
      {3, "Shutdown"}, {4, "Defrost"},       {5, "Coord Defrost"},
      {9, "9"},  // no such use: its number
  };
  for (const auto& c : cases) {
    Db_raw_put(gsp_usage, c.usage, 3);
    Go(140102);
    // The comparison takes one more character than the name and expects a space there. A longer
    // text that merely begins with the name, or further digits after the 9, would fail.
    EXPECT_EQ(Row(4).substr(20, c.shown.size() + 1), c.shown + " ") << c.usage << "\n"
                                                                    << Screen_text();
  }
}

// The same meter is shown twice, first with type 1 and then as generic, so rows 19 to 22 can
// differ only because of the type.
TEST_F(GnScreens, APlainMeterHasItsOwnSetupRowsAndAGenericOneHasNot) {
  constexpr int EM = 7, EMON = 1, GENERIC = 5;
  edit_state.cur_dim[DK_EM] = EM;
  Db_raw_put(emon_num_of_ct_sets, 2, EM);
  Db_raw_put(emon_ct_current, 200, EM);
  Db_raw_put(emon_voltage, 120, EM);
  // Demand limiting stores the number of the meter it uses; naming this one is what turns its row
  // to On.
  Db_raw_put(dlim_use_emon, EM);
  Db_raw_put(emon_is_an_emon, EMON, EM);
  Go(120503);
  const std::string text = Screen_text();
  EXPECT_NE(Row(19).find(Get_phrase(FPH_Demand_Limiting)), std::string::npos) << text;
  EXPECT_NE(Row(19).find(Get_phrase(FPH_On)), std::string::npos) << text;
  // The stored 2 appears as 3, right-aligned in five columns; the current and the voltage below
  // are shown as stored.
  EXPECT_EQ(Row(20).substr(22, 5), "    3") << text;  // CT sets shown one higher
  EXPECT_EQ(Row(21).substr(22, 5), "  200") << text;
  EXPECT_EQ(Row(22).substr(22, 5), "  120") << text;
  Db_raw_put(emon_is_an_emon, GENERIC, EM);
  Go(120503);
  // The rows must be blank over the full 40 columns, so labels left behind without their values
  // would be found too.
  for (int r = 19; r <= 22; r++) EXPECT_EQ(Row(r), std::string(40, ' ')) << Screen_text();
}

// A circuit whose generic device is one controller of several sections has
// no evaporator count to set (the controller is its one device).
TEST_F(GnScreens, AMultiSectionCircuitHasNoEvaporatorCount) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  for (const int32_t multi : {0, 1}) {
    // The flag belongs to group 1, circuit 2, the circuit set in the context above. Both values
    // are tried, since the evaporator row must disappear with 1 and be there with 0.
    Db_raw_put(rfgn_is_multi_evap, multi, 1, 2);
    Go(11072);
    EXPECT_EQ(Row(4).find(Get_phrase(FPH_Evaporators)) != std::string::npos, multi == 0)
        << multi << "\n"
        << Screen_text();
    // The multi-section row stays in both cases, as it is where the setting itself is shown.
    EXPECT_NE(Row(5).find(Get_phrase(FPH_Multi_Section)), std::string::npos) << Screen_text();
  }
}

}  // namespace
