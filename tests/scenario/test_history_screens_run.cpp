// The history menu seen from outside: its first line offers the action the
// collection state allows, the entry that changes the state is there for a
// supervisor of a unit with logged points only, and the graph steps its
// automatic view through the logged points.
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

using History_screens_run = Winqx_run;

// The main menu's history entry.
const char* const TO_HISTORY = "KEY DOWN RIGHT RIGHT ENTER; ";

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

}  // namespace
