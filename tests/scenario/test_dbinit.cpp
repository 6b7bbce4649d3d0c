// The text command of the command parameter, black-box: "DBINIT " with a name
// prefix re-initialises that family; an empty prefix is refused.
#include "tests/scenario/winqx_run.h"

using Dbinit = Winqx_run;

TEST_F(Dbinit, PrefixReinitialisesThroughTheCommandParameter) {
  int code = -1;
  const std::string out =
      Run("PUT 1002 = 2; PUTS 5298 = DBINIT refr_; GET 1002; GETS 5298; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("PUTI(1002) = 2"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(1002) = 0"), std::string::npos) << out;
  EXPECT_NE(out.find("GETS(5298) = \\0"), std::string::npos) << out;
}

TEST_F(Dbinit, EmptyPrefixIsRefused) {
  int code = -1;
  // The refused put fails the command, which ends the run with exit code 1.
  const std::string out = Run("PUTS 5298 = DBINIT  ; LOGOFF", &code);
  EXPECT_EQ(code, 1) << out;
  EXPECT_NE(out.find("\"DBINIT  \": no name prefix"), std::string::npos) << out;
}
