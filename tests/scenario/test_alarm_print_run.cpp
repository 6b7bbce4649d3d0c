// Alarm printing seen from outside: a unit standing alone notifies itself of
// the test alarm, so its network list holds it, and a print request writes
// the alarm's two lines to the print file through the serial stand-in.
#include <string>

#include "Database/pnums.h"
#include "links/line_tasks.h"
#include "winqx_run.h"

namespace {

using Alarm_print_run = Winqx_run;

TEST_F(Alarm_print_run, TestAlarmIsPrinted) {
  int code = -1;
  const std::string count = std::to_string(alog_network_count);
  const std::string out = Run("MON 1 " + count + "; MON 1; ALARMS 72 0 0 0 1; PUTB " +
                                  std::to_string(comm_start_printing) + " = 1",
                              &code, "--virtual-clock --run-for 30");
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("alog_network_count               PGIV(" + count + ") = 1"), std::string::npos)
      << out;
  const std::string printed = Read_file(dir + "/" + PRINT_FILE_NAME);
  // Line 1: point text and address; line 2: trip date, time and the name
  // text in a field of 50.
  const std::string line1 = "\r\nTest Alarm        Velkor Unit     Addr: 0    \r\n";
  ASSERT_EQ(printed.substr(0, line1.size()), line1) << printed;
  const std::string line2 = printed.substr(line1.size());
  ASSERT_EQ(line2.size(), 3u + 50u + 2u) << printed;
  EXPECT_EQ(line2.substr(0, 3), "   ");
  EXPECT_EQ(line2[3 + 2], '/');
  EXPECT_EQ(line2.substr(3 + 8, 1), " ");
  EXPECT_EQ(line2.substr(3 + 22, 20), "            Velkor:0");
  EXPECT_EQ(line2.substr(line2.size() - 2), "\r\n");
}

}  // namespace
