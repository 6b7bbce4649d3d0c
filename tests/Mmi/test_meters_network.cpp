// Energy meter conditions and values, the Ethernet set-up and unit-role
// conditions, analog output modules, and the meter history summary.
#include <cstring>
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/shared/emon_hist_stat.h"
#include "slib/datetime.h"
#include "slib/tasks.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Writes raw database values, picks a page and row, and then asks the screen functions what they
// show, through the Vis and Get helpers of the base fixture. Meter 2 is made the current one
// before each test, which is why the meter tests write to element 2. A list test sets the row with
// Page and fld.o first, since its functions work out the element from them. The unit type is
// shared beyond one test, so it is put back to QX at the end of each.
class MetersNetwork : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    // The tests write point numbers such as 201, 305 and 11010 into these same parameters, so each
    // test starts with them at their defaults.
    for (int t = 0; t <= 16; t++) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
    edit_state.cur_dim[DK_EM] = 2;
    // An all-zero summary stands for no history; HistoryDaysAndStats relies on it for its first
    // check.
    const uint32_t none[EMON_HIST_ITEMS] = {};
    Set_emon_hist_stats(none);
  }
  void TearDown() override { unit_type = QX; }
  // The element must match cur_dim[DK_EM], or the conditions would look at a meter this never
  // wrote.
  void Kind(int k) { Db_raw_put(emon_is_an_emon, k, 2); }
  int32_t Value() const { return edit_state.fld_val_buf.value; }
};

TEST_F(MetersNetwork, MeterKinds) {
  struct {
    int kind;
    // The last column is false exactly where pulse_or_kw or generic is true, that is for kinds 2,
    // 4 and 5. Kinds 6 and 200 name no meter type, yet the two negated conditions still hold for
    // them.
    bool watt_node, pulse_or_kw, generic, not_generic, not_pulse_kw_gn;
  } cases[] = {{0, true, false, false, true, true},   {3, true, false, false, true, true},
               {2, false, true, false, true, false},  {4, false, true, false, true, false},
               {5, false, false, true, false, false}, {1, false, false, false, true, true},
               {6, false, false, false, true, true},  {200, false, false, false, true, true}};
  for (const auto& c : cases) {
    Kind(c.kind);
    EXPECT_EQ(Vis(VIF_This_emon_is_a_watt_node), c.watt_node) << c.kind;
    EXPECT_EQ(Vis(VIF_This_emon_is_pulse_or_bxi_kw), c.pulse_or_kw) << c.kind;
    EXPECT_EQ(Vis(VIF_This_emon_is_generic), c.generic) << c.kind;
    EXPECT_EQ(Vis(VIF_This_emon_is_not_generic), c.not_generic) << c.kind;
    EXPECT_EQ(Vis(VIF_This_emon_not_pulse_or_bxi_kw_or_gn), c.not_pulse_kw_gn) << c.kind;
  }
  // Outside 0..5 no kind test holds.
  Kind(6);
  for (int id : {VIF_This_emon_is_an_emon, VIF_This_emon_is_a_wnplus, VIF_This_emon_is_bxi_kw,
                 VIF_This_emon_is_pulse_type, VIF_This_emon_is_pulse_or_bxi_kw_or_gn})
    EXPECT_FALSE(Vis(id)) << id;
}

// The list uses the page number itself: page 2 row 1 at 6 a page is meter 7.
TEST_F(MetersNetwork, MeterRowsByPageNumber) {
  fld.o = 1;
  // The third argument of Page must make no difference here: with 0 or 1 the row appears only once
  // the count reaches 7.
  for (int offset : {0, 1}) {
    Page(2, 6, offset);
    Db_raw_put(emon_num_of_meters, 6);
    EXPECT_FALSE(Vis(VIF_Number_of_emons)) << offset;
    Db_raw_put(emon_num_of_meters, 7);
    EXPECT_TRUE(Vis(VIF_Number_of_emons)) << offset;
  }
}

// Zero in dlim_use_emon means no meter is chosen, so the combined condition holds while the one
// for this meter does not.
TEST_F(MetersNetwork, DemandLimitingMeter) {
  Db_raw_put(dlim_use_emon, 0);
  EXPECT_TRUE(Vis(VIF_No_emon_or_this_emon));
  EXPECT_FALSE(Vis(VIF_This_emon_for_demand_limiting));
  Db_raw_put(dlim_use_emon, 2);
  Db_raw_put(dlim_coupling_switch_enable, 1);
  EXPECT_TRUE(Vis(VIF_Coupling_switch_enabled));
  // The switch parameter is still 1 here, so the coupling condition has to turn false from the
  // meter number alone: 3 is not the current meter 2.
  Db_raw_put(dlim_use_emon, 3);
  EXPECT_FALSE(Vis(VIF_No_emon_or_this_emon));
  EXPECT_FALSE(Vis(VIF_Coupling_switch_enabled));
}

TEST_F(MetersNetwork, HistoryDaysAndStats) {
  EXPECT_TRUE(Vis(VIF_No_emon_days));
  // 2026-12-15 (a Tuesday) is day 20802; item 0 counts only its low byte.
  const uint32_t items[EMON_HIST_ITEMS] = {0x100 + 3, 20802, 20800, 12345, 0,
                                           20802,     605,   4115,  20802, 0};
  Set_emon_hist_stats(items);
  EXPECT_TRUE(Vis(VIF_Any_emon_days));
  struct {
    // Offsets 10 to 13 give the parts of a date: day 20802 comes out as month 12, year 2026,
    // weekday 2 for Tuesday and day of the month 15.
    int o, value;
  } cases[] = {{0, 3}, {10, 12}, {11, 2026}, {12, 2}, {13, 15}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.o);
    Get(GEF_Get_Emon_stats);
    EXPECT_EQ(Value(), c.value) << c.o;
  }
  // Item 3 is kept in tenths and shown as a float, 12345 becoming 1234.5, so it is read with
  // Fld_float and not with Value.
  fld.o = 3;
  Get(GEF_Get_Emon_stats);
  EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), 1234.5f);
  // Past the summary the buffer stays as the dispatcher preset it.
  fld.o = 14;
  EXPECT_EQ(Get(GEF_Get_Emon_stats), "");
  EXPECT_EQ(Value(), 0);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_TEXT);
}

TEST_F(MetersNetwork, MeterEnergyByKind) {
  // Row 2 of page 1 is meter 2, the same element that Kind writes.
  Page(1, 10);
  fld.o = 2;
  // Meter 2 read as a generic device on node 9: its first value in tenths.
  Kind(5);
  Db_raw_put(bptype_defs[16].pnum[0], 201, 9);
  Db_raw_put(emgn_addr, 9, 2);
  Db_raw_put(octl_generic_value, 12345, 9, 1);
  Db_puts("Main", octl_name, IDX_BPINDEX, 9);
  bp_addr a{};
  // These two checks prove the set-up: the address 9 stored for meter 2 must lead to index 9,
  // where the name and value were put, before the text below can mean anything.
  ASSERT_EQ(Db_getbpaddr(&a, emgn_addr, 2), DB_AOK);
  ASSERT_EQ(a.bpidx, 9);
  EXPECT_EQ(Get(GEF_Get_EMON_name_and_status), "Main             1234.5");
  // Another kind shows the accumulated energy of its node.
  Kind(0);
  Db_raw_put(bptype_defs[6].pnum[0], 201, 9);
  Db_raw_put(emon_addr, 9, 2);
  Db_raw_put(octl_emon_acc_kwh, 5005, 9);
  const std::string t = Get(GEF_Get_EMON_name_and_status);
  // The name takes the first 13 characters and the value is set to the right in the 10 after it.
  // Only the value is compared, as this test gives the node of kind 0 no name.
  EXPECT_EQ(t.substr(13), "     500.5");
}

TEST_F(MetersNetwork, EthernetRoles) {
  struct {
    // DNS is needed in every true case. A master needs the preferred hostname as well, so {1, 1,
    // 0} fails, while a unit that is not master passes with {0, 1, 0}.
    int master, dns, prehost;
    bool dns_and_prehost;
  } cases[] = {
      {1, 1, 0, false}, {1, 1, 1, true}, {0, 1, 0, true}, {0, 0, 1, false}, {1, 0, 1, false}};
  for (const auto& c : cases) {
    Db_raw_put(ethe_master, c.master);
    Db_raw_put(ethe_using_dns, c.dns);
    Db_raw_put(ethe_preferred_hostname, c.prehost);
    EXPECT_EQ(Vis(VIF_Check_dns_and_prehost), c.dns_and_prehost) << c.master << c.dns << c.prehost;
    EXPECT_EQ(Vis(VIF_Check_master_shows), c.master != 0);
    EXPECT_EQ(Vis(VIF_Check_slave_shows), c.master == 0);
    EXPECT_EQ(Vis(VIF_Check_nodns_and_master), Vis(VIF_Check_nodns_and_master_stack));
  }
  Db_raw_put(ethe_using_dns, 1);
  Db_raw_put(ethe_using_dhcp, 1);
  // Asking this condition also changes state: with DHCP on it answers false and sets the next page
  // to 0. The 9 is put in first so that the change can be seen.
  edit_state.scr_hdr.next_page = 9;
  EXPECT_FALSE(Vis(VIF_Check_dns_and_nodhcp));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
}

TEST_F(MetersNetwork, RoleAndEmailRouting) {
  unit_type = QX;
  EXPECT_TRUE(Vis(VIF_Is_simulator));
  EXPECT_FALSE(Vis(VIF_Check_virtual_display));
  unit_type = JX;
  EXPECT_FALSE(Vis(VIF_Is_simulator));
  EXPECT_TRUE(Vis(VIF_Is_simulator_not));
  // Selects element 2, the one whose comm_ethernet_type the loop writes. Type 0 alone routes
  // alarms by email; 1 and 2 both give the opposite answer.
  edit_state.cur_dim[DK_PN] = 2;
  for (int t : {0, 1, 2}) {
    Db_raw_put(comm_ethernet_type, t, 2);
    EXPECT_EQ(Vis(VIF_Send_alarm_via_email_not), t != 0) << t;
    EXPECT_EQ(Vis(VIF_Send_alarm_via_email), t == 0) << t;
  }
}

// A stepper output counts as assigned only with a code above 11010.
TEST_F(MetersNetwork, StepperOutputsNeedAnAssignedCode) {
  Page(1, 8);
  fld.o = 1;
  // Element 1 of the list holds the count and the entries start at element 2, so row 1 leads to
  // board point 6.
  Db_raw_put(list_mmi_bp, 1, 1);
  Db_raw_put(list_mmi_bp, 6, 2);
  Db_raw_put(bptype_defs[3].pnum[0], 305, 6);  // an output of board 1
  Db_raw_put(anlg_value_type, 64, 6);
  EXPECT_TRUE(Vis(VIF_VO_is_stepper));
  EXPECT_FALSE(Vis(VIF_VO_is_assigned_stepper));
  // The limit itself does not count as assigned; the code has to be greater than 11010.
  Db_raw_put(bptype_defs[3].pnum[0], 11010, 6);
  EXPECT_FALSE(Vis(VIF_VO_is_assigned_stepper));
  // The earlier number is put back so that only the value type, 1 in place of 64, can make the
  // condition false.
  Db_raw_put(bptype_defs[3].pnum[0], 305, 6);
  Db_raw_put(anlg_value_type, 1, 6);
  EXPECT_FALSE(Vis(VIF_VO_is_stepper));
  fld.o = 2;  // past the count
  // The type is a stepper's again, so the false answer for row 2 can come only from the count of
  // 1.
  Db_raw_put(anlg_value_type, 64, 6);
  EXPECT_FALSE(Vis(VIF_VO_is_stepper));
}

TEST_F(MetersNetwork, SubcoolerStagesAndCompressorDriveWarning) {
  edit_state.cur_dim[DK_SC] = 1;
  struct {
    // The number of stages matters only with two valves: one valve with 3 stages still shows a
    // single row, and so does 0 valves with 0 stages. Row 4 lies beyond the largest case.
    int valves, stages, last_row;
  } cases[] = {{1, 3, 1}, {2, 3, 3}, {0, 0, 1}};
  for (const auto& c : cases) {
    Db_raw_put(rfsc_num_of_valves, c.valves, 1);
    Db_raw_put(rfsc_num_of_stages, c.stages, 1);
    for (int row = 1; row <= 4; row++) {
      fld.o = static_cast<uint16_t>(row);
      EXPECT_EQ(Vis(VIF_Number_of_subcooler_stages), row <= c.last_row) << c.valves << "/" << row;
    }
  }
  // No drive located: no warning, as for the condenser's drive.
  EXPECT_EQ(Vis(VIF_Any_Halvo_warnings_comp), Vis(VIF_Any_Halvo_warnings_cond));
  EXPECT_FALSE(Vis(VIF_Any_Halvo_warnings_comp));
}

TEST_F(MetersNetwork, NoIdLeftOnTheStandIn) {
  for (int id : {5243, 5244, 5245, 5246}) EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id = 4506; id <= 4568; id++) EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id = 4930; id <= 4982; id++)
    if (id != 4975 && id != 4978) {
      EXPECT_FALSE(Is_stand_in(id)) << id;
    }
  EXPECT_FALSE(Is_stand_in(4464));
}

}  // namespace
