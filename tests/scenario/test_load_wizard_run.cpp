// The load wizard black-box on the real clock: a unit, the front-end
// stand-in and the unit's remote window; the window's wizard sends its cached
// settings file into the unit's staging area block by block and asks for the
// reset, and the unit restarts into the staged database.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

namespace {

class LoadWizardRun : public Winqx_run {};

TEST_F(LoadWizardRun, ACachedFileIsStagedAndTheUnitRestartsIntoIt) {
  const std::string script = std::string(R"(
set -u
D=')") + dir +
                             R"('
mkdir -p "$D/u" "$D/j"; mkdir -m 700 "$D/ipc"
export WINQX_IPC_DIR="$D/ipc"
printf '[Zud AD]\r\nMonJXLoad=1\r\n' > "$D/u/TELVIO.INI"
printf '[Zud AD]\r\nUPTIME=100\r\nMonJXLoad=1\r\n' > "$D/j/TELVIO.INI"
cd "$D/u"; WINQX_CONFIG="$D/u" HOME="$D/u" timeout 300 ')" WINQX_PATH R"(' --headless --db "$D/u" \
  'WAIT 10; GLPUT 4828 2 = 0; WAIT 200; LOGOFF' >"$D/unit.out" 2>&1 </dev/null &
UNIT=$!
for i in $(seq 1200); do [ -e "$D/ipc/Velkor" ] && break; sleep 0.1; done
cd "$D"; timeout 300 ')" PCFRONT_PATH
                             R"(' --node 105 -e 'wait 250; quit' >"$D/front.out" 2>&1 </dev/null &
FRONT=$!
sleep 1
cd "$D/j"; WINQX_CONFIG="$D/j" HOME="$D/j" timeout 300 ')" WINQX_PATH
                             R"(' --headless --db "$D/j" JX.0.0.E \
  'WAIT 15; PUT 4828 2 = 0; DIALOG 102 PRESS 4008; DIALOG 101 SELECT 114 0 PRESS 4008; DIALOG 102 PRESS 4008 WAIT 120; DIALOG 102 PRESS 4008 WAIT 10; MENU MPH_ID_Load_Database; LOGOFF' \
  >"$D/jx.out" 2>&1 </dev/null
echo "jx=$?"
sleep 2
kill $FRONT $UNIT 2>/dev/null
wait
)";
  Write_file(dir + "/run.sh", script);
  int code = -1;
  const std::string out = Shell_output("bash '" + dir + "/run.sh' 2>&1", &code);
  EXPECT_NE(out.find("jx=0"), std::string::npos) << out;
  const std::string jx = Read_file(dir + "/jx.out");
  const std::string unit = Read_file(dir + "/unit.out");

  // The blocks: 528 bytes each but the last, numbered from 1.
  int blocks = 0, last_len = -1;
  for (size_t at = jx.find("Sending Staging block "); at != std::string::npos;
       at = jx.find("Sending Staging block ", at + 1)) {
    int n = 0, len = 0;
    ASSERT_EQ(sscanf(jx.c_str() + at, "Sending Staging block %d; len=%d", &n, &len), 2);
    EXPECT_EQ(n, blocks + 1);
    if (last_len >= 0) {
      EXPECT_EQ(last_len, 528);
    }
    last_len = len;
    blocks++;
  }
  ASSERT_GT(blocks, 1) << jx;
  EXPECT_LT(last_len, 528);
  EXPECT_EQ(jx.find("Unable to get buffer"), std::string::npos) << jx;

  // The unit took the request, every block, wrote the staging file and, on
  // the end request, restarted into it.
  EXPECT_NE(unit.find("DB Load request received from addr 100"), std::string::npos) << unit;
  char final_line[64];
  snprintf(final_line, sizeof final_line, "Staged final block (%2d); len=%d", blocks, last_len);
  EXPECT_NE(unit.find(final_line), std::string::npos) << unit;
  struct stat st;
  ASSERT_EQ(stat((dir + "/u/latest.lqx").c_str(), &st), 0);
  EXPECT_GT(st.st_size, (blocks - 1) * 528 + last_len);
  EXPECT_NE(unit.find("DB Loaded (", unit.find(final_line)), std::string::npos) << unit;
}

}  // namespace
