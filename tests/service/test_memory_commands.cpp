// DBMEM and PMEM: the three memory tables agree with each other and with the
// dictionary; PMEM writes one line per parameter and never a half file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console_test_env.h"
#include "service/commands.h"
#include "tests/test_dir.h"

namespace {

using Memory = Console_test;

// The rows of one table: the lines after its header's dash line up to the
// next empty line or TOTAL.
std::vector<std::string> Table_rows(const std::string& out, const std::string& title,
                                    std::string* total) {
  std::istringstream in(out.substr(out.find(title)));
  std::string line;
  std::vector<std::string> rows;
  int dash_lines = 0;
  while (std::getline(in, line)) {
    if (dash_lines < 2) {
      if (line.rfind("--", 0) == 0) dash_lines++;
      continue;
    }
    if (line.empty()) break;
    if (line.find("------") != std::string::npos) continue;
    if (line.rfind("TOTAL:", 0) == 0) {
      *total = line.substr(6);
      break;
    }
    rows.push_back(line);
  }
  return rows;
}

TEST_F(Memory, DbmemTablesAddUp) {
  const std::string out = Run("DBMEM");
  std::string usage_total, prefix_total, none;
  const std::vector<std::string> usage = Table_rows(out, "Memory by usage code:", &usage_total);
  const std::vector<std::string> prefix = Table_rows(out, "Memory by name prefix:", &prefix_total);
  const std::vector<std::string> dims = Table_rows(out, "Memory by dimension:", &none);

  auto parms_of = [](const std::vector<std::string>& rows, size_t key_width) {
    int n = 0;
    for (const std::string& r : rows) n += std::stoi(r.substr(key_width, 7));
    return n;
  };
  EXPECT_LE(usage.size(), 20u);
  EXPECT_EQ(parms_of(usage, 2), parm_count);
  EXPECT_LE(prefix.size(), 100u);
  EXPECT_EQ(parms_of(prefix, 4), parm_count);
  // Both totals give the same four sums, in columns of 8.
  std::istringstream a(usage_total), b(prefix_total);
  for (int k = 0; k < 4; k++) {
    long x = -1, y = -2;
    a >> x;
    b >> y;
    EXPECT_EQ(x, y) << k;
  }
  ASSERT_EQ(dims.size(), static_cast<size_t>(NUM_DIM_KINDS));
  EXPECT_EQ(dims[0].substr(0, 5), "NONE ");
  // Each parameter counts once per dimension, dimensionless ones under NONE.
  int expect = 0;
  for (int i = 0; i < parm_count; i++) expect += parm_defs[i].ndims ? parm_defs[i].ndims : 1;
  EXPECT_EQ(parms_of(dims, 12), expect);
}

TEST_F(Memory, PmemWritesOneLinePerParameter) {
  const std::string f = dir + "/pmem.txt";
  Write_file(f, "old content that must go\n");
  EXPECT_EQ(Run("PMEM " + f), "param memory info written to " + f + "\n");
  const std::string text = Read_file(f);
  std::istringstream in(text);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) lines++;
  EXPECT_EQ(lines, parm_count);
  EXPECT_EQ(text.find("old content"), std::string::npos);
  EXPECT_NE(text.find("\n     2  KS  WORD     1001  *      *      *      parm_count\n"),
            std::string::npos);

  Msg_box_reset();
  const std::string bad = dir + "/no/such/dir/p.txt";
  Run("PMEM " + bad, false);
  EXPECT_EQ(Msg_box_last().text,
            "Cannot open or create file: " + bad + " (No such file or directory)");
}

}  // namespace
