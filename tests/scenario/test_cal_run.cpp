// A calculated point set up from the console is evaluated by the I/O network
// task's period: its units bring the analog Generic formula, whose lines are
// then edited into 2.5 x 4.0 (10.0); the point is online.
#include "winqx_run.h"

namespace {

using Cal_run = Winqx_run;

TEST_F(Cal_run, ConsoleFormulaIsCalculated) {
  int code = -1;
  const std::string out =
      Run("PUTVAL 5402 1 = 4; MON 1; MON 1 5431 4778; "
          "PUTA 5401 1 8 = 0 0 0 0 0 0 0 0; PUTA 5401 1 7 = 0 0 0 0 0 0 0 0; "
          "PUTA 5401 1 1 = 101 0 25 0 0 0 0 0; PUTA 5401 1 2 = 101 0 40 0 0 0 0 0; "
          "PUTA 5401 1 3 = 131 0 181 0 247 202 0 0; PUTA 5401 1 6 = 153 0 195 0 0 0 0 0",
          &code, "--virtual-clock --run-for 10");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("cal_point_value                  PGIV(5431,1) = 100\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("dbsy_point_status_cal            PGIV(4778,1) = 1(Online)\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("PGIV(5431,1) = 0\n"), std::string::npos) << out;
}

}  // namespace
