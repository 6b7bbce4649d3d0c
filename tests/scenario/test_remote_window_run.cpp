// A remote window black-box on the real clock: a unit, the front-end
// stand-in and the unit's window. A window killed in the middle of its
// upload holds nothing once its process has gone: the next window of its
// node connects at once and shows the unit's values.
#include <gtest/gtest.h>

#include <string>

#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

namespace {

class RemoteWindowRun : public Winqx_run {};

TEST_F(RemoteWindowRun, AKilledWindowLeavesNoConnectionBehind) {
  const std::string script = std::string(R"(
set -u
D=')") + dir +
                             R"('
mkdir -p "$D/u" "$D/j"; mkdir -m 700 "$D/ipc"
export WINQX_IPC_DIR="$D/ipc"
cd "$D/u"; WINQX_CONFIG="$D/u" HOME="$D/u" timeout 120 ')" WINQX_PATH R"(' --headless --db "$D/u" \
  'PUT 1010 = 4444; WAIT 60; LOGOFF' >"$D/unit.out" 2>&1 </dev/null &
UNIT=$!
for i in $(seq 1200); do [ -e "$D/ipc/Velkor" ] && break; sleep 0.1; done
cd "$D"; timeout 120 ')" PCFRONT_PATH
                             R"(' --node 105 -e 'wait 70; quit' >"$D/front.out" 2>&1 </dev/null &
FRONT=$!
sleep 1
cd "$D/j"
WINQX_CONFIG="$D/j" HOME="$D/j" ')" WINQX_PATH
                             R"(' --headless --db "$D/j" JX.0.0.E 'WAIT 30; LOGOFF' \
  >"$D/killed.out" 2>&1 </dev/null &
KILLED=$!
# Killed only once its conversation stands, however slow the machine is.
for i in $(seq 1200); do grep -q "QX to JX started" "$D/killed.out" && break; sleep 0.1; done
sleep 0.5; kill -KILL $KILLED; wait $KILLED 2>/dev/null
WINQX_CONFIG="$D/j" HOME="$D/j" timeout 60 ')" WINQX_PATH R"(' --headless --db "$D/j" JX.0.0.E \
  'WAIT 8; GET 1010; LOGOFF' >"$D/next.out" 2>&1 </dev/null
echo "next=$?"
kill $FRONT $UNIT 2>/dev/null
wait
)";
  Write_file(dir + "/run.sh", script);
  int code = -1;
  const std::string out = Shell_output("bash '" + dir + "/run.sh' 2>&1", &code);
  const std::string next = Read_file(dir + "/next.out");
  const std::string unit = Read_file(dir + "/unit.out");
  EXPECT_NE(out.find("next=0"), std::string::npos) << out << next;
  EXPECT_NE(next.find("GETI(1010) = 4444"), std::string::npos) << next;
  EXPECT_EQ(next.find("Connection to unit"), std::string::npos) << next;
  // Said for the killed window alone: the next one's LOGOFF says its
  // disconnect before its conversation ends.
  int gone = 0;
  const std::string line = "Connection of node 100 (link 1) ended: its conversation has gone";
  for (size_t at = unit.find(line); at != std::string::npos; at = unit.find(line, at + 1)) ++gone;
  EXPECT_EQ(gone, 1) << unit;
  EXPECT_EQ(unit.find("UNIT_ALREADY_CONNECTED"), std::string::npos) << unit;
}

}  // namespace
