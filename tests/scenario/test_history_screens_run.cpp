// The history menu seen from outside: its first line offers the action the
// collection state allows.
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

}  // namespace
