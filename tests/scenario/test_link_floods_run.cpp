// What one local process can take from the others on the link, black-box on
// the real clock: a unit, the front-end stand-in pcfront, a remote window,
// and this test as another process of the same user speaking the link's
// socket records. A node another process holds connected is said at once to
// the window that asked for it, and a flood of refused requests leaves a
// bounded log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log_flood.h"
#include "qx_test_paths.h"
#include "tests/scenario/link_run.h"

namespace {

class LinkFloodsRun : public Link_run {
 protected:
  void TearDown() override {
    Stop_unit();
    Link_run::TearDown();
  }
  // A remote window of unit 0 (node 100) in folder j with its own settings;
  // its output in window.out, its exit code in window.rc.
  void Start_window(const std::string& commands) {
    int code = -1;
    Shell_output("mkdir -p '" + dir + "/j' && cd '" + dir + "/j' && env WINQX_CONFIG='" + dir +
                     "/j' HOME='" + dir + "/j' WINQX_IPC_DIR='" + dir +
                     "/ipc' sh -c \"'" WINQX_PATH "' --headless --db '" + dir + "/j' JX.0.0.E '" +
                     commands +
                     "' </dev/null >../window.out 2>&1; echo \\$? >../window.rc.part; "
                     "mv ../window.rc.part ../window.rc\" >/dev/null 2>&1 &",
                 &code);
  }
};

// The connect of database version 2101 (wire order).
const std::vector<uint8_t> CONNECT_2101 = {0x00, 0x00, 0x08, 0x35};

// A process connected as node 100 first: the window of node 100 waited for
// an upload that never came, failed with "no data from unit 0 yet" and was
// not told why. Now the unit answers its connect with the notice that the
// node is connected already, and the window ends at once saying so.
TEST_F(LinkFloodsRun, AWindowWhoseNodeAnotherProcessHoldsIsToldAtOnce) {
  Start_unit("");
  Front_behind("--node 105", "wait 90; quit", "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 60000))
      << Read_file(dir + "/front.out");
  Intruder holder(dir + "/ipc/Velkor");
  ASSERT_TRUE(holder.accepted());
  ASSERT_EQ(holder.Poke(Frame(821, 100, 200, 2, CONNECT_2101)), IPC_REC_ACK);
  // Long enough that a window told nothing would still be running when the
  // check below gives up.
  Start_window("WAIT 60; LOGOFF");
  ASSERT_TRUE(Wait_for(dir + "/window.rc", "", 40000)) << Read_file(dir + "/window.out");
  const std::string window = Read_file(dir + "/window.out");
  EXPECT_EQ(atoi(Read_file(dir + "/window.rc").c_str()), 1) << window;
  EXPECT_NE(window.find("Connection to unit 0 ended: This Telvio is already connected to the "
                        "Velkor (error 103)"),
            std::string::npos)
      << window;
  Stop_unit();
  const std::string unit = Unit_log();
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=821 claims node 100 of another conversation\n"), 1)
      << unit;
}

// A request-server packet for unit 0 (header little-endian).
std::vector<uint8_t> Quill_packet(int subcode, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> p(8 + data.size(), 0);
  p[2] = uint8_t(p.size());
  p[4] = uint8_t(subcode);
  p[6] = uint8_t(data.size());
  std::copy(data.begin(), data.end(), p.begin() + 8);
  return p;
}

// 200 request-server pokes (setting the clock, refused logged out) and 200
// remote puts without a connection grew the log by lines each. Each kind of
// line is written for the first of a flood only, then one line says that
// more go unsaid.
TEST_F(LinkFloodsRun, RefusedRequestsLeaveBoundedLines) {
  Start_unit("");
  Front_behind("--node 105", "wait 90; quit", "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 60000))
      << Read_file(dir + "/front.out");
  Intruder p(dir + "/ipc/Velkor");
  ASSERT_TRUE(p.accepted());
  constexpr int REQUESTS = 200;
  for (int k = 0; k < REQUESTS; ++k) {
    ASSERT_EQ(p.Poke(Quill_packet(40, {0x71, 0x3F, 0xB3, 0x00}), "Quill Item"), IPC_REC_ACK) << k;
    p.Poke(Frame(828, 100, 200, 0, Put_body(1002, 0, 0, 4)));
  }
  Stop_unit();
  const std::string unit = Unit_log();
  const struct {
    const char* line;
  } kinds[] = {{"QX rcvd Quill Code:40 "},
               {"Quill: sub-code 40 refused (level 7)\n"},
               {"DBIF: fc=828 from 100.200 (link 1) refused: no connection\n"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.line);
    EXPECT_GE(Count(unit, k.line), 1) << unit;
    EXPECT_LE(Count(unit, k.line), LOG_FLOOD_LINES) << unit;
  }
  EXPECT_GE(Count(unit, "(more lines like the last go unsaid until they stop for 60 s)\n"), 3)
      << unit;
  EXPECT_LT(unit.size(), 20000u) << unit;
}

}  // namespace
