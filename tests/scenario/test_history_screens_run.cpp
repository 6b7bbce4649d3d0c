// The history menu seen from outside: its first line offers the action the
// collection state allows, and the entry that changes the state is there for
// a supervisor of a unit with logged points only.
#include <string>

#include "Database/pnums.h"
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

}  // namespace
