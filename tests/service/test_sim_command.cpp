// SIM and the board windows it drives: the rows' points, the board and module
// fields, flipping digital points, SI8's values in display units, the scroll
// bars and the typed entry, and the open switch.
#include <cmath>
#include <string>

#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "platform/ui_dialog.h"
#include "service/commands.h"
#include "tests/service/console_test_env.h"
#include "win/board_sim.h"
#include "win/boards.h"
#include "win/case_sim.h"
#include "win/settings.h"
#include "win/shutdown.h"

namespace {

// Fixture for the board windows. Its helpers write points straight into the database, and the
// tests then open a window, drive it with SIM commands and compare the window's state, the stored
// value and the ini entries. Points should be in place before a window opens, because the board
// chosen at opening depends on them.
class Sim_test : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    Reset_boards();
    Init_moi_names();                   // the phrase lists
    Db_raw_put(bxio_legacy_iotype, 0);  // pairs without a module are controller boards
  }
  void TearDown() override {
    // The boards are reset while the console environment still stands, in the reverse order of
    // SetUp.
    Reset_boards();
    Console_test::TearDown();
  }
  // A digital input on a controller board: node, point 1..8.
  static void Digital_input(int k, int node, int point, const char* name) {
    // A point is linked both ways: the index table leads from node and point to k, and the number
    // table leads from k back to the address. Both entries must name the same point.
    Db_raw_put(dbsy_digi_oi_bp_index, k, node, point);
    // Node 5, point 2 gives 200 + 200 + 5 = 405. Points stay distinct as long as the node is below
    // 100.
    Db_raw_put(dbsy_digi_oi_bdpt_num, 200 + 100 * point + node, k);
    Db_puts(name, digi_name, IDX_BPINDEX, k);
  }
  // A sensor input of the given sensor type on a controller board.
  static void Sensor_input(int k, int node, int point, const char* name, int sensor_type) {
    Db_raw_put(dbsy_anlg_si_bp_index, k, node, point);
    Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * point + node, k);
    Db_puts(name, anlg_name, IDX_BPINDEX, k);
    // The sensor type decides the unit of the value, and so how SI8 converts it for display.
    Db_raw_put(anlg_value_type, sensor_type, k);
  }
  // A case controller at a node address.
  static void Case_controller(int k, int node, const char* name) {
    // A case controller takes a whole node, so the index needs no point number.
    Db_raw_put(dbsy_octl_zmx_bp_index, k, node);
    Db_raw_put(dbsy_octl_zmx_bdpt_num, node, k);
    Db_puts(name, octl_name, IDX_BPINDEX, k);
  }
  // The result is the stored whole number in tenths: 355 is shown as 35.5.
  static int Case_temp(int k) {
    int16_t v = 0;
    Db_geta(&v, octl_case_temp, IDX_BPINDEX, k);
    return v;
  }
  // Searches the sensor types from 1 upwards for the first one with this unit, and answers 0 if
  // none of the 48 has it.
  static int Sensor_type_of_unit(int unit) {
    for (int t = 1; t <= 48; t++)
      if (Sensor_units(t) == unit) return t;
    return 0;
  }
  // The settings pick phrases of the LIS_UNITS list: pressure 2 is "Bar", and temperature 3 is a
  // text with an F in it.
  static void Units(int pres, int temp) {
    Db_raw_put(syst_mmiunits_pres, pres);
    Db_raw_put(syst_mmiunits_temp, temp);
  }
  // Reads the value in the database's own unit, which can differ from what the window shows.
  static float Stored(int k) { return Db_getfval(anlg_current_value, IDX_BPINDEX, k); }
  std::string Value_text(int row) {
    // Rows count from 1 here and the control numbers follow on from BSIM_VALUE_ID, so row 1 is
    // that number itself.
    return Control_text(boards_state.hwndSI8, BSIM_VALUE_ID + row - 1);
  }
};

// With module 0 the window reads its own kind's table by board and point. With another module, all
// three kinds read dbsy_rco_bp_index by board, module and point, starting at point 1 for OI8, 9
// for RO8 and 17 for SI8. Row index 2 of SI8 is therefore point 19.
TEST_F(Sim_test, RowsShowThePointsOfTheBoardAndModule) {
  struct Case {
    const board_sim_kind* kind;
    int board, module;
    int32_t index_pnum;  // where the row's point is looked up
    int first;           // point of row 0
  };
  const Case cases[] = {
      {&oi8_kind, 5, 0, dbsy_digi_oi_bp_index, 1}, {&oi8_kind, 5, 2, dbsy_rco_bp_index, 1},
      {&ro8_kind, 5, 2, dbsy_rco_bp_index, 9},     {&si8_kind, 3, 1, dbsy_rco_bp_index, 17},
      {&ro8_kind, 4, 0, dbsy_digi_ro_bp_index, 1},
  };
  for (const Case& c : cases) {
    // Refilling the database keeps the points of one case from answering in the next. It covers
    // the whole database, so the legacy setting has to be written again after it.
    Db_fill_all_defaults();
    Db_raw_put(bxio_legacy_iotype, 0);
    // Each row gets its own number, 20 + r, so a lookup that is off by one row shows up as a wrong
    // value.
    for (int r = 0; r < BSIM_ROWS; r++) {
      if (c.module == 0) Db_raw_put(c.index_pnum, 20 + r, c.board, c.first + r);
      else Db_raw_put(c.index_pnum, 20 + r, c.board, c.module, c.first + r);
    }
    board_sim_state s;
    s.board = c.board;
    s.module = c.module;
    for (int r = 0; r < BSIM_ROWS; r++)
      EXPECT_EQ(Board_sim_row_bpidx(c.kind, &s, r), 20 + r)
          << c.kind->create_title << " board " << c.board << " module " << c.module << " row " << r;
    s.board = c.board + 1;  // nothing configured there
    // 0 is the answer for a row without a point.
    EXPECT_EQ(Board_sim_row_bpidx(c.kind, &s, 0), 0);
  }
}

// The order matters: the first two commands run with no window open, and the rest need the OI8
// window that the toggle opens. SCROLL is refused on OI8 because its rows are states without
// scroll bars.
TEST_F(Sim_test, NeedsAnOpenWindow) {
  EXPECT_NE(Run("SIM OI8", false).find("not open"), std::string::npos);
  EXPECT_NE(Run("SIM ZZZ", false).find("ERROR"), std::string::npos);
  Toggle_oi8_window();
  EXPECT_NE(Run("SIM OI8 FROB", false).find("unknown action"), std::string::npos);
  EXPECT_NE(Run("SIM OI8 KEY BOARD NOSUCHKEY", false).find("unknown key"), std::string::npos);
  EXPECT_NE(Run("SIM OI8 KEY 9 UP", false).find("no field"), std::string::npos);
  EXPECT_NE(Run("SIM OI8 CLICK 0", false).find("row 1..8"), std::string::npos);
  EXPECT_NE(Run("SIM OI8 SCROLL 1 TOP", false).find("unknown action"), std::string::npos);
}

TEST_F(Sim_test, AnUnconfiguredBoardOpensOnBoardOneModuleZero) {
  // The saved board and module have no points in this database, so opening ignores them and starts
  // from board 1, module 0.
  Ini_put_int(INI_SEC_OI8, "board", 7);
  Ini_put_int(INI_SEC_OI8, "module", 3);
  Toggle_oi8_window();
  // The listing is the window title, a line with board and module, then one line for each row with
  // its number, name and state.
  std::string want = "OI - Board #1\nboard 1 module 0\n";
  for (int r = 1; r <= 8; r++) want += std::to_string(r) + "|<empty>|Off\n";
  EXPECT_EQ(Run("SIM OI8"), want);
}

// Boards run from 1 to 199 and modules from 0 to 11. UP and DOWN step by one and wrap at the ends.
// PGUP and PGDN step by ten, and a step past an end goes to the opposite end: board 195 PGDN gives
// 1, module 2 PGUP gives 11. A typed number counts on ENTER, and the old one stays if the entry is
// empty, not a number or out of range.
TEST_F(Sim_test, BoardAndModuleFieldKeys) {
  Digital_input(3, 5, 1, "DOOR");  // so board 5 stays when the window opens
  struct Case {
    const char* field;
    int start;
    const char* keys;
    int want;
  };
  const Case cases[] = {
      {"BOARD", 1, "UP", 199},          {"BOARD", 199, "DOWN", 1},
      {"BOARD", 5, "PGUP", 199},        {"BOARD", 195, "PGDN", 1},
      {"BOARD", 15, "PGUP", 5},         {"BOARD", 189, "PGDN", 199},
      {"BOARD", 199, "SPACE", 1},       {"BOARD", 5, "HOME", 1},
      {"BOARD", 5, "END", 199},         {"BOARD", 7, "\"250\" ENTER", 7},
      {"BOARD", 7, "\"0\" ENTER", 7},   {"BOARD", 7, "\"42\" ENTER", 42},
      {"BOARD", 7, "ESC ENTER", 7},     {"BOARD", 7, "\"4x\" ENTER", 7},
      {"MODULE", 3, "PGDN", 0},         {"MODULE", 0, "UP", 11},
      {"MODULE", 11, "DOWN", 0},        {"MODULE", 2, "PGUP", 11},
      {"MODULE", 5, "\"12\" ENTER", 5}, {"MODULE", 5, "\"11\" ENTER", 11},
  };
  Toggle_oi8_window();
  for (const Case& c : cases) {
    // The start value goes directly into the window's state, so a case does not depend on where
    // the one before it ended.
    const bool board = std::string(c.field) == "BOARD";
    (board ? boards_state.oi8_state.board : boards_state.oi8_state.module) = c.start;
    Run(std::string("SIM OI8 KEY ") + c.field + " " + c.keys);
    EXPECT_EQ(board ? boards_state.oi8_state.board : boards_state.oi8_state.module, c.want)
        << c.field << " " << c.start << " " << c.keys;
    const std::string shown =
        Control_text(boards_state.hwndOI8, board ? BSIM_BOARD_FIELD : BSIM_MODULE_FIELD);
    // The field must show the resulting value even after a refused entry: typing 250 on board 7
    // brings the 7 back.
    EXPECT_EQ(shown, std::to_string(c.want)) << c.keys;
    // -1 stands for a missing entry, as it lies outside both ranges.
    EXPECT_EQ(Ini_get_int(INI_SEC_OI8, board ? "board" : "module", -1), c.want) << c.keys;
  }
  // The last case left the module at 11, so it goes back to 0 before the title is compared.
  boards_state.oi8_state.module = 0;
  Run("SIM OI8 KEY BOARD \"5\" ENTER");
  EXPECT_STREQ(Window_text(boards_state.hwndOI8), "OI - Board #5");
}

// The order is rows 1 to 8, board, module, then row 1 again, and STAB goes the other way. The
// command counts rows from 1 while the focus field counts from 0, so KEY 8 acts on focus 7.
TEST_F(Sim_test, FocusOrderGoesRoundTheFields) {
  Toggle_ro8_window();
  Run("SIM RO8 KEY 8 TAB");
  EXPECT_EQ(boards_state.ro8_state.focus, BSIM_BOARD_FIELD);
  Run("SIM RO8 KEY BOARD STAB");
  EXPECT_EQ(boards_state.ro8_state.focus, 7);
  Run("SIM RO8 KEY BOARD TAB");
  EXPECT_EQ(boards_state.ro8_state.focus, BSIM_MODULE_FIELD);
  Run("SIM RO8 KEY MODULE TAB");
  EXPECT_EQ(boards_state.ro8_state.focus, 0);
  Run("SIM RO8 KEY 1 STAB");
  EXPECT_EQ(boards_state.ro8_state.focus, BSIM_MODULE_FIELD);
}

TEST_F(Sim_test, ClickFlipsAConfiguredPointOnly) {
  Digital_input(3, 5, 2, "DOOR");
  // The board is read from the ini when the window opens, so it has to be written before the
  // toggle. Board 5 is kept because DOOR is configured on it.
  Ini_put_int(INI_SEC_OI8, "board", 5);
  Toggle_oi8_window();
  EXPECT_NE(Run("SIM OI8").find("2|DOOR|Off\n"), std::string::npos);
  Run("SIM OI8 CLICK 2");
  EXPECT_NE(Run("GETB 4607 BPINDEX 3").find("1"), std::string::npos);
  // 9 is neither state, so a read that leaves v untouched cannot pass for a flip.
  uint8_t v = 9;
  Db_getb(&v, digi_current_value, IDX_BPINDEX, 3);
  EXPECT_EQ(v, 1);
  EXPECT_NE(Run("SIM OI8").find("2|DOOR|On\n"), std::string::npos);
  // After a flip, the title names the point and its new state in place of the board.
  EXPECT_STREQ(Window_text(boards_state.hwndOI8), "OI - DOOR (On)");
  Run("SIM OI8 CLICK 2");
  Db_getb(&v, digi_current_value, IDX_BPINDEX, 3);
  EXPECT_EQ(v, 0);
  // Row 1 has no point: nothing is written, it stays "Off".
  Run("SIM OI8 CLICK 1");
  EXPECT_NE(Run("SIM OI8").find("1|<empty>|Off\n"), std::string::npos);
  // Arrow keys on a state field flip too.
  Run("SIM OI8 KEY 2 UP");
  Db_getb(&v, digi_current_value, IDX_BPINDEX, 3);
  EXPECT_EQ(v, 1);
}

// The window lists its own copy of names and states. The first listing still shows DOOR and Off
// although the database has changed, and the copy is renewed by the timer message.
TEST_F(Sim_test, RefreshFollowsTheDatabase) {
  Digital_input(3, 5, 2, "DOOR");
  Ini_put_int(INI_SEC_OI8, "board", 5);
  Toggle_oi8_window();
  const uint8_t on = 1;
  Db_putb(&on, digi_current_value, IDX_BPINDEX, 3);
  Db_puts("GATE", digi_name, IDX_BPINDEX, 3);
  EXPECT_NE(Run("SIM OI8").find("2|DOOR|Off\n"), std::string::npos);
  // Sending the timer message directly avoids waiting for a real timer and makes the moment of the
  // refresh certain.
  Send_message(boards_state.hwndOI8, HM_TIMER, oi8_kind.timer, 0);
  EXPECT_NE(Run("SIM OI8").find("2|GATE|On\n"), std::string::npos);
}

// Opening sets the ini switch to 1. Closing by the menu leaves it at 1, so the window comes back
// at the next start, while the close box sets it to 0.
TEST_F(Sim_test, OpenSwitchIsClearedOnlyByTheCloseBox) {
  Toggle_oi8_window();
  EXPECT_NE(boards_state.hwndOI8, 0u);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimOIBoard", -1), 1);
  Toggle_oi8_window();  // the menu
  EXPECT_EQ(boards_state.hwndOI8, 0u);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimOIBoard", -1), 1);
  Toggle_oi8_window();
  Run("SIM OI8 CLOSE");
  EXPECT_EQ(boards_state.hwndOI8, 0u);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimOIBoard", -1), 0);
  EXPECT_NE(Run("SIM OI8", false).find("not open"), std::string::npos);
  // The close message of the window itself is the close box too.
  Toggle_si8_window();
  Send_message(boards_state.hwndSI8, HM_CLOSE, 0, 0);
  EXPECT_EQ(boards_state.hwndSI8, 0u);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimSIBoard", -1), 0);
}

TEST_F(Sim_test, Si8ShowsTenthsRoundedHalfAwayFromZero) {
  Units(1, 3);
  const int degf = Sensor_type_of_unit(UNIT_DEGF);
  ASSERT_NE(degf, 0);
  Sensor_input(4, 3, 1, "SUCTION T", degf);
  Sensor_input(5, 3, 2, "AIR T", degf);
  Db_putfval(38.25f, anlg_current_value, IDX_BPINDEX, 4);
  Db_putfval(-0.05f, anlg_current_value, IDX_BPINDEX, 5);
  EXPECT_EQ(SI8_read_value(anlg_current_value, IDX_BPINDEX, 4), 383);
  EXPECT_EQ(SI8_read_value(anlg_current_value, IDX_BPINDEX, 5), -1);
  Ini_put_int(INI_SEC_SI8, "board", 3);
  Toggle_si8_window();
  const std::string unit = Get_list_phrase(LIS_UNITS, 3);
  EXPECT_NE(unit.find("F"), std::string::npos);
  const std::string out = Run("SIM SI8");
  EXPECT_NE(out.find("1|SUCTION T|38.3" + unit + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("2|AIR T|-0.1" + unit + "\n"), std::string::npos) << out;
  // A row without a point shows a bare 0.0 with no unit, since there is no sensor type to take one
  // from.
  EXPECT_NE(out.find("3|<empty>|0.0\n"), std::string::npos) << out;
  // Scroll positions cannot be negative, so the bar is shifted by SI8_SCROLL_ZERO, the position of
  // 0.0. With that at 1000, the 383 tenths stand at 1383.
  EXPECT_EQ(Control_scroll_pos(boards_state.hwndSI8, 0), 383 + SI8_SCROLL_ZERO);
}

// Positions 0 to 6000 stand for -100.0 to 500.0 in tenths, with 1000 as zero. A line moves 0.1 and
// a page 10.0, and a move past an end stays at that end. The cases form one sequence, each
// starting where the one before it stopped, so their order must be kept.
TEST_F(Sim_test, Si8ScrollWritesTheValue) {
  Units(1, 3);
  Sensor_input(4, 3, 1, "SUCTION T", Sensor_type_of_unit(UNIT_DEGF));
  Ini_put_int(INI_SEC_SI8, "board", 3);
  Toggle_si8_window();
  struct Case {
    const char* action;
    float want;
    const char* shown;
  };
  const Case cases[] = {
      {"THUMB 0", -100.0f, "-100.0"}, {"THUMB 6000", 500.0f, "500.0"},
      {"THUMB 1000", 0.0f, "0.0"},    {"LINEDOWN", 0.1f, "0.1"},
      {"PAGEDOWN", 10.1f, "10.1"},    {"PAGEUP", 0.1f, "0.1"},
      {"LINEUP", 0.0f, "0.0"},        {"TOP", -100.0f, "-100.0"},
      {"LINEUP", -100.0f, "-100.0"},  {"BOTTOM", 500.0f, "500.0"},
      {"LINEDOWN", 500.0f, "500.0"},
  };
  for (const Case& c : cases) {
    Run(std::string("SIM SI8 SCROLL 1 ") + c.action);
    EXPECT_NEAR(Stored(4), c.want, 0.001) << c.action;
    EXPECT_EQ(Value_text(1), c.shown) << c.action;
  }
  // An unconfigured row moves its bar but writes nothing and shows 0.0.
  Run("SIM SI8 SCROLL 2 THUMB 3000");
  EXPECT_EQ(Value_text(2), "0.0");
  EXPECT_EQ(Control_scroll_pos(boards_state.hwndSI8, 1), 3000);
  // 6000 is the last position, so 6001 is refused by the command and not cut down to the end.
  EXPECT_NE(Run("SIM SI8 SCROLL 1 THUMB 6001", false).find("THUMB"), std::string::npos);
}

// Typed digits are tenths, so "123" is 12.3, and PM turns the sign. The cases build on each other:
// "4" after -123 would make -123.4, below the lowest -100.0, so the entry falls to 0. A further
// "0" after 5000 does the same at the upper end. TAB empties the buffer but keeps the value.
TEST_F(Sim_test, Si8TypedEntry) {
  Units(1, 3);
  Sensor_input(4, 3, 1, "SUCTION T", Sensor_type_of_unit(UNIT_DEGF));
  Ini_put_int(INI_SEC_SI8, "board", 3);
  Toggle_si8_window();
  struct Case {
    const char* keys;
    float want;
    const char* buffer;
  };
  const Case cases[] = {
      {"\"123\"", 12.3f, "123"},    {"PM", -12.3f, "-123"}, {"\"4\"", 0.0f, "0"},
      {"\"5000\"", 500.0f, "5000"}, {"\"0\"", 0.0f, "0"},   {"ESC", 0.0f, "0"},
      {"\"7\" PM PM", 0.7f, "7"},   {"TAB", 0.7f, ""},
  };
  for (const Case& c : cases) {
    Run(std::string("SIM SI8 KEY 1 ") + c.keys);
    EXPECT_NEAR(Stored(4), c.want, 0.001) << c.keys;
    EXPECT_STREQ(boards_state.si8_state.entry[0], c.buffer) << c.keys;
  }
  // Typing after a scroll continues the scrolled value's digits.
  Run("SIM SI8 SCROLL 1 THUMB 1250");
  Run("SIM SI8 KEY 1 \"1\"");
  EXPECT_NEAR(Stored(4), 250.1f, 0.001);
  EXPECT_EQ(Value_text(1), "250.1");
  EXPECT_EQ(Control_scroll_pos(boards_state.hwndSI8, 0), 2501 + SI8_SCROLL_ZERO);
}

// The database keeps psi while the window shows and takes bar, so both directions are converted:
// 29.0 psi shows as 2.0 bar, and 3.0 bar typed in is stored as about 43.5 psi.
TEST_F(Sim_test, Si8ConvertsToAndFromTheDisplayUnits) {
  Units(2, 4);
  const int psi = Sensor_type_of_unit(UNIT_PSI);
  ASSERT_NE(psi, 0);
  Sensor_input(4, 3, 1, "SUCTION P", psi);
  Db_putfval(29.0f, anlg_current_value, IDX_BPINDEX, 4);  // 2.0 bar
  Ini_put_int(INI_SEC_SI8, "board", 3);
  Toggle_si8_window();
  const std::string unit = Get_list_phrase(LIS_UNITS, 2);
  EXPECT_EQ(unit, "Bar");
  EXPECT_NE(Run("SIM SI8").find("1|SUCTION P|2.0Bar\n"), std::string::npos);
  // ESC clears the entry first, so that "30" stands alone and is not added to the digits already
  // there.
  Run("SIM SI8 KEY 1 ESC \"30\"");
  EXPECT_NEAR(Stored(4), Pres_from_display(3.0f), 0.01);
  // The literal figure backs up the check above, which would still pass if Pres_from_display
  // itself were wrong.
  EXPECT_NEAR(Stored(4), 43.5f, 0.01);
}

// Shutdown destroys the windows without touching their switches, unlike the close box. A window
// that was open at shutdown is thus opened again at the next start.
TEST_F(Sim_test, ReopenedAtStartAndClosedAtShutdownWithTheirSwitchesKept) {
  Ini_put_int(INI_SEC_ZUD, "SimOIBoard", 1);
  Ini_put_int(INI_SEC_ZUD, "SimSIBoard", 1);
  Ini_put_int(INI_SEC_ZUD, "SimZMXBoard", 1);
  Reopen_board_windows();
  EXPECT_NE(boards_state.hwndOI8, 0u);
  EXPECT_NE(boards_state.hwndSI8, 0u);
  EXPECT_NE(boards_state.hwndZMX, 0u);
  // RO8's switch was not set, so its window stays closed.
  EXPECT_EQ(boards_state.hwndRO8, 0u);
  Close_application();
  EXPECT_EQ(boards_state.hwndOI8, 0u);
  EXPECT_EQ(boards_state.hwndSI8, 0u);
  EXPECT_EQ(boards_state.hwndZMX, 0u);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimZMXBoard", -1), 1);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimOIBoard", -1), 1);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimSIBoard", -1), 1);
}

// This window has no board or module to choose: row n is the controller at node n. The names
// follow the node and not the point number, so point 6 at node 5 stands in row 5.
TEST_F(Sim_test, CaseControllerRowsAreNodesOneToEight) {
  Case_controller(3, 1, "CASE A");
  Case_controller(4, 2, "CASE B");
  Case_controller(6, 5, "CASE E");
  // -123 tenths at point 4, which is node 2, must appear as -12.3 in the second row.
  const int16_t t = -123;
  Db_puta(&t, octl_case_temp, IDX_BPINDEX, 4);
  EXPECT_NE(Run("SIM ZMX", false).find("not open"), std::string::npos);
  Toggle_zmx_window();
  const std::string first = "C/O";  // the first regulator state
  const std::string out = Run("SIM ZMX");
  EXPECT_EQ(out.substr(0, out.find('\n')), "Tandem Case Control");
  const char* names[] = {"CASE A", "CASE B",  "<empty>", "<empty>",
                         "CASE E", "<empty>", "<empty>", "<empty>"};
  for (int r = 0; r < 8; r++) {
    const std::string value = r == 1 ? "-12.3" : "0.0";
    // A row line is number, name, value and state. Rows without a controller still show 0.0 and
    // the first state.
    const std::string line = std::to_string(r + 1) + "|" + names[r] + "|" + value + "|" + first;
    EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
  }
}

TEST_F(Sim_test, CaseControllerValuesAndStates) {
  Case_controller(3, 1, "CASE A");
  // Bar and the other temperature unit are chosen on purpose: position 1355 must still be stored
  // as 355 tenths, where SI8 would convert.
  Units(2, 4);  // stored as it is whatever the display units
  Toggle_zmx_window();
  Run("SIM ZMX SCROLL 1 THUMB 1355");
  EXPECT_EQ(Case_temp(3), 355);
  EXPECT_NE(Run("SIM ZMX").find("1|CASE A|35.5|"), std::string::npos);
  EXPECT_STREQ(Window_text(boards_state.hwndZMX), "TCC - CASE A (35.5)");
  // The digits give 42 tenths and PM turns the sign, so -42 is stored and -4.2 shown.
  Run("SIM ZMX KEY 1 ESC \"42\" PM");
  EXPECT_EQ(Case_temp(3), -42);
  Run("SIM ZMX STATE 1 4");
  EXPECT_EQ(Db_getval(octl_regulator_status, IDX_BPINDEX, 3), 4);
  EXPECT_NE(Run("SIM ZMX").find("1|CASE A|-4.2|Dfrst\n"), std::string::npos);
  // Twenty states are numbered 0 to 19, which is why STATE 1 20 is refused below.
  EXPECT_EQ(Control_item_count(boards_state.hwndZMX, ZMX_LIST_ID), 20);
  EXPECT_EQ(Control_item_text(boards_state.hwndZMX, ZMX_LIST_ID, 19), "SHeat");
  // S1 is the state list of row 1. DOWN moves on from state 4 and writes 5 at once.
  Run("SIM ZMX KEY S1 DOWN");
  EXPECT_EQ(Db_getval(octl_regulator_status, IDX_BPINDEX, 3), 5);
  EXPECT_NE(Run("SIM ZMX STATE 1 20", false).find("ERROR"), std::string::npos);
  // An unconfigured row moves its bar and writes nothing.
  Run("SIM ZMX SCROLL 3 THUMB 2000");
  EXPECT_NE(Run("SIM ZMX").find("3|<empty>|0.0|"), std::string::npos);
}

// A refresh must not move a control that the user is working with. The control with the focus
// keeps its position while the others follow the database, and the test checks this first with the
// scroll bar and then with the list.
TEST_F(Sim_test, CaseControllerRefreshLeavesTheFocusedControl) {
  Case_controller(3, 1, "CASE A");
  Toggle_zmx_window();
  Run("SIM ZMX SCROLL 1 THUMB 1355");  // row 1's scroll bar has the focus
  const int16_t t = 100;
  Db_puta(&t, octl_case_temp, IDX_BPINDEX, 3);
  Db_putval(7, octl_regulator_status, IDX_BPINDEX, 3);
  Send_message(boards_state.hwndZMX, HM_TIMER, ZMX_TIMER, 0);
  // The bar stays at 1355 although the value is now 100 tenths. The value text has no such hold
  // and shows 10.0.
  EXPECT_EQ(Control_scroll_pos(boards_state.hwndZMX, 0), 1355);
  EXPECT_EQ(Control_sel(boards_state.hwndZMX, ZMX_LIST_ID), 7);
  EXPECT_NE(Run("SIM ZMX").find("1|CASE A|10.0|"), std::string::npos);
  Run("SIM ZMX KEY S1 HOME");  // now the list has it
  // HOME has just chosen state 0, so the 7 is written again to give the refresh a difference to
  // hold back.
  Db_putval(7, octl_regulator_status, IDX_BPINDEX, 3);
  Send_message(boards_state.hwndZMX, HM_TIMER, ZMX_TIMER, 0);
  EXPECT_EQ(Control_sel(boards_state.hwndZMX, ZMX_LIST_ID), 0);
  // With the focus on the list, the bar is free again and moves to 100 tenths above the zero
  // position.
  EXPECT_EQ(Control_scroll_pos(boards_state.hwndZMX, 0), 100 + SI8_SCROLL_ZERO);
}

// TAB runs down the eight values first, then down the eight states, so row 8's value leads to S1
// and STAB from S1 leads back.
TEST_F(Sim_test, CaseControllerFocusGoesRoundBothColumns) {
  Toggle_zmx_window();
  Run("SIM ZMX KEY 8 TAB");
  EXPECT_EQ(boards_state.zmx_state.focus_row, 0);
  EXPECT_EQ(boards_state.zmx_state.focus_col, ZMX_COL_STATE);
  Run("SIM ZMX KEY S1 STAB");
  EXPECT_EQ(boards_state.zmx_state.focus_row, 7);
  EXPECT_EQ(boards_state.zmx_state.focus_col, ZMX_COL_VALUE);
  Run("SIM ZMX KEY 3 TAB");
  EXPECT_EQ(boards_state.zmx_state.focus_row, 3);
  EXPECT_EQ(boards_state.zmx_state.focus_col, ZMX_COL_VALUE);
  Run("SIM ZMX CLOSE");
  EXPECT_EQ(boards_state.hwndZMX, 0u);
  EXPECT_EQ(Ini_get_int(INI_SEC_ZUD, "SimZMXBoard", -1), 0);
}

TEST_F(Sim_test, TheRemoteWindowHasNoBoards) {
  unit_type = JX;
  // The switch asks for the window, so it is the JX role alone that keeps it closed. The SIM
  // command is missing from that role as well.
  Ini_put_int(INI_SEC_ZUD, "SimOIBoard", 1);
  Reopen_board_windows();
  EXPECT_EQ(boards_state.hwndOI8, 0u);
  EXPECT_EQ(Find_console_command("SIM"), nullptr);
}

}  // namespace
