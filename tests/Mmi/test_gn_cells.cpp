// The cells shared by the evaporator, pack and generic-device grids.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/get/gn_cells.h"
#include "tests/Mmi/gn_env.h"

namespace {

// Checks the helpers that turn device descriptions, node values and circuit tables into grid
// cells, row lookups and flags. List, Parm and Value fill the tables, counting lists and
// parameters from 1, while the functions under test take these indexes from 0; Cell makes that
// step with p - 1. The display units are read from the database settings, so a test must store
// them before it asks for a text. Out parameters are preset to -1 to show whether a function wrote
// them.
class GnCells : public GnTest {
 protected:
  std::string Cell(int p, int* token = nullptr) {
    return Format_generic_param_cell(NODE, SLOT, p - 1, token);
  }
};

// Each type letter and unit as cell text, token and value; the display
// units come from the settings.
TEST_F(GnCells, ParameterCellsByTypeUnitAndList) {
  List(1, {{0, "Idle"}, {5, "Cooling"}});
  // Raw 'F' values are tenths. 770 is 77.0 °F, and (77 - 32) * 5 / 9 = 25.0 °C; 1450 is 145.0 psi,
  // and 145 / 14.5 = 10.0 bar. Unit 15 is a difference, so the 32 is not taken off: 9.0 * 5 / 9 =
  // 5.0. Numbers and On/Off are padded to eight places, list texts and NaN are not. A 'B'
  // parameter with a list takes its text from the list instead of On/Off.
  struct {
    char type;
    int unit, list, temp_unit, pres_unit;
    int32_t raw;
    const char* text;
    int token;
  } cases[] = {
      {'F', 3, 0, 3, 1, 770, "    77.0", TKN_FLOAT},
      {'F', 3, 0, 4, 1, 770, "    25.0", TKN_FLOAT},          // tenths °F shown in °C
      {'F', 1, 0, 3, 2, 1450, "    10.0", TKN_FLOAT},         // psi tenths / 14.5 with bar
      {'F', 15, 0, 4, 1, 90, "     5.0", TKN_FLOAT},          // a difference: x 5/9
      {'F', 3, 0, 4, 1, -21474830, "NaN", TKN_FLOAT},         // at the limit
      {'F', 0, 0, 4, 1, -21474820, "-2147482.0", TKN_FLOAT},  // just above it
      {'I', 3, 0, 4, 1, 77, "      25", TKN_INT},             // whole °F in whole °C
      {'I', 3, 0, 4, 1, -40, "     -40", TKN_INT},
      {'W', 0, 0, 4, 1, 77, "      77", TKN_INT},  // no unit: as it stands
      {'B', 0, 0, 3, 1, 9, "      On", TKN_LIST},
      {'B', 0, 0, 3, 1, 0, "     Off", TKN_LIST},
      {'L', 0, 1, 3, 1, 5, "Cooling", TKN_DYNLIST},
      {'L', 0, 1, 3, 1, 0x105, "Cooling", TKN_DYNLIST},  // the low byte counts
      {'L', 0, 1, 3, 1, 7, "erx", TKN_DYNLIST},          // not in its list
      {'B', 0, 1, 3, 1, 1, "erx", TKN_DYNLIST},          // 1 is not a value of the list
  };
  for (const auto& k : cases) {
    Db_raw_put(syst_mmiunits_temp, k.temp_unit);
    Db_raw_put(syst_mmiunits_pres, k.pres_unit);
    Parm(4, k.type, 'R', k.unit, k.list);
    Value(4, k.raw);
    // No case expects -1, so a token that was left unwritten fails the check.
    int token = -1;
    EXPECT_EQ(Cell(4, &token), k.text) << k.type << " " << k.raw;
    EXPECT_EQ(token, k.token) << k.type << " " << k.raw;
  }
}

TEST_F(GnCells, ListIndexIsAbsentOutsideTheTables) {
  List(2, {{3, "Run"}});
  Parm(9, 'L', 'W', 0, 2);
  Value(9, 3);
  // List 2 is index 1 here, parameter 9 is index 8, and the node counts from 0 too. The result 0
  // is the position of value 3 in the list, not the value itself.
  EXPECT_EQ(Find_device_list_index(SLOT, 1, 8, NODE - 1), 0);
  EXPECT_EQ(Find_device_list_index(SLOT, 0, 8, NODE - 1), GN_LIST_ABSENT);  // empty list
  // This and the next two calls each put one index just past its table and keep the others valid,
  // so each bound is checked by itself.
  EXPECT_EQ(Find_device_list_index(SLOT, DEV_LISTS, 8, NODE - 1), GN_LIST_ABSENT);
  EXPECT_EQ(Find_device_list_index(DEV_SLOTS, 1, 8, NODE - 1), GN_LIST_ABSENT);
  EXPECT_EQ(Find_device_list_index(SLOT, 1, DEV_PARMS, NODE - 1), GN_LIST_ABSENT);
  // Cell(0) passes parameter index -1.
  EXPECT_EQ(Cell(0), "N/A");
  EXPECT_STREQ(Format_generic_param_cell(NODE, -1, 3, nullptr), "N/A");
  EXPECT_STREQ(Format_generic_param_cell(NODE, SLOT, DEV_PARMS, nullptr), "N/A");
}

TEST_F(GnCells, UnitTextFollowsTheSelectedUnits) {
  // Units 3 and 4 both follow the temperature setting and unit 1 the pressure setting. ppm has no
  // alternative, and type 'B' shows no unit even when one is set.
  struct {
    char type;
    int unit, temp_unit, pres_unit;
    const char* text;
  } cases[] = {
      {'F', 3, 4, 1,
       "\xB0"
       "C"},
      {'F', 4, 3, 1,
       "\xB0"
       "F"},
      {'F', 1, 3, 2, "Bar"},
      {'I', 6, 3, 1, "ppm"},
      {'B', 3, 4, 1, ""},
  };
  for (const auto& k : cases) {
    Db_raw_put(syst_mmiunits_temp, k.temp_unit);
    Db_raw_put(syst_mmiunits_pres, k.pres_unit);
    Parm(2, k.type, 'R', k.unit);
    char t[24];
    EXPECT_STREQ(Generic_param_unit_text(t, sizeof t, SLOT, 1), k.text) << k.unit;
  }
}

TEST_F(GnCells, EvaporatorListRowsBeyondTheTableLeaveTheOuts) {
  // Row 375 is the last one, so 376 is the first index that must be refused.
  screen_state.lists.evap_grid[375] = {4, 12, 3, 1, 9};
  int sg = -1, ct = -1, ca = -1, mult = -1;
  int32_t cnt = -1;
  EXPECT_FALSE(Get_evap_list_row(376, &sg, &ct, &ca, &cnt, &mult));
  EXPECT_FALSE(Get_evap_list_row(-1, &sg, &ct, &ca, &cnt, &mult));
  // Five outs still at -1 add up to -5.
  EXPECT_EQ(sg + ct + ca + mult + cnt, -5);
  // An out the caller doesn't need may be null; ct stays -1 below because it wasn't passed.
  EXPECT_TRUE(Get_evap_list_row(375, &sg, nullptr, &ca, &cnt, nullptr));
  EXPECT_EQ(sg, 4);
  EXPECT_EQ(ct, -1);
  EXPECT_EQ(ca, 3);
  EXPECT_EQ(cnt, 9);
}

TEST_F(GnCells, ControllersOfACircuitByItsType) {
  // The stored counts all differ, so reading the wrong table for a type shows up as a wrong
  // number. Type 1 gives 1 with no count stored for it, and types 3 and 7 give 0.
  Db_raw_put(rfct_num_of_sensors_per_circ, 3, 1, 1);
  Db_raw_put(rfzmx_num_of_mirexas_in_circ, 4, 1, 1);
  Db_raw_put(rfdm_num_of_dm_in_circ, 5, 1, 1);
  Db_raw_put(rfdc_num_of_dc_in_circ, 6, 1, 1);
  Db_raw_put(rfgn_num_of_gn_in_circ, 2, 1, 1);
  Db_raw_put(rfgn_addr, NODE, 1, 1, 1);
  struct {
    int type, count;
  } cases[] = {{0, 3}, {1, 1}, {2, 4}, {3, 0}, {4, 5}, {5, 6}, {6, 2}, {7, 0}};
  for (const auto& k : cases) {
    Db_raw_put(rfct_type, k.type, 1, 1);
    EXPECT_EQ(Num_circuit_controllers(1, 1), k.count) << k.type;
  }
}

// Offline, unconfigured or alarmed raises the flag; by address or by element.
TEST_F(GnCells, AlarmFlagOfAGenericDevice) {
  Db_raw_put(rfgn_addr, NODE, 2, 3, 1);
  // With an address given, the element indexes stay 0. With address 0, as in the next call, the
  // node is looked up at element 2, 3, 1.
  EXPECT_FALSE(Generic_device_alarm_flag(rfgn_addr, 0, 0, 0, ADDR));
  EXPECT_FALSE(Generic_device_alarm_flag(rfgn_addr, 2, 3, 1, 0));
  EXPECT_TRUE(Generic_device_alarm_flag(rfgn_addr, 2, 3, 2, 0));  // nothing there
  Db_raw_put(dbsy_node_status, 0, Pt_row(GN_PTYPE) + 1, ADDR);    // offline, no alarm
  EXPECT_TRUE(Generic_device_alarm_flag(rfgn_addr, 0, 0, 0, ADDR));
  EXPECT_TRUE(Generic_device_alarm_flag(rfgn_addr, 2, 3, 1, 0));
  EXPECT_TRUE(Generic_device_alarm_flag(rfgn_pack, 0, 0, 0, ADDR));
}

TEST_F(GnCells, PackOfAGridRow) {
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 3, 1);
  // Position i holds group 4 - i, so a mix-up of position and group number changes the result.
  for (int i = 1; i <= 3; i++) Db_raw_put(refr_sctn_grp_index, 4 - i, 1, i);  // groups 3, 2, 1
  // Two pack nodes: node 5 at address 30 on group 2, node 3 at 17 on group 3.
  Db_raw_put(dbsy_octl_gn_bdpt_num, 30, 5);
  Db_raw_put(octl_generic_file_idx, SLOT + 1, 5);
  Db_raw_put(octl_generic_category, 2, SLOT + 1, 1);
  Db_raw_put(rfgn_pack, 5, 2);
  Db_raw_put(rfgn_pack, NODE, 3);
  // The other nodes are given address 65500, so that just node 5 and NODE are left as packs.
  for (int d = 1; d <= 120; d++)
    if (d != 5 && d != NODE) Db_raw_put(dbsy_octl_gn_bdpt_num, 65500, d);
  // With all set, the rows follow the rack's own order, 3 before 2; without it group 2 comes
  // first. Two packs fill rows 0 and 1, so row 2 and row -1 find nothing and leave sg at -1.
  struct {
    int key, all;
    bool found;
    int sg;
  } cases[] = {{0, 0, true, 2}, {1, 0, true, 3},   {2, 0, false, -1}, {0, 1, true, 3},
               {1, 1, true, 2}, {2, 1, false, -1}, {-1, 1, false, -1}};
  for (const auto& k : cases) {
    int sg = -1;
    EXPECT_EQ(Find_pack_of_row(k.key, k.all, &sg), k.found) << k.key << " " << k.all;
    EXPECT_EQ(sg, k.sg) << k.key << " " << k.all;
  }
}

TEST_F(GnCells, ScheduleCellsByTheirDayKind) {
  // Seven cells make one schedule entry, and its day kind decides which of them are shown. The
  // same cell can go either way: cell 0 is shown for kind 3 and skipped for kind 1. Cells -1 and
  // 86 lie outside the schedule and are skipped.
  struct {
    int cell, kind;
    bool skip;
  } cases[] = {{0, 3, false},  {0, 1, true},  {7, 5, false},  {1, 2, false},  {1, 4, true},
               {36, 1, false}, {2, 3, true},  {43, 1, false}, {49, 2, false}, {85, 1, false},
               {44, 1, true},  {86, 1, true}, {-1, 3, true}};
  for (const auto& k : cases) {
    // The day kind is the third value of each group of seven: for cell 36, 36 / 7 * 7 = 35, plus 3
    // is parameter 38. It must be stored before the check, which reads it.
    if (k.cell >= 0 && k.cell <= 85) Value(k.cell / 7 * 7 + 3, k.kind);
    EXPECT_EQ(Generic_sched_cell_skip(k.cell, NODE), k.skip) << k.cell;
  }
}

TEST_F(GnCells, CircuitPointAddressText) {
  // Type 6 is the circuit type whose controllers are generic devices, so the address is looked up
  // in rfgn_addr.
  Db_raw_put(rfct_type, 6, 1, 2);
  char t[20];
  EXPECT_STREQ(Format_circuit_point_address(t, sizeof t, 1, 2, 1), " ");  // no device
  Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
  EXPECT_STRNE(Format_circuit_point_address(t, sizeof t, 1, 2, 1), " ");
  // The text must contain 17, the address of NODE; its exact layout is left open.
  EXPECT_NE(std::string(t).find("17"), std::string::npos) << t;
}

}  // namespace
