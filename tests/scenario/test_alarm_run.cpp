// Alarms seen from outside: an analog input above the limit of its alarm row
// for longer than the trip delay, found by the boolean-logic task's point
// checks, enters the log and switches the relay its action selects; the test
// alarm raised from the console clears itself.
#include <sstream>
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

constexpr int BPINDEX = 0xFFFC;

std::string Put(int32_t pnum, const std::string& indices, const std::string& value) {
  const bool tenths = value.find('.') != std::string::npos;
  return std::string(tenths ? "PUTFVAL " : "PUT ") + std::to_string(pnum) + " " + indices + " = " +
         value + "; ";
}

// Analog input 1 at 45.2 with row 0 in its first entry: type 73, level 2,
// above 40.0 for one minute, action 1; alarm relay 1 on relay output 1,
// always switched by action 1. The monitor shows the log status and the
// relay outputs.
std::string Relay_run() {
  const std::string bp1 = std::to_string(BPINDEX) + " 1";
  return Put(dbsy_anlg_si_bdpt_num, bp1, "0") + Put(dbsy_anlg_si_bdpt_num, bp1, "301") +
         Put(anlg_current_value, bp1, "45.2") + Put(acfg_lookup, "1", "73") +
         Put(acfg_enable, "1", "2") + Put(acfg_level, "1", "2") + Put(acfg_setpoint, "1", "40.0") +
         Put(acfg_time_count, "1", "1") + Put(acfg_time_unit, "1", "1") +
         Put(acfg_action, "1", "1") + Put(almm_anlg_alarm_index, "1 1", "0") +
         Put(anlg_alarm_count, bp1, "1") + Put(glob_alarm_relay, "1", "65535") +
         Put(dbsy_digi_ro_bdpt_num, bp1, "401") + Put(acfg_action_sel, "1 1", "1") + "MON 1 " +
         std::to_string(alog_status) + "; MON 1 " + std::to_string(digi_current_value) +
         "; MON 1; STARTB";
}

// The values written to one element, in order: "alog_status", "PGIV(7053,1)".
std::vector<std::string> Writes(const std::string& out, const std::string& name,
                                const std::string& element) {
  std::vector<std::string> seen;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string n, op, eq, value;
    w >> n >> op >> eq >> value;
    if (n == name && op == element && eq == "=") seen.push_back(value);
    // A row written in one call: "ROW PGIV(row) = name=value name=value ...".
    if (n != "ROW" || eq != "=") continue;
    const size_t open = op.find('('), at = element.find('('), comma = element.find(',');
    if (open == std::string::npos || at == std::string::npos || comma == std::string::npos)
      continue;
    const std::string row = op.substr(open + 1, op.size() - open - 2);
    if (op.substr(0, open) != element.substr(0, at) || element.substr(comma + 1) != row + ")")
      continue;
    for (std::string cell = value; !cell.empty(); cell.clear(), w >> cell)
      if (cell.rfind(name + "=", 0) == 0) seen.push_back(cell.substr(name.size() + 1));
  }
  return seen;
}

const std::string status_1 = "PGIV(" + std::to_string(alog_status) + ",1)";
const std::string relay_1 = "PGIV(" + std::to_string(digi_current_value) + ",BPINDEX,1)";

using Alarm_run = Winqx_run;

TEST_F(Alarm_run, AValueAboveItsLimitPastTheDelayRaisesTheRowAndSwitchesTheRelay) {
  int code = -1;
  const std::string out = Run(Relay_run(), &code, "--virtual-clock --run-for 95");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_EQ(Writes(out, "alog_status", status_1), std::vector<std::string>{"1"})
      << out.substr(0, 3000);
  EXPECT_EQ(Writes(out, "digi_current_value", relay_1), std::vector<std::string>{"1"});
}

TEST_F(Alarm_run, NothingIsRaisedBeforeTheDelayRunsOut) {
  int code = -1;
  const std::string out = Run(Relay_run(), &code, "--virtual-clock --run-for 70");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_TRUE(Writes(out, "alog_status", status_1).empty());
  EXPECT_TRUE(Writes(out, "digi_current_value", relay_1).empty());
}

TEST_F(Alarm_run, TheTestAlarmRaisesAtOnceAndClearsItself) {
  int code = -1;
  const std::string out = Run("MON 1 " + std::to_string(alog_status) + "; MON 1; ALARMS 72 0 0 0 1",
                              &code, "--virtual-clock --run-for 40");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_EQ(Writes(out, "alog_status", status_1), (std::vector<std::string>{"1", "0"}))
      << out.substr(0, 3000);
}

// The log and the alarm's own state are kept over a restart, so the test
// alarm raised before it is still active after it, and still clears itself.
TEST_F(Alarm_run, TheLogIsKeptOverARestart) {
  int code = -1;
  Run("ALARMS 72 0 0 0 1", &code, "--virtual-clock --run-for 5");
  ASSERT_EQ(code, 0);
  const std::string status = std::to_string(alog_status);
  std::string out = Run("GETB " + status + " 1; GETB " + std::to_string(alog_count) + "; GETB " +
                            std::to_string(alms_test_alarm_stat),
                        &code, "--virtual-clock --run-for 1");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Writes(out, "alog_status", "GETB(" + status + ",1)"), std::vector<std::string>{"1"})
      << out;
  EXPECT_EQ(Writes(out, "alog_count", "GETB(" + std::to_string(alog_count) + ")"),
            std::vector<std::string>{"1"});
  out = Run("MON 1 " + status + "; MON 1", &code, "--virtual-clock --run-for 40");
  EXPECT_EQ(Writes(out, "alog_status", status_1), std::vector<std::string>{"0"});
}

}  // namespace

namespace {

// A case controller at network address 5 (node 1, the first case allocated),
// its sensor-failure level 2; the console reports a gas-out sensor failure
// from that address, and an out-of-range code only shows usage.
TEST_F(Alarm_run, ACaseControllerReportEntersTheLog) {
  std::string text = Put(rfzmx_addr, "1 1 1", "65535") +
                     Put(dbsy_octl_zmx_bdpt_num, std::to_string(BPINDEX) + " 1", "5");
  text += Put(alma_sensor_fail, "1", "2") + "MON 1 " + std::to_string(alog_lookup) + " " +
          std::to_string(alma_gas_fail_stat) + "; MON 1; ALARMZMX 101 5 1";
  int code = -1;
  const std::string out = Run(text, &code, "--virtual-clock --run-for 3");
  ASSERT_EQ(code, 0) << out.substr(0, 3000);
  EXPECT_EQ(Writes(out, "alog_lookup", "PGIV(" + std::to_string(alog_lookup) + ",1)"),
            std::vector<std::string>{"2"})
      << out.substr(0, 3000);
  EXPECT_EQ(Writes(out, "alma_gas_fail_stat", "PGIV(" + std::to_string(alma_gas_fail_stat) + ",1)"),
            std::vector<std::string>{"1"});
}

}  // namespace
