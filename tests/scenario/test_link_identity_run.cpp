// One identity per conversation, black-box on the real clock: a unit (and a
// remote window), the front-end stand-in pcfront, and a second process of the
// same user speaking the link's socket records. Whatever a frame claims (the
// request server's node and task byte, a window's unit, a peer unit, a PC
// node) belongs to the conversation that holds it: another process's claim is
// dropped with one line and changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "qx_test_paths.h"
#include "tests/scenario/link_run.h"

namespace {

class LinkIdentityRun : public Link_run {
 protected:
  // Starts a remote window of unit 0 (node 100) in folder j with its own
  // settings; its output in window.out, its exit code in window.rc.
  void Start_window(const std::string& commands, const std::string& launcher = "") {
    int code = -1;
    Shell_output("mkdir -p '" + dir + "/j' && cd '" + dir + "/j' && env WINQX_CONFIG='" + dir +
                     "/j' HOME='" + dir + "/j' WINQX_IPC_DIR='" + dir + "/ipc' " + launcher +
                     " sh -c \"'" WINQX_PATH "' --headless --db '" + dir + "/j' JX.0.0.E '" +
                     commands +
                     "' </dev/null >../window.out 2>&1; echo \\$? >../window.rc.part; "
                     "mv ../window.rc.part ../window.rc\" >/dev/null 2>&1 &",
                 &code);
  }
  std::string Window_log() {
    EXPECT_TRUE(Wait_for(dir + "/window.rc", "", 60000));
    return Read_file(dir + "/window.out");
  }
  int Window_rc() { return atoi(Read_file(dir + "/window.rc").c_str()); }
  // The clock of quill 39 answers (seconds since 1970), in order.
  static std::vector<long> Clocks(const std::string& out) {
    std::vector<long> clock;
    const std::string tag = "quill 39 len=5: hex=";
    for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1))
      clock.push_back(strtol(out.substr(at + tag.size(), 8).c_str(), nullptr, 16));
    return clock;
  }
};

// A request-server packet for unit 0 (header little-endian).
std::vector<uint8_t> Quill_packet(int subcode, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> p(8 + data.size(), 0);
  p[2] = uint8_t(p.size());
  p[4] = uint8_t(subcode);
  p[6] = uint8_t(data.size());
  std::copy(data.begin(), data.end(), p.begin() + 8);
  return p;
}

// The clock to 2030 (sub-code 40, seconds big-endian) and the clearing of
// the alarm log (sub-code 7, 0xFE).
const std::vector<uint8_t> CLOCK_2030 = {0x71, 0x3F, 0xB3, 0x00};

// A conversation that never logged in sent fc 880 as node 110 with the task
// byte of another conversation's "Quill Item" session and acted at that
// session's level: it set the clock to 2030 and cleared the alarm log.
TEST_F(LinkIdentityRun, ABorrowedRequestServerSessionIsRefused) {
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nSIMQuill=1\n";
  Start_unit(Accounts() + "ALARMS 72 0 0 0 1; WAIT 3; GET 7039");
  // pcfront plays the request server and logs in as supervisor over its
  // item (node 110, the first task byte); it reads the clock and the alarm
  // log's summary before and after.
  Front_behind("--quill",
               "wait 4; quill 9 3133353739303031; quill 39; quill 7 FF; wait 6; quill 39; "
               "quill 7 FF; quit",
               "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "auth:0101", 60000)) << Read_file(dir + "/front.out");
  Intruder intruder(dir + "/ipc/Velkor");
  ASSERT_TRUE(intruder.accepted());
  const int session = 110 * 256 + 1;
  EXPECT_EQ(intruder.Poke(Frame_as(880, session, 200, 0, Quill_packet(40, CLOCK_2030))),
            IPC_REC_NACK);
  EXPECT_EQ(intruder.Poke(Frame_as(880, session, 200, 0, Quill_packet(7, {0xFE}))), IPC_REC_NACK);
  // pcfront's second reads come after these; with its own request server
  // the unit does not end with its front end.
  for (int i = 0; i < 2400 && Count(Read_file(dir + "/front.out"), "quill 7 len=") < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Stop_unit();
  const std::string unit = Unit_log();
  const std::string out = Read_file(dir + "/front.out");
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=880 claims node 110 of another conversation\n"), 2)
      << unit;
  EXPECT_EQ(unit.find("set the clock"), std::string::npos) << unit;
  const std::vector<long> clock = Clocks(out);
  ASSERT_EQ(clock.size(), 2u) << out;
  EXPECT_LT(clock[1] - clock[0], 60) << "the clock went on as it was, not to 2030";
  // The alarm log's summary (active, cursor, count, ...) is as it was, with
  // its alarm.
  const std::string tag = "quill 7 len=";
  const size_t first = out.find(tag), second = out.rfind(tag);
  ASSERT_NE(first, second) << out;
  const std::string before = out.substr(first, out.find('\n', first) - first);
  EXPECT_EQ(before, out.substr(second, out.find('\n', second) - second));
  EXPECT_EQ(before.find("hex=000000"), std::string::npos) << before;
}

// A global put of 1010 = 9999 from the unit (node 0) to the window (node
// 100), as the unit would send it (wire order): pnum, type 4 with no index,
// the value.
const std::vector<uint8_t> GLPUT_1010 = {0x03, 0xF2, 0x40, 0x00, 0x00, 0x27, 0x0F};

// A remote window took frames claiming its unit from any process: a forged
// 824 made it show 1010 = 9999 while the unit held 4444, a forged 814 ended
// it with exit 0.
TEST_F(LinkIdentityRun, AWindowTakesItsUnitsFramesOnlyOverItsUnitsConversation) {
  Start_unit("PUT 1010 = 4444");
  Front_behind("--node 105", "wait 40; quit", "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 60000))
      << Read_file(dir + "/front.out");
  Start_window("WAIT 6; GET 1010; WAIT 6; GET 1010; LOGOFF");
  // At once, most likely before the unit's first frame came (the window's
  // socket, its service's name escaped): not from the front end's process,
  // so never the unit's, whatever comes first.
  ASSERT_TRUE(Wait_for(dir + "/ipc/Zud%20AD", "", 60000));
  Intruder intruder(dir + "/ipc/Zud%20AD", "Zud AD");
  ASSERT_TRUE(intruder.accepted());
  EXPECT_EQ(intruder.Poke(Frame_as(824, 0 * 256 + 200, 200, 2, GLPUT_1010, 100)), IPC_REC_NACK);
  ASSERT_TRUE(Wait_for(dir + "/window.out", "GETI(1010) = ", 30000))
      << Read_file(dir + "/window.out");
  EXPECT_EQ(intruder.Poke(Frame_as(824, 0 * 256 + 200, 200, 2, GLPUT_1010, 100)), IPC_REC_NACK);
  EXPECT_EQ(intruder.Poke(Frame_as(814, 0 * 256 + 200, 200, 2, {}, 100)), IPC_REC_NACK);
  const std::string window = Window_log();
  EXPECT_EQ(Window_rc(), 0) << window;
  EXPECT_EQ(Count(window, "GETI(1010) = 4444"), 2) << "the second GET ran: the 814 ended nothing\n"
                                                   << window;
  EXPECT_EQ(window.find("9999"), std::string::npos) << window;
  EXPECT_EQ(Count(window, "Bad frame dropped: fc=824 claims node 0 of another conversation\n"), 2)
      << window;
  EXPECT_EQ(Count(window, "Bad frame dropped: fc=814 claims node 0 of another conversation\n"), 1)
      << window;
}

// A window whose connect was never answered answered GET with its own
// defaults and ran on; now its reads say so (and fail, so a script sees it),
// and after the silence a window waits for a unit (120 s, here on a clock ten
// times as fast) it fails.
TEST_F(LinkIdentityRun, AWindowWhoseConnectGetsNoAnswerFails) {
  if (!Faketime_present()) GTEST_SKIP() << "libfaketime is not installed";
  // A front end, and no unit behind it.
  mkdir((dir + "/ipc").c_str(), 0700);
  int code = -1;
  // Both in the scratch folder: "&" would take the cd into the background.
  Shell_output("cd '" + dir + "' && { env WINQX_CONFIG='" + dir + "' HOME='" + dir +
                   "' WINQX_IPC_DIR='" + dir +
                   "/ipc' '" PCFRONT_PATH
                   "' --node 105 -e 'wait 90; quit' >front.out 2>&1 & echo $! >front.pid; }",
               &code);
  ASSERT_TRUE(Wait_for(dir + "/ipc/Telvio", "", 60000));
  Start_window("GET 1010; LOGOFF");
  std::string window = Window_log();
  EXPECT_EQ(Window_rc(), 1) << window;
  EXPECT_EQ(Count(window, "no data from unit 0 yet\n"), 1) << window;
  EXPECT_EQ(window.find("GETI(1010)"), std::string::npos) << window;
  remove((dir + "/window.rc").c_str());
  Start_window("WAIT 400; LOGOFF", Faked_clock(1797404280, 10));
  window = Window_log();
  EXPECT_EQ(Window_rc(), 1) << window;
  EXPECT_EQ(Count(window, "Connection to unit 0 failed: no answer in 120 s\n"), 1) << window;
  const std::string front = Read_file(dir + "/front.pid");
  Shell_output("kill " + front.substr(0, front.find('\n')) + " 2>/dev/null", &code);
}

// A process that sent one frame as node 100 before a window started held
// that node: the window was turned away unseen, answered GET with its own
// defaults and ended with 0. Frames before a connection hold nothing; the
// connection holds the node for the window's conversation.
TEST_F(LinkIdentityRun, AFrameBeforeAWindowStartsHoldsNothing) {
  Start_unit("PUT 1010 = 4444");
  Front_behind("--node 105", "wait 40; quit", "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 60000))
      << Read_file(dir + "/front.out");
  Intruder intruder(dir + "/ipc/Velkor");
  ASSERT_TRUE(intruder.accepted());
  EXPECT_EQ(intruder.Poke(Frame(820, 100, 200, 2, {})), IPC_REC_ACK);
  Start_window("WAIT 6; GET 1010; WAIT 6; GET 1010; LOGOFF");
  ASSERT_TRUE(Wait_for(dir + "/window.out", "GETI(1010) = ", 30000))
      << Read_file(dir + "/window.out");
  // Once the window holds its connection, the node is its alone.
  EXPECT_EQ(intruder.Poke(Frame(828, 100, 200, 0, Put_body(1010, 1, 1, 1))), IPC_REC_NACK);
  const std::string window = Window_log();
  Stop_unit();
  const std::string unit = Unit_log();
  EXPECT_EQ(Window_rc(), 0) << window;
  EXPECT_EQ(Count(window, "GETI(1010) = 4444"), 2) << window;
  EXPECT_EQ(window.find("Connection to unit"), std::string::npos) << window;
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=828 claims node 100 of another conversation\n"), 1)
      << unit;
}

// With PeerUnits=5 any local process cleared the database as 5.200. A listed
// peer is taken only over a conversation that gave its key (PeerKey5) when
// it connected.
TEST_F(LinkIdentityRun, APeerUnitProvesItselfWithItsKey) {
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nPeerUnits=5\nPeerKey5=key-of-unit-5\n";
  Start_unit("PUT 1002 = 3");
  Front_behind("--node 100", "wait 2; read 1002; wait 8; read 1002; quit", "front.out");
  // The unit takes conversations once its front end is there.
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 60000))
      << Read_file(dir + "/front.out");
  Intruder plain(dir + "/ipc/Velkor"), wrong(dir + "/ipc/Velkor", "Velkor", "key-of-unit-6"),
      peer(dir + "/ipc/Velkor", "Velkor", "key-of-unit-5");
  ASSERT_TRUE(plain.accepted() && wrong.accepted() && peer.accepted());
  EXPECT_EQ(plain.Poke(Frame(825, 5, 200, 2, {})), IPC_REC_NACK);
  EXPECT_EQ(wrong.Poke(Frame(825, 5, 200, 2, {})), IPC_REC_NACK);
  EXPECT_EQ(plain.Poke(Frame(828, 5, 200, 0, Put_body(1002, 1, 1, 2))), IPC_REC_NACK);
  ASSERT_TRUE(Wait_for(dir + "/front.out", "\n1002 = ", 60000)) << Read_file(dir + "/front.out");
  // The peer itself is taken, at level 0.
  EXPECT_EQ(peer.Poke(Frame(828, 5, 200, 0, Put_body(1002, 1, 1, 4))), IPC_REC_ACK);
  const std::string unit = Unit_log();
  const std::string out = Read_file(dir + "/front.out");
  EXPECT_NE(out.find("\n1002 = 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1002 = 4\n"), std::string::npos) << out << unit;
  EXPECT_EQ(unit.find("DB cleared"), std::string::npos) << unit;
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=825 claims peer node 5\n"), 2) << unit;
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=828 claims peer node 5\n"), 1) << unit;
  EXPECT_EQ(unit.find("key-of-unit"), std::string::npos) << "a key is never logged\n" << unit;
}

}  // namespace
