// The history menu seen from outside: its first line offers the action the
// collection state allows, the entry that changes the state is there for a
// supervisor of a unit with logged points only, and the graph steps its
// automatic view through the logged points; a kind's display list chooses
// the view and clears the chosen points; the table, graph and statistics
// show the window that ends where the user sets it.
#include <cstdlib>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

using History_screens_run = Winqx_run;

// The main menu's history entry.
const char* const TO_HISTORY = "KEY DOWN RIGHT RIGHT ENTER; ";

// From the history menu, for a supervisor: "Setup History Datapoints",
// "Display Points by Type" and its "Sensor Inputs".
const std::string TO_SENSOR_DISPLAY = At(12, 2) + At(11, 2) + At(4, 2) + "WAIT 1; ";

// Seven logged sensor inputs; the user's own view shows the third.
std::string Seven_inputs() {
  std::string s = Put(hist_num_of_ldps, "", "7") + Put(hist_disp_dp, "1 1", "3");
  for (int h = 1; h <= 7; h++) {
    const std::string r = std::to_string(h);
    s += Put(hist_ldp_create_time, r, "1000") + Put(hist_ldp_node_type, r, "2") +
         Put(hist_ldp_samp_rate, r, "3");
  }
  return s;
}

// The five display slots of a view (1 the user's own, 2 the automatic one).
std::string Slots(int view) {
  std::string s;
  for (int k = 1; k <= 5; k++)
    s += "GET " + std::to_string(hist_disp_dp) + " " + std::to_string(k) + " " +
         std::to_string(view) + "; ";
  return s;
}

// The points those GETs found, the first after *from, which moves past them.
std::string Slots_got(const std::string& out, int view, size_t* from) {
  std::string got;
  for (int k = 1; k <= 5; k++) {
    const std::string tag = "GETI(" + std::to_string(hist_disp_dp) + "," + std::to_string(k) + "," +
                            std::to_string(view) + ") = ";
    const size_t at = out.find(tag, *from);
    if (at == std::string::npos) return got + "?";
    *from = at + tag.size();
    got += (k > 1 ? " " : "") + out.substr(*from, out.find_first_of(" \n", *from) - *from);
  }
  return got;
}

TEST_F(History_screens_run, TheMenuOffersWhatTheCollectionStateAllows) {
  const struct {
    int state;
    const char* offer;
  } cases[] = {{5, "Suspend History"}, {4, "Resume History"}, {1, "Start History"}};
  for (const auto& c : cases) {
    int code = -1;
    const std::string out =
        Run("PUT " + std::to_string(hist_state) + " = " + std::to_string(c.state) + "; " +
                TO_HISTORY + "SCREEN DUMP a; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out.substr(0, 3000);
    const size_t at = out.find("\n03|");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at + 4, 2 + strlen(c.offer)), std::string("  ") + c.offer) << out;
  }
}

// The number entered beside the offer starts, resumes or suspends the
// collection: a supervisor gets it once points are logged; a lower level, or
// a unit logging nothing, does not.
TEST_F(History_screens_run, TheCollectionEntryNeedsLoggedPointsAndASupervisor) {
  const struct {
    int level, points;
    bool entry;
  } cases[] = {{0, 2, true}, {0, 0, false}, {1, 2, false}};
  for (const auto& c : cases) {
    int code = -1;
    const std::string out =
        Run("PUTB " + std::to_string(syst_auth_level) + " 1 = " + std::to_string(c.level) +
                "; PUT " + std::to_string(hist_num_of_ldps) + " = " + std::to_string(c.points) +
                "; " + TO_HISTORY + "SCREEN DUMP a; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out.substr(0, 3000);
    ASSERT_EQ(Row(out, 1).find("History"), 16u) << out;
    EXPECT_EQ(Row(out, 3).substr(22, 4) == "   0", c.entry) << c.level << " " << c.points << out;
  }
}

// Three logged points of one type, the automatic view showing the first:
// the graph reached from the history menu offers Previous and Next only in
// the automatic view, and Next moves the view on to the points after it.
TEST_F(History_screens_run, TheGraphStepsTheAutomaticViewOnlyInIt) {
  std::string points = Put(hist_num_of_ldps, "", "3") + Put(hist_disp_dp, "1 2", "1");
  for (const char* h : {"1", "2", "3"})
    points += Put(hist_ldp_create_time, h, "1000") + Put(hist_ldp_node_type, h, "2");
  for (const char* on : {"0", "1"}) {
    int code = -1;
    const std::string out = Run(points + Put(hist_disp_auto_view, "", on) + TO_HISTORY + At(9, 2) +
                                    "WAIT 1; SCREEN DUMP a; " + At(22, 30) + "WAIT 1; GET " +
                                    std::to_string(hist_disp_dp) + " 1 2; GET " +
                                    std::to_string(hist_disp_dp) + " 2 2; LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out.substr(0, 3000);
    ASSERT_NE(Row(out, 1).find("Graph"), std::string::npos) << out;
    EXPECT_EQ(Row(out, 22).find("Next") != std::string::npos, on[0] == '1') << on << out;
    const std::string first = on[0] == '1' ? "2" : "1";
    EXPECT_NE(out.find("GETI(" + std::to_string(hist_disp_dp) + ",1,2) = " + first),
              std::string::npos)
        << on << out;
  }
}

// The automatic view is chosen on a kind's display list: it fills from the
// kind's first logged points, keeping the user's own choice, opens the graph
// with Previous and Next, and they step it through the kind's points; the
// manual view opens the graph of the user's own points without them.
TEST_F(History_screens_run, TheAutomaticViewChosenOnAKindsListStepsThroughItsPoints) {
  int code = -1;
  const std::string out =
      Run(Seven_inputs() + Logged_in(0) + "KEY HOME; " + TO_HISTORY + "WAIT 1; " +
              TO_SENSOR_DISPLAY + At(10, 2) + "SCREEN DUMP auto; " + Slots(2) + Slots(1) +
              At(22, 30) + Slots(2) + At(22, 2) + Slots(2) + "KEY ESC; WAIT 1; " + At(11, 2) +
              "SCREEN DUMP manual; GET " + std::to_string(hist_disp_auto_view) + "; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  ASSERT_NE(Row(out, 1).find("Graph"), std::string::npos) << out;
  EXPECT_NE(Row(out, 22).find("Previous"), std::string::npos) << out;
  EXPECT_NE(Row(out, 22).find("Next"), std::string::npos) << out;
  size_t from = 0;
  EXPECT_EQ(Slots_got(out, 2, &from), "1 2 3 4 5") << out;
  EXPECT_EQ(Slots_got(out, 1, &from), "3 0 0 0 0") << out;
  EXPECT_EQ(Slots_got(out, 2, &from), "6 7 0 0 0") << out;
  EXPECT_EQ(Slots_got(out, 2, &from), "1 2 3 4 5") << out;
  ASSERT_NE(Row(out, 1, 1).find("Graph"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 22, 1).find("Next"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(hist_disp_auto_view) + ") = 0"), std::string::npos)
      << out;
}

// The display menu tells how many points of each kind are logged; a kind's
// list shows each point's node type and number beside its name.
TEST_F(History_screens_run, TheDisplayMenuCountsEachKindAndItsListNumbersThePoints) {
  int code = -1;
  const std::string out =
      Run(Seven_inputs() + Put(hist_num_of_ldps, "", "8") + Put(hist_ldp_create_time, "8", "1000") +
              Put(hist_ldp_node_type, "8", "1") + Logged_in(0) + "KEY HOME; " + TO_HISTORY +
              "WAIT 1; " + At(12, 2) + At(11, 2) + "SCREEN DUMP menu; " + At(4, 2) +
              "WAIT 1; SCREEN DUMP list; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  ASSERT_NE(Row(out, 1).find("Display Points"), std::string::npos) << out;
  const struct {
    int row;
    const char* kind;
    const char* count;
  } kinds[] = {{3, "Relay Outputs", "   1"}, {4, "Sensor Inputs", "   7"}, {5, "Digital", "   0"}};
  for (const auto& k : kinds) {
    EXPECT_NE(Row(out, k.row).find(k.kind), std::string::npos) << out;
    EXPECT_EQ(Row(out, k.row).substr(33, 4), k.count) << k.kind << out;
  }
  ASSERT_NE(Row(out, 1, 1).find("Sensor Inputs"), std::string::npos) << out;
  for (int r = 3; r <= 8; r++) {
    EXPECT_EQ(Row(out, r, 1).substr(26, 2), "SI") << out;
    EXPECT_EQ(Row(out, r, 1).substr(33, 3), "  " + std::to_string(r - 2)) << out;
  }
}

// A point chosen for the display on its kind's list is stored in the first
// free slot and audited; "Clear Display Points" takes every chosen point out.
TEST_F(History_screens_run, AChosenPointIsAuditedAndClearTakesEveryPointOut) {
  const std::string to_list =
      "KEY HOME; " + std::string(TO_HISTORY) + "WAIT 1; " + TO_SENSOR_DISPLAY;
  int code = -1;
  const std::string out =
      Run(Seven_inputs() + Put(hist_disp_dp, "2 1", "5") + Logged_in(0) + to_list +
              "KEY RCLICK:4:36; KEY \"1\"; KEY ENTER; WAIT 1; SCREEN DUMP chosen; " + Slots(1) +
              "KEY HOME; " + At(10, 4) + "KEY NEXT; KEY NEXT; KEY NEXT; " + At(7, 3) +
              "SCREEN DUMP audit; " + to_list + At(13, 2) + "SCREEN DUMP cleared; " + Slots(1) +
              "LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  ASSERT_NE(Row(out, 1).find("Sensor Inputs"), std::string::npos) << out;
  std::string marks;
  for (int r = 3; r <= 8; r++) marks += Row(out, r).substr(37, 1);
  EXPECT_EQ(marks, "011010") << out;
  size_t from = 0;
  EXPECT_EQ(Slots_got(out, 1, &from), "3 5 2 0 0") << out;
  ASSERT_NE(Row(out, 1, 1).find("Audit Trail"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 4, 1).substr(0, 5), "00002") << out;
  // The entry names the point by its row (type and number), then 0 to 1.
  EXPECT_EQ(Row(out, 5, 1).substr(0, 12), "SI       2 0") << out;
  EXPECT_EQ(Row(out, 6, 1).substr(0, 12), "           1") << out;
  ASSERT_NE(Row(out, 1, 2).find("Sensor Inputs"), std::string::npos) << out;
  marks.clear();
  for (int r = 3; r <= 8; r++) marks += Row(out, r, 2).substr(37, 1);
  EXPECT_EQ(marks, "000000") << out;
  EXPECT_EQ(Slots_got(out, 1, &from), "0 0 0 0 0") << out;
}

// The end of the window typed on the table, the graph or the statistics
// moves its start back by the width that screen shows and stops the window
// following the present; the table scrolls back a screen, and a new display
// interval on the graph keeps the end where it is.
TEST_F(History_screens_run, TheWindowEndsWhereTheUserSetsIt) {
  const long long end = 1797408000;  // 2026-12-16 08:00
  const struct {
    const char* name;
    std::string open;
    int row;
    std::string then;
    long long start;
  } cases[] = {
      {"table", At(8, 2), 21, At(21, 20), end - 11 * 60 - 12 * 60},
      {"graph", At(9, 2), 21, "KEY RCLICK:20:5; KEY PM; WAIT 1; KEY DOWN; KEY ENTER; WAIT 1; ",
       end - 29 * 120},
      {"statistics", At(10, 2), 20, "", end - 86400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int code = -1;
    const std::string out =
        Run(Put(hist_num_of_ldps, "", "1") + Put(hist_ldp_create_time, "1", "1000") +
                Put(hist_ldp_node_type, "1", "2") + Put(hist_disp_dp, "1 1", "1") +
                Put(hist_disp_sampling_realtime, "", "1") + TO_HISTORY + "WAIT 1; " + c.open +
                "KEY RCLICK:" + std::to_string(c.row) +
                ":0; KEY \"1216260800A\"; KEY ENTER; WAIT 1; SCREEN DUMP end; GET " +
                std::to_string(hist_disp_sampling_realtime) + "; " + c.then + "GET " +
                std::to_string(hist_disp_start_time) + "; GET " +
                std::to_string(hist_disp_sampling_realtime) + "; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out.substr(0, 3000);
    EXPECT_EQ(Row(out, c.row).substr(0, 17), "12/16/26 08:00 AM") << out;
    const std::string realtime = "GETI(" + std::to_string(hist_disp_sampling_realtime) + ") = ";
    const size_t first = out.find(realtime);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.substr(first + realtime.size(), 1), "0") << out;
    EXPECT_NE(
        out.find("GETI(" + std::to_string(hist_disp_start_time) + ") = " + std::to_string(c.start)),
        std::string::npos)
        << out;
    EXPECT_NE(out.find(realtime + "0", first + 1), std::string::npos) << out;
  }
}

// Moving between the table, the graph and the statistics keeps the end of
// the window the user set; the graph's "History Table" goes back to the table
// it was opened from, or, opened from the menu, puts the table in its place.
TEST_F(History_screens_run, TheTableGraphAndStatisticsKeepTheWindowEnd) {
  const std::string setup =
      Put(hist_num_of_ldps, "", "1") + Put(hist_ldp_create_time, "1", "1000") +
      Put(hist_ldp_node_type, "1", "2") + Put(hist_disp_dp, "1 1", "1") + TO_HISTORY + "WAIT 1; ";
  const std::string end = "KEY \"1216260800A\"; KEY ENTER; WAIT 1; ";
  int code = -1;
  const std::string out =
      Run(setup + At(8, 2) + "KEY RCLICK:21:0; " + end + At(22, 2) + "WAIT 1; SCREEN DUMP graph; " +
              At(23, 2) + "WAIT 1; SCREEN DUMP table; " + At(22, 20) +
              "WAIT 1; SCREEN DUMP stats; KEY ESC; WAIT 1; SCREEN DUMP back; KEY ESC; WAIT 1; " +
              At(9, 2) + "WAIT 1; KEY RCLICK:21:0; " + end + At(23, 2) +
              "WAIT 1; SCREEN DUMP replaced; KEY ESC; WAIT 1; SCREEN DUMP menu; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  const struct {
    int dump;
    const char* title;
    int row;
  } cases[] = {{0, "Graph", 21},
               {1, "History Table", 21},
               {2, "History Statistics", 20},
               {3, "History Table", 21},
               {4, "History Table", 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dump);
    EXPECT_NE(Row(out, 1, c.dump).find(c.title), std::string::npos) << out;
    EXPECT_EQ(Row(out, c.row, c.dump).substr(0, 17), "12/16/26 08:00 AM") << out;
  }
  EXPECT_NE(Row(out, 1, 5).find("History"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 1, 5).find("Table"), std::string::npos) << out;
}

// The graph reached from a circuit's status screen offers the circuit's
// display points where the history menu's graph offers none: Enter there
// opens the circuit's display configuration.
TEST_F(History_screens_run, TheGraphOfAPieceOfEquipmentOffersItsDisplayPoints) {
  const std::string unit = Put(refr_num_of_sctn_groups, "", "1") + Put(refr_num_of_racks, "", "1") +
                           Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
                           Put(refr_sctn_grp_index, "1 1", "1") +
                           Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "0") +
                           Put(hist_num_of_ldps, "", "1") + Put(hist_ldp_create_time, "1", "1000") +
                           Put(hist_ldp_node_type, "1", "2") + "WAIT 2; ";
  const struct {
    const char* from;
    std::string keys;
    bool offered;
  } cases[] = {
      // Refrigeration, its circuits, the first circuit's status and its history.
      {"circuit",
       "KEY ENTER; WAIT 1; KEY RIGHT RIGHT ENTER; WAIT 1; KEY ENTER; WAIT 1; " + At(10, 1), true},
      {"history menu", TO_HISTORY + std::string("WAIT 1; ") + At(9, 2), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    int code = -1;
    // (A click beside every field goes back: only the offered line is clicked.)
    const std::string out =
        Run(unit + c.keys + "SCREEN DUMP graph; " +
                (c.offered ? At(22, 26) + "SCREEN DUMP points; " : std::string()) + "LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out.substr(0, 3000);
    ASSERT_NE(Row(out, 1).find("Graph"), std::string::npos) << out;
    EXPECT_EQ(Row(out, 22).find("Display Points") != std::string::npos, c.offered) << out;
    if (c.offered) {
      EXPECT_NE(Row(out, 1, 1).find("Display Points"), std::string::npos) << out;
    }
  }
}

// Arriving on the history line of a suction group, a rack's receiver or a
// lighting zone loads the graph's slots with the logged points of that piece
// of equipment only; the graph's "Display Points" then lists the logged
// points of its family (the rack's, or the zone's), as does the page's own
// "Display Points" line however the cursor came to it.
TEST_F(History_screens_run, AnEquipmentsHistoryLineLoadsItsOwnPoints) {
  // Row 1 the suction pressure of group 1, row 2 that of group 2, row 3 the
  // dimmer of zone 1, row 4 the receiver's surge valve of rack 1.
  std::string unit = Put(refr_num_of_sctn_groups, "", "2") + Put(refr_num_of_racks, "", "1") +
                     Put(refr_num_of_sctn_grps_per_rack, "1", "2") +
                     Put(refr_sctn_grp_index, "1 1", "1") + Put(refr_sctn_grp_index, "1 2", "2") +
                     Put(rfsu_cntl_enabl, "1", "1") + Put(lite_num_of_zones, "", "1") +
                     Put(lite_num_of_relays, "1", "1") + Put(hist_num_of_ldps, "", "4");
  const struct {
    int32_t p;
    const char* args;
  } rows[] = {{rfsg_sctn_psi, "1 0 0"},
              {rfsg_sctn_psi, "2 0 0"},
              {lite_dimmer, "1 0 0"},
              {rfsu_outp, "1 0 0"}};
  for (int r = 1; r <= 4; r++) {
    const std::string at = std::to_string(r);
    unit += Put(hist_ldp_create_time, at, "1000") + Put(hist_ldp_node_type, at, "255") +
            Put(hist_ldp_param_num, at, std::to_string(rows[r - 1].p)) + "PUTA " +
            std::to_string(hist_ldp_param_args) + " " + at + " = " + rows[r - 1].args + "; ";
  }
  const std::string refrigeration = "KEY HOME; " + At(3, 4) + "WAIT 1; " + At(3, 4) + "WAIT 1; ";
  const struct {
    const char* from;
    std::string keys;  // to the equipment's screen and onto its history line
    const char* slots;
    const char* listed;  // the display configuration's rows
  } cases[] = {
      // The rack's second group (its line on row 7 of the rack).
      {"suction group", refrigeration + At(7, 1) + "WAIT 1; KEY RCLICK:8:24; ", "2 0 0 0 0",
       "Suction Pres AB|Surge Valve A"},
      // The rack's own list shows its first group with it.
      {"receiver", refrigeration + At(20, 1) + "WAIT 1; KEY RCLICK:11:24; ", "4 0 0 0 0",
       "Suction Pres AA|Surge Valve A"},
      {"lighting zone",
       "KEY HOME; " + At(3, 30) + "WAIT 1; " + At(4, 3) + "WAIT 1; " + At(3, 3) +
           "WAIT 1; KEY RCLICK:18:20; ",
       "3 0 0 0 0", "Zone 1|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    int code = -1;
    const std::string out =
        Run(unit + "WAIT 2; " + c.keys + Slots(1) + "KEY ENTER; WAIT 1; SCREEN DUMP graph; " +
                At(22, 26) + "WAIT 1; SCREEN DUMP points; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out.substr(0, 3000);
    size_t from = 0;
    EXPECT_EQ(Slots_got(out, 1, &from), c.slots) << out;
    EXPECT_NE(Row(out, 1).find("Graph"), std::string::npos) << out;
    EXPECT_NE(Row(out, 1, 1).find("Display Points"), std::string::npos) << out;
    auto name = [&](int r) {
      const std::string row = Row(out, r, 1);
      return row.substr(1, row.find("  ", 1) - 1);
    };
    EXPECT_EQ(name(3) + "|" + name(4), c.listed) << out;
  }

  // The page's own Display Points line, reached from the side (Halvo, then
  // right) without passing History, still lists the rack's points.
  int code = -1;
  const std::string out =
      Run(unit + "WAIT 2; " + refrigeration + At(7, 1) +
              "WAIT 1; KEY DOWN RIGHT ENTER; WAIT 1; SCREEN DUMP points; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_NE(Row(out, 1).find("Display Points"), std::string::npos) << out;
  EXPECT_NE(Row(out, 3).find("Suction Pres AB"), std::string::npos) << out;
}

// Real Time on the table and on the graph, On chosen by the keys: the window
// ends at the present and follows it as time passes; Enter on the line while
// it is On stops that, and the window stays where it is.
TEST_F(History_screens_run, RealTimeKeepsTheWindowAtThePresent) {
  const struct {
    const char* name;
    std::string open;
    int row, col;
  } cases[] = {{"table", At(8, 2), 19, 30}, {"graph", At(9, 2), 4, 31}};
  const std::string start = "GET " + std::to_string(hist_disp_start_time) + "; ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line =
        "KEY RCLICK:" + std::to_string(c.row) + ":" + std::to_string(c.col) + "; ";
    int code = -1;
    const std::string out =
        Run(Put(hist_num_of_ldps, "", "1") + Put(hist_ldp_create_time, "1", "1000") +
                Put(hist_ldp_node_type, "1", "2") + Put(hist_disp_dp, "1 1", "1") + TO_HISTORY +
                "WAIT 1; " + c.open + "WAIT 1; " + line + "KEY PM; KEY DOWN; KEY ENTER; WAIT 1; " +
                "SCREEN DUMP on; " + start + "WAIT 900; " + start + line + "KEY ENTER; WAIT 1; " +
                "SCREEN DUMP off; GET " + std::to_string(hist_disp_sampling_realtime) +
                "; WAIT 900; " + start + "LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out.substr(0, 3000);
    EXPECT_NE(Row(out, c.row, 0).find("Real Time On"), std::string::npos) << out;
    EXPECT_NE(Row(out, c.row, 1).find("Real Time Off"), std::string::npos) << out;
    std::vector<long long> starts;
    const std::string tag = "GETI(" + std::to_string(hist_disp_start_time) + ") = ";
    for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1))
      starts.push_back(std::atoll(out.c_str() + at + tag.size()));
    ASSERT_EQ(starts.size(), 3u) << out;
    EXPECT_NEAR(starts[1] - starts[0], 900, 60) << "the window followed the present";
    EXPECT_EQ(starts[2], starts[1]) << "and stopped with Real Time Off";
    EXPECT_NE(out.find("GETI(" + std::to_string(hist_disp_sampling_realtime) + ") = 0"),
              std::string::npos)
        << out;
  }
}

}  // namespace
