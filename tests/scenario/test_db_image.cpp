// The stored database image seen from the console: the first start's clear,
// the attribute rows, a heap name parameter and GARBAGECOLLECT.
#include <string>

#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

using Db_image_run = Winqx_run;

TEST_F(Db_image_run, TheFirstStartClearsTheImageAndEveryInitialiserRuns) {
  int code = -1;
  const std::string out =
      Run("GET 4835; GET 1001; PIDX 9899; GET 4784 3; GARBAGECOLLECT; LOGOFF", &code);
  EXPECT_EQ(code, 0) << out;
  // syst_dst_fb_month: its initialiser gives 11 (its dictionary default is 10).
  EXPECT_NE(out.find("GETI(4835) = 11\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(1001) = " + std::to_string(parm_count) + "\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Db_pidx(9899) = " + std::to_string(parm_count - 1) + "\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("GETI(4784,3) = 0\n"), std::string::npos) << out;  // 1002: static u8
}

TEST_F(Db_image_run, AHeapNameGetsARecordAndLosesItWhenDefaultAgain) {
  const std::string row = std::to_string(Db_pidx(gsp_name) + 1);
  int code = -1;
  const std::string out = Run("PUTS 6821 3 = ABC; GETI 1000 " + row + "; GETI 4784 " + row +
                                  "; PUTDEFAULT 6821 3; GARBAGECOLLECT; GETI 1000 " + row +
                                  "; GETI 4784 " + row + "; LOGOFF",
                              &code);
  EXPECT_EQ(code, 0) << out;
  const std::string addr = "GETI(1000," + row + ") = ";
  const size_t first = out.find(addr);
  ASSERT_NE(first, std::string::npos) << out;
  const int64_t loc = std::stoll(out.substr(first + addr.size()));
  EXPECT_GE(loc, DB_SMEM_LOC + db_heap_start);
  EXPECT_LT(loc, DB_IMAGE_END);
  // String (5) in the heap (0x10), bit 7 clear; then no record and bit 7.
  EXPECT_NE(out.find("GETI(4784," + row + ") = 21\n"), std::string::npos) << out;
  EXPECT_NE(out.find(addr + "0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(4784," + row + ") = 149\n"), std::string::npos) << out;
}

}  // namespace
