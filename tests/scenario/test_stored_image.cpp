// The stored image file black-box: SAVERAM writes WINQX.RAM, KILLRAM deletes
// it, SQX names the settings files of the unit.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scenario/winqx_run.h"

namespace {

using Stored_image = Winqx_run;

TEST_F(Stored_image, SaveramKillramSqx) {
  int code = -1;
  Run("SAVERAM; LOGOFF", &code);
  EXPECT_EQ(code, 0);
  std::ifstream in(dir + "/WINQX.RAM", std::ios::binary);
  const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  const std::string desc = "Win Velkor, Unit 0";
  ASSERT_GT(f.size(), desc.size() + 1 + 13);
  EXPECT_EQ(std::string(f.begin(), f.begin() + static_cast<long>(desc.size())), desc);
  const size_t h = desc.size() + 1;
  EXPECT_EQ(f[h - 1], 0);
  // Scheme 0, mode 2, the count, version code 302101.
  EXPECT_EQ(f[h], 0x00);
  EXPECT_EQ(f[h + 1], 0x02);
  EXPECT_GT(f[h + 2] << 8 | f[h + 3], 0);
  EXPECT_EQ(f[h + 4], 0x00);
  EXPECT_EQ(f[h + 5], 0x04);
  EXPECT_EQ(f[h + 6], 0x9C);
  EXPECT_EQ(f[h + 7], 0x15);
  EXPECT_EQ(std::string(f.end() - 8, f.end() - 4), "QXCK");

  const std::string out = Run("KILLRAM; SQX; LOGOFF", &code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find(dir + "/WINQX.RAM deleted\n"), std::string::npos) << out;
  // The unit's own name: "ZZ" and six base-36 digits of the role's number (19),
  // as the clear's initialiser of quik_sQX_fname8 makes it.
  EXPECT_NE(out.find("Load(); Save(ZZJJJJJJ); Delete(); rl_JX(0)\n"), std::string::npos) << out;
  EXPECT_FALSE(std::ifstream(dir + "/WINQX.RAM").good());
  // Nothing to delete: no line.
  EXPECT_EQ(Run("KILLRAM; LOGOFF", &code).find("deleted"), std::string::npos);
  EXPECT_EQ(code, 0);
}

}  // namespace
