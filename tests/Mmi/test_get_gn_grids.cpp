// The evaporator and pack grids, the detail grids and the monitored circuits.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/get/gn_grids.h"
#include "Mmi/get/node_grid.h"
#include "devices/node_reply.h"
#include "devices/rivo_view.h"
#include "tests/Mmi/gn_env.h"

namespace {

// Checks what the evaporator, pack and detail getters put into grids, and the texts made for node
// values and monitored circuits. A test stores raw database rows and device parameters, sizes a
// grid where one is needed, runs the getter by its id and then reads the grid's rows, the field or
// the pending node request. Grids, device slots, the request and the read-now flag are globals, so
// SetUp and TearDown put them back to a known state. The list grids are drawn into grid 1, the
// detail grid into grid 0.
class GetGnGrids : public GnTest {
 protected:
  void SetUp() override {
    GnTest::SetUp();
    grid = &edit_state.mmi_grids[1];
    *grid = Grid_marked_for_reset();
    // An emptied request has the operation PT_OI, which the stale value test takes as "no read
    // asked for". A request or flag left by another test would upset its count of draws.
    update_rivo_now = 0;
    node_reply_state.mmi_node_request = {};
    device_slots[SLOT].loaded = 1;
  }
  void TearDown() override {
    Set_grid_current(nullptr);
    node_reply_state.mmi_node_request = {};
    update_rivo_now = 0;
    GnTest::TearDown();
  }
  void Grid(int columns, int total) {
    Init_grid(grid, 38, 15, 1, columns, total, 0, 0, 0, 0, 0, 0, 1, nullptr);
  }
  // q is the zero-based row. mult comes last as a parameter so that it can default to 0, but it is
  // stored before cnt. The casts are needed because braces refuse to narrow an int to uint8_t.
  void Evap_row(int q, int sg, int ct, int ca, int cnt, int mult = 0) {
    screen_state.lists.evap_grid[q] = {static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                                       static_cast<uint8_t>(ca), static_cast<uint8_t>(mult), cnt};
  }
  std::string Cell(int row, int col) { return grid->rows[row].text[col]; }
  grid_rec* grid = nullptr;
};

TEST_F(GetGnGrids, TheirIdsRunTheirOwnFunctions) {
  for (int id : {5638, 5639, 5641, 5642, 5643, 5644, 5645, 5646, 5647, 5650, 5652, 5656, 5740, 5741,
                 5742, 5743})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// A unit circuit with three sections: one group of three rows, the circuit
// number in the first only, names with the letters a, b, c.
TEST_F(GetGnGrids, AUnitCircuitWithThreeSectionsIsOneGroup) {
  // Db_raw_put takes the value first and the indexes after it: type 0 for sg 1, ct 4, the same
  // pair that Evap_row puts in the rows.
  Db_raw_put(rfct_type, 0, 1, 4);
  Db_raw_put(rfct_num_of_sensors_per_circ, 3, 1, 4);
  for (int e = 1; e <= 3; e++) Evap_row(e - 1, 1, 4, e, 1);
  Grid(4, 3);
  Get(GEF_Get_evap_list_grid);
  // The common part of the names is row 0 without its last letter, so the test does not depend on
  // the wording. An empty cell gives an empty name and a failed comparison, not an exception.
  const std::string name = Cell(0, 1).substr(0, Cell(0, 1).size() - 1);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(grid->rows[i].group_member, 1) << i;
    EXPECT_EQ(grid->rows[i].group_size, 3) << i;
    // All three rows point back to row 0, the first row included.
    EXPECT_EQ(grid->rows[i].group_first, 0) << i;
    EXPECT_EQ(Cell(i, 1), name + static_cast<char>('a' + i)) << i;
    EXPECT_EQ(grid->rows[i].marked[2], 0) << i;
  }
  EXPECT_EQ(Cell(0, 0), "  4");
  EXPECT_EQ(Cell(1, 0), " ");
  EXPECT_EQ(Cell(2, 0), " ");
  // Three sensors are declared but no case temperature point is stored, hence the text for an
  // unconfigured one.
  EXPECT_EQ(Cell(0, 2), " Uncfg");
}

// A case temperature on an I/O board that is offline.
TEST_F(GetGnGrids, ASensorOnAnOfflineBoard) {
  Db_raw_put(rfct_type, 0, 2, 1);
  Db_raw_put(rfct_num_of_sensors_per_circ, 1, 2, 1);
  constexpr int bp = 9, node = 5, board = 1;
  Db_raw_put(rfct_case_temp, bp, 2, 1, 1);
  // The packed number is 1000 * 17 + 100 * 1 + 5 = 17105. Its board 1 and node 5 must match the
  // indexes of the node status below, or the status would not apply to this point.
  Db_raw_put(dbsy_anlg_si_bdpt_num, 1000 * 17 + 100 * board + node, bp);
  Evap_row(0, 2, 1, 1, 1);
  Grid(4, 1);
  // Online comes first, so the second pass also proves that a redraw changes the colour of a row
  // already drawn.
  for (int status : {1, 0}) {
    Db_raw_put(dbsy_node_status_rco, status, node, board);
    Get(GEF_Get_evap_list_grid);
    EXPECT_EQ(grid->rows[0].color_kind, status ? 0 : 1) << status;
    if (status) continue;
    EXPECT_EQ(Cell(0, 2), "   ***");
    EXPECT_EQ(Cell(0, 3), "Offline");
  }
}

// A generic evaporator whose temperature is 61 s old: marked, and read
// on the 15th draw or at once after update_rivo_now.
TEST_F(GetGnGrids, StaleGenericValuesAreMarkedAndRead) {
  Db_raw_put(rfct_type, 6, 1, 2);
  Db_raw_put(rfgn_num_of_gn_in_circ, 1, 1, 2);
  Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
  Db_puts("Dairy 1", octl_description, NODE, 1);
  // Designations are indexed from zero while the row's ca starts at 1, so ca 1 finds its
  // parameters at index 0.
  device_slots[SLOT].designations.case_temp_parm[0] = 4;
  device_slots[SLOT].designations.reg_status_parm[0] = 5;
  Parm(4, 'F', 'R', 3);
  Parm(5, 'I', 'R', 0);
  Value(4, 355, 61);
  Value(5, 2, 61);
  Evap_row(0, 1, 2, 1, 1);
  Grid(4, 1);
  update_rivo_now = 1;  // at once, and the count starts again
  Get(GEF_Get_evap_list_grid);
  // An operation other than PT_OI means a read was requested. The getter clears the flag itself,
  // so one setting of it forces one read.
  EXPECT_NE(node_reply_state.mmi_node_request.operation, PT_OI);
  EXPECT_EQ(update_rivo_now, 0);
  node_reply_state.mmi_node_request = {};
  int draws = 0;
  // Stops at the draw that asks for a read. The forced read restarted the count, so draws 1 to 14
  // leave the request empty and the 15th fills it. The limit of 30 turns a missing read into a
  // failure instead of an endless loop.
  while (node_reply_state.mmi_node_request.operation == PT_OI && draws < 30) {
    Get(GEF_Get_evap_list_grid);
    draws++;
  }
  EXPECT_EQ(draws, 15);
  EXPECT_EQ(grid->rows[0].marked[2], 1);
  EXPECT_EQ(grid->rows[0].marked[3], 1);
  EXPECT_EQ(Cell(0, 1), "Dairy 1");
  // The raw value is in tenths: 355 shows as 35.5, right-aligned in six places.
  EXPECT_EQ(Cell(0, 2), "  35.5");
  EXPECT_NE(Cell(0, 0), " ");
  // Fresh values: no mark, no read.
  Value(4, 355);
  // Both values must be fresh here, since the flag is set again below and must still not cause a
  // read.
  Value(5, 2);
  node_reply_state.mmi_node_request = {};
  update_rivo_now = 1;
  Get(GEF_Get_evap_list_grid);
  EXPECT_EQ(grid->rows[0].marked[2], 0);
  EXPECT_EQ(node_reply_state.mmi_node_request.operation, PT_OI);
}

// The settings view hides read-only rows, the measures view writable ones.
TEST_F(GetGnGrids, DetailRowsByView) {
  On(10281);
  // These three select the device stored under the indexes 1, 2, 1 of rfgn_addr.
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  edit_state.cur_dim[DK_CA] = 1;
  Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
  // The access letter decides the view: R belongs to the measures, W and L to the settings, and V
  // is expected in neither.
  Parm(1, 'F', 'R', 3, 0, "Air temp");
  Parm(2, 'I', 'W', 0, 0, "Setpoint");
  Parm(3, 'I', 'L', 0, 0, "Mode");
  Parm(4, 'I', 'V', 0, 0, "Hidden");
  Init_grid(&edit_state.mmi_grids[0], 38, 11, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, nullptr);
  grid_rec* g = &edit_state.mmi_grids[0];
  struct {
    int view;
    std::vector<std::string> names;
  } cases[] = {{0, {"Air temp"}}, {1, {"Setpoint", "Mode"}}};
  for (const auto& k : cases) {
    edit_state.view_rivo_rw = static_cast<uint8_t>(k.view);
    // Without this, rows left from the measures view could satisfy or spoil the checks of the
    // settings view.
    for (auto& r : g->rows) r = grid_row_rec{};
    Get(GEF_Get_evap_detail_grid);
    for (size_t i = 0; i < k.names.size(); i++) {
      EXPECT_EQ(std::string(g->rows[i].text[0]), k.names[i]) << k.view;
      EXPECT_EQ(g->rows[i].selectable[1], k.view == 1) << k.view;
    }
    // The end mark sits right after the last expected row, at row 1 for the measures and row 2 for
    // the settings, which also proves that nothing more is listed.
    EXPECT_EQ(g->rows[k.names.size()].end, 1) << k.view;
  }
}

// The formatter counts parameters from zero, so p = 4 is Parm 5 with list 2, and p = 5 is Parm 6
// without a list. A value missing from the list gives " erx", a blank list text " no list".
// Without a list the low byte is shown: 0x107 becomes 7.
TEST_F(GetGnGrids, StateTextsOfANode) {
  List(2, {{0, "Idle"}, {3, "Defrost"}, {4, " "}});
  Parm(5, 'I', 'R', 0, 2);
  Parm(6, 'I', 'R', 0);
  char t[24];
  struct {
    int node, p;
    int32_t value;
    int status;
    const char* text;
  } cases[] = {{NODE, 4, 3, 1, "Defrost"}, {NODE, 4, 9, 1, " erx"},    {NODE, 4, 4, 1, " no list"},
               {NODE, 5, 0x107, 1, "7  "}, {NODE, 4, 3, 0, "Offline"}, {0, 4, 3, 1, "error"},
               {NODE, 300, 3, 1, "error"}, {121, 4, 3, 1, "error"}};
  for (const auto& k : cases) {
    // Written for every case, so the offline one does not carry over. The status is keyed by the
    // device's type row and address, not by NODE.
    Db_raw_put(dbsy_node_status, k.status, Pt_row(GN_PTYPE) + 1, ADDR);
    // Parameter 300 is expected to be refused, so no value is stored for it.
    if (k.p < 300) Value(k.p + 1, k.value);
    EXPECT_STREQ(Format_node_grid_value(t, sizeof t, k.node, k.p), k.text) << k.p << " " << k.value;
  }
}

TEST_F(GetGnGrids, EvaporatorValueShortTexts) {
  char t[24];
  EXPECT_STREQ(Format_gn_evap_value(t, sizeof t, 0, 0, 0), "  --");
  EXPECT_STREQ(Format_gn_evap_value(t, sizeof t, NODE, 0, -1), "  --");
  EXPECT_STREQ(Format_gn_evap_value(t, sizeof t, NODE, 0, 0), "  --");  // no temperature parameter
  // Index 1 matches the last argument of the call below; index 0 stays without a parameter.
  device_slots[SLOT].designations.case_temp_parm[1] = 8;
  Parm(8, 'F', 'R', 0);
  Value(8, 412);
  EXPECT_STREQ(Format_gn_evap_value(t, sizeof t, NODE, 0, 1), "41.2");
  device_slots[SLOT].loaded = 0;
  EXPECT_STREQ(Format_gn_evap_value(t, sizeof t, NODE, 0, 1), "  --");
  // The slot is still not loaded here, so a missing file index takes precedence over the dashes of
  // an unloaded slot.
  Db_raw_put(octl_generic_file_idx, 0, NODE);
  EXPECT_STREQ(Format_gn_evap_value(t, sizeof t, NODE, 0, 1), "err");
}

}  // namespace

namespace {

// The lines of a monitored circuit: values, "***" while the point's board
// is offline, "Uncfg" without a point, and the online state lines.
TEST_F(GetGnGrids, MonitoredCircuitLines) {
  edit_state.cur_dim[DK_SG] = 2, edit_state.cur_dim[DK_CT] = 1, edit_state.cur_dim[DK_CA] = 1;
  constexpr int bp = 9, node = 5, board = 1;
  Db_raw_put(rfct_case_temp, bp, 2, 1, 1);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 1000 * 17 + 100 * board + node, bp);
  Db_raw_put(anlg_current_value, 385, bp);
  struct {
    int status, line;
    const char* text;
  } cases[] = {{1, 1, "38.5"},    {0, 1, "***"}, {1, 2, "Uncfg"}, {1, 5, ""},
               {0, 5, "Offline"}, {0, 6, ""},    {1, 9, ""}};
  for (const auto& k : cases) {
    Db_raw_put(dbsy_node_status_rco, k.status, node, board);
    fld.o = static_cast<uint16_t>(k.line);
    EXPECT_EQ(Get(GEF_Get_monitoring_data), k.text) << k.status << " " << k.line;
  }
}

// Enter on a detail grid row prepares the edit of that parameter; without
// a device it shows "err".
TEST_F(GetGnGrids, GridValueEditsTheRowsParameter) {
  On(10281);
  // No circuit has been selected yet, so there is no device to find.
  EXPECT_EQ(Get(GEF_Get_grid_value), "err");
  edit_state.cur_dim[DK_SG] = 1, edit_state.cur_dim[DK_CT] = 2, edit_state.cur_dim[DK_CA] = 1;
  Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
  Parm(2, 'I', 'W', 0, 0, "Setpoint");
  Value(2, 42);
  Init_grid(&edit_state.mmi_grids[0], 38, 11, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, nullptr);
  grid_rec* g = &edit_state.mmi_grids[0];
  // The cell is filled by hand because no grid getter runs in this test.
  Set_grid_cell_text(g, 0, 1, "42", 1, TKN_INT, 1, 0, 0);
  EXPECT_EQ(Get(GEF_Get_grid_value), "42");
  // The getter redirects the field to the device's parameter: grid row 0 becomes parameter number
  // 2, not 0 or 1.
  EXPECT_EQ(fld.pnum, octl_generic_value);
  EXPECT_EQ(fld.bnum, NODE);
  EXPECT_EQ(fld.o, 2);
  EXPECT_EQ(fld.token, TKN_INT);
  EXPECT_NE(std::string(edit_state.msg_line.text).find("Max"), std::string::npos);
}

}  // namespace

namespace {

// A pack row: its address, name, suction values and the state, marked while
// the state is stale.
TEST_F(GetGnGrids, PackRowsOfTheSuctionGroups) {
  Db_raw_put(rfgn_pack, NODE, 2);
  Db_raw_put(octl_generic_category, 2, SLOT + 1, 1);  // a pack controller
  Db_puts("Pack B", octl_description, NODE, 1);
  const uint16_t suction = 6, target = 7, state = 8;
  // The designations are two-byte parameter numbers at byte offsets 2, 4 and 10 of a shared area.
  // memcpy writes them without any demand on alignment.
  std::memcpy(device_slots[SLOT].designations.shared + 2, &suction, 2);
  std::memcpy(device_slots[SLOT].designations.shared + 4, &target, 2);
  std::memcpy(device_slots[SLOT].designations.shared + 10, &state, 2);
  Parm(6, 'F', 'R', 1);
  Parm(7, 'F', 'R', 1);
  Parm(8, 'I', 'R', 0);
  Value(6, 255);
  Value(7, 250);
  Value(8, 3, 61);
  Grid(5, 1);
  Get(GEF_Get_pack_list_grid);
  // Row 0 carries the number 2, the index under which the pack was stored, so row position and
  // group number are separate things.
  EXPECT_EQ(grid->rows[0].extra[0][0], 2);
  EXPECT_EQ(Cell(0, 1), "Pack B");
  EXPECT_EQ(Cell(0, 2), " 25.5");
  EXPECT_EQ(Cell(0, 3), "  25.0");
  EXPECT_EQ(Cell(0, 4), "3  ");
  EXPECT_EQ(grid->rows[0].marked[4], 1);
  // The same state with a fresh age must lose its mark on the next draw.
  Value(8, 3);
  Get(GEF_Get_pack_list_grid);
  EXPECT_EQ(grid->rows[0].marked[4], 0);
}

}  // namespace
