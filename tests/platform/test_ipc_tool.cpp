// The copy-data channel to a developer tool: its records, the socket, the
// one linked tool, sends that wait for their answers, and tools that refuse
// to behave.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/ipc_tool.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "tests/test_dir.h"
#include "tests/tool_peer.h"

namespace {

// Runs the tool link over a real local socket against Tool_peer, which plays the developer tool. A
// test opens the link, starts a peer and then runs the host loop itself, because hellos and the
// tool's own records are handled only while that loop runs. Tool_link_send is the exception and
// waits for its answer within the call. What reaches the target window is kept in the delivered
// vectors, and the captured log is compared too, often to the exact line.
constexpr const char* NAME = "LCDQX";

// Each kept record still holds the data pointer it came with, which need not outlast the delivery,
// so the bytes are copied into delivered_bytes at the same index.
std::vector<tool_record> delivered;
std::vector<std::vector<uint8_t>> delivered_bytes;
intptr_t deliver_answer = 0;

// The record's address travels in lparam. Other messages, such as the one a window gets on
// creation, return 0 and are not recorded, so delivered starts out empty.
intptr_t Target_proc(host_wnd, uint32_t msg, uintptr_t, intptr_t lparam) {
  if (msg != HM_COPYDATA) return 0;
  const tool_record* r = reinterpret_cast<const tool_record*>(lparam);
  delivered.push_back(*r);
  delivered_bytes.emplace_back(r->data, r->data + r->count);
  return deliver_answer;
}

// The search resumes one character past the last match, so overlapping matches count as well.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The link, the loop, the clock and the log capture are process-wide, so SetUp and TearDown both
// reset what a test may have changed.
class Tool_link : public ::testing::Test {
 protected:
  void SetUp() override {
    Loop_reset();
    Clock_use_virtual(false);
    dir_ = Make_config_dir("qx_tool_");
    delivered.clear();
    delivered_bytes.clear();
    deliver_answer = 0;
    Log_capture(true);
    // Taking the log discards what was captured before; tests that compare the whole log rely on
    // starting empty.
    Log_capture_take();
    // Short, so that the test of a silent tool ends soon; the 300 also appears in the log line
    // that test expects.
    Tool_link_set_wait_ms(300);
    target_ = Window_create(Target_proc);
  }
  void TearDown() override {
    // Both peers are stopped whether or not the test started or already stopped them.
    for (Tool_peer* p : {&a_, &b_}) p->Stop();
    Tool_link_close();
    Tool_link_set_wait_ms(0);
    Tool_link_set_peer_uid_for_test(-1);
    Log_capture(false);
    Loop_reset();
    Remove_config_dir(dir_);
  }
  // A tool's hello must name this class and title, or it is refused.
  bool Open() { return Tool_link_open(NAME, target_, "#32770", "Field Reference Dialog"); }
  // Runs the loop until pred holds or ms of real time have passed.
  template <class P>
  bool Pump_until(P pred, uint32_t ms = 10000) {
    const uint64_t end = Clock_monotonic_ms() + ms;
    for (;;) {
      // Checked before the time limit, so a condition that already holds succeeds even when ms is
      // 0.
      if (pred()) return true;
      if (Clock_monotonic_ms() >= end) return false;
      host_msg m;
      // Waits at most 10 ms at a time, since pred may turn true through the peer without any
      // message reaching this loop.
      if (Get_message_until(&m, Tick_count_ms() + 10) == GM_MESSAGE) Dispatch_message(&m);
    }
  }
  // Starts peer p and runs the loop until it is linked.
  bool Link(Tool_peer* p) {
    // Call this only while no tool is linked: an earlier link would satisfy the wait at once.
    p->Start(NAME);
    return Pump_until([&] { return Tool_link_peer() != 0; });
  }
  std::string dir_;
  host_wnd target_ = 0;
  Tool_peer a_, b_;
};

TEST(Tool_records, HeadsAreLittleEndianAndCountsBounded) {
  uint8_t head[TOOL_HEAD_SIZE];
  // The kind fills the low 16 bits of the code and the parameter the high 16, so 141 gives 141, 0
  // and 0x1234 gives 0x34, 0x12.
  Tool_write_head(head, Tool_code(141, 0x1234), 0x0A0B0C0D);
  const uint8_t want[] = {141, 0, 0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A};
  EXPECT_EQ(std::vector<uint8_t>(head, head + 8), std::vector<uint8_t>(want, want + 8));

  struct read_case {
    std::vector<uint8_t> bytes;
    size_t max;
    int result;
    size_t used;
  };
  // An oversized count is refused from the head alone, without waiting for its body. The last case
  // would wrap if the 8 bytes of the head were added in 32 bits: 0xFFFFFFFF + 8 gives 7.
  const read_case cases[] = {
      {{41, 0, 0, 0, 4, 0, 0}, 4096, TOOL_READ_MORE, 0},                       // head not whole
      {{41, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3}, 4096, TOOL_READ_MORE, 0},           // body not whole
      {{41, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4, 9}, 4096, TOOL_READ_RECORD, 12},  // one and a byte
      {{1, 0, 0, 0, 0, 0, 0, 0}, 4096, TOOL_READ_RECORD, 8},                   // no bytes
      {{1, 0, 0, 0, 0x01, 0x10, 0, 0}, 4096, TOOL_READ_BAD, 0},                // 4097 bytes
      {{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, TOOL_TO_TOOL_MAX, TOOL_READ_BAD, 0},
  };
  for (const read_case& c : cases) {
    tool_record r{};
    size_t used = 0;
    EXPECT_EQ(Tool_read_record(c.bytes.data(), c.bytes.size(), c.max, &r, &used), c.result)
        << c.bytes.size();
    if (c.result != TOOL_READ_RECORD) continue;
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(r.count, c.used - TOOL_HEAD_SIZE);
    // The record points into the caller's buffer rather than at a copy, so the buffer must outlive
    // it.
    EXPECT_EQ(r.data, c.bytes.data() + TOOL_HEAD_SIZE);
  }
}

TEST(Tool_records, HelloNamesTheWindowAndNothingElseIsOne) {
  const std::vector<uint8_t> h = Tool_hello("#32770", "Field Reference Dialog");
  // The class takes 12 bytes and the title 40, each zero-padded when shorter; the 22 letters of
  // this title end at offset 34.
  ASSERT_EQ(h.size(), 52u);
  EXPECT_EQ(std::string(h.begin(), h.begin() + 7), std::string("#32770\0", 7));
  EXPECT_EQ(std::string(h.begin() + 12, h.begin() + 34), "Field Reference Dialog");
  EXPECT_EQ(h[34], 0);
  std::string cls, title;
  EXPECT_TRUE(Tool_read_hello({Tool_code(TOOL_KIND_HELLO, 0), 52, h.data()}, &cls, &title));
  EXPECT_EQ(cls, "#32770");
  EXPECT_EQ(title, "Field Reference Dialog");
  // A title filling its field has no terminator.
  const std::vector<uint8_t> full = Tool_hello("ABCDEFGHIJKLMNOP", std::string(50, 'T').c_str());
  EXPECT_TRUE(Tool_read_hello({Tool_code(TOOL_KIND_HELLO, 0), 52, full.data()}, &cls, &title));
  // Sixteen letters are cut to the 12 the field holds, and 50 to 40 for the title; reading must
  // stop at the field's end.
  EXPECT_EQ(cls, "ABCDEFGHIJKL");
  EXPECT_EQ(title, std::string(40, 'T'));
  // Both the exact size and the kind are required: the same bytes fail as 51, and as kind 1.
  EXPECT_FALSE(Tool_read_hello({Tool_code(TOOL_KIND_HELLO, 0), 51, h.data()}, &cls, &title));
  EXPECT_FALSE(Tool_read_hello({Tool_code(1, 0), 52, h.data()}, &cls, &title));
}

TEST_F(Tool_link, SocketIsPrivateAndAHeldOrForeignPathRefused) {
  ASSERT_TRUE(Open());
  struct stat st;
  ASSERT_EQ(lstat((dir_ + "/wren").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat((dir_ + "/wren/LCDQX").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  Tool_link_close();
  EXPECT_NE(lstat((dir_ + "/wren/LCDQX").c_str(), &st), 0) << "removed at the end";

  // A socket another program listens on is left to it.
  const int other = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  snprintf(sa.sun_path, sizeof sa.sun_path, "%s/wren/LCDQX", dir_.c_str());
  ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(other, 1), 0);
  EXPECT_FALSE(Open());
  // Taking the log here also empties it, so the count at the end of the test covers later lines
  // only.
  EXPECT_EQ(Count(Log_capture_take(), "is held by another running program: no tool link"), 1);
  // Left behind by a program that has ended: taken over.
  close(other);
  EXPECT_TRUE(Open());
  Tool_link_close();
  // A file that is no socket stays.
  std::ofstream(dir_ + "/wren/LCDQX") << "x";
  EXPECT_FALSE(Open());
  EXPECT_EQ(Read_file(dir_ + "/wren/LCDQX"), "x");
  // A directory open to others is refused.
  unlink((dir_ + "/wren/LCDQX").c_str());
  // The plain file is removed first, so that the directory's mode is the only reason left to
  // refuse.
  chmod((dir_ + "/wren").c_str(), 0755);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Count(Log_capture_take(), "must be mode 0700"), 1);
}

TEST_F(Tool_link, OneToolIsLinkedAndOthersRefusedEachWithALine) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Tool_link_peer(), 0);
  ASSERT_TRUE(Link(&a_));
  EXPECT_EQ(a_.Wait_linked(), 1);
  EXPECT_GT(Tool_link_peer_pid(), 0);
  // A second tool while one is linked.
  b_.Start(NAME);
  // The peer reports -2 until it has its result. The loop has to run meanwhile, as this thread is
  // the one that answers the hello.
  Pump_until([&] { return b_.linked() != -2; });
  EXPECT_EQ(b_.Wait_linked(), 0);
  b_.Stop();
  // A program whose window is not the tool's, and one of another user.
  a_.Stop();
  // Until the loop has noticed that the first tool left, the next one would be refused as a second
  // tool instead of for its title.
  ASSERT_TRUE(Pump_until([] { return Tool_link_peer() == 0; }));
  Tool_peer wrong, foreign;
  wrong.Start(NAME, "#32770", "Some Other Dialog");
  Pump_until([&] { return wrong.linked() != -2; });
  EXPECT_EQ(wrong.Wait_linked(), 0);
  // Makes the peer appear to belong to another user, one above the user running the test.
  Tool_link_set_peer_uid_for_test(static_cast<long>(geteuid()) + 1);
  foreign.Start(NAME);
  Pump_until([&] { return foreign.linked() != -2; });
  // Anything but linked will do here, so the test does not depend on whether a foreign program
  // gets a reply.
  EXPECT_NE(foreign.Wait_linked(), 1);
  const std::string log = Log_capture_take();
  EXPECT_EQ(Count(log, "Wren: a second tool while one is linked: refused\n"), 1) << log;
  EXPECT_EQ(Count(log, "\"Some Other Dialog\" of class \"#32770\" is not the tool: refused\n"), 1)
      << log;
  EXPECT_EQ(Count(log, "Wren: a program of user "), 1) << log;
  EXPECT_EQ(Count(log, "the tool has gone: link closed"), 1) << log;
  EXPECT_EQ(Tool_link_peer(), 0);
}

TEST_F(Tool_link, SendsWaitForAnswersAndTheToolsRecordsAreDeliveredAfter) {
  ASSERT_TRUE(Open());
  a_.answer = 7;
  ASSERT_TRUE(Link(&a_));
  uint32_t answer = 0;
  // Far over the 4096 bytes allowed from the tool; that limit does not apply in this direction.
  const std::vector<uint8_t> big(400000, 0x5A);
  EXPECT_EQ(Tool_link_send(Tool_code(83, 8), big.data(), big.size(), &answer), TOOL_SENT);
  EXPECT_EQ(answer, 7u);
  std::vector<peer_msg> got = a_.Received();
  // The hello exchange is not among the received messages.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind(), 83);
  EXPECT_EQ(got[0].param(), 8);
  EXPECT_EQ(got[0].data, big);

  // The tool's own message is delivered to the window from the loop, and
  // the window's result is its answer.
  deliver_answer = 3;
  a_.Send(Tool_code(41, 0), {1, 2, 3, 4});
  ASSERT_TRUE(Pump_until([] { return !delivered.empty(); }));
  EXPECT_EQ(delivered[0].code, Tool_code(41, 0));
  EXPECT_EQ(delivered_bytes[0], (std::vector<uint8_t>{1, 2, 3, 4}));
  ASSERT_TRUE(Pump_until([&] { return !a_.Answers().empty(); }));
  EXPECT_EQ(a_.Answers()[0], 3u);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Tool_link, AToolThatStopsAnsweringEndsTheLinkWithOneLine) {
  ASSERT_TRUE(Open());
  a_.mute_after = 3;
  ASSERT_TRUE(Link(&a_));
  uint32_t answer = 0;
  int results[5];
  // The third send uses up the 300 ms and closes the link, so the last two find no peer.
  for (int i = 0; i < 5; ++i)
    results[i] = Tool_link_send(Tool_code(102, 6311 + i), nullptr, 0, &answer);
  EXPECT_EQ(results[0], TOOL_SENT);
  EXPECT_EQ(results[1], TOOL_SENT);
  EXPECT_EQ(results[2], TOOL_FAILED) << "the third is never answered";
  EXPECT_EQ(results[3], TOOL_NO_PEER);
  EXPECT_EQ(results[4], TOOL_NO_PEER);
  EXPECT_EQ(Log_capture_take(),
            "Wren: no answer from the tool in 300 ms (kind 102): link closed\n");
  EXPECT_EQ(Tool_link_peer(), 0);
  EXPECT_TRUE(Tool_link_listening()) << "a new tool may link";
}

TEST_F(Tool_link, AToolThatGoesMidSequenceEndsItWithOneLine) {
  ASSERT_TRUE(Open());
  a_.gone_after = 4;
  ASSERT_TRUE(Link(&a_));
  uint32_t answer = 0;
  int sent = 0, failed = 0, none = 0;
  // The peer leaves on the fourth message: 3 answered, 1 failed and 6 without a peer make up the
  // 10.
  for (int i = 0; i < 10; ++i) {
    const int r = Tool_link_send(Tool_code(101, 7029 + i), nullptr, 0, &answer);
    sent += r == TOOL_SENT;
    failed += r == TOOL_FAILED;
    none += r == TOOL_NO_PEER;
  }
  EXPECT_EQ(sent, 3);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(none, 6);
  EXPECT_EQ(Log_capture_take(), "Wren: the tool has gone (kind 101 unanswered): link closed\n");
}

TEST_F(Tool_link, RecordsThatAreNoneEndTheLink) {
  struct garbage_case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* line;
  };
  // The first count is 0x1001, or 4097. The other two use the kinds 0xFFFF, an answer, and 0xFFFE,
  // a hello, which are no ordinary records once linked.
  const garbage_case cases[] = {
      {"over the limit",
       {41, 0, 0, 0, 0x01, 0x10, 0, 0},
       "Wren: a record of 4097 bytes from the tool (at most 4096): link closed\n"},
      {"an answer unasked",
       {0xFF, 0xFF, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0},
       "Wren: an answer from the tool that nothing asked for: link closed\n"},
      {"a second hello",
       {0xFE, 0xFF, 0, 0, 0, 0, 0, 0},
       "Wren: a second hello from the tool: link closed\n"},
  };
  ASSERT_TRUE(Open());
  for (const garbage_case& c : cases) {
    // One Open serves all the cases, because closing a link leaves the socket listening for the
    // next peer.
    Tool_peer p;
    ASSERT_TRUE(Link(&p)) << c.what;
    p.Send_raw(c.bytes);
    EXPECT_TRUE(Pump_until([] { return Tool_link_peer() == 0; })) << c.what;
    EXPECT_EQ(Log_capture_take(), c.line) << c.what;
    EXPECT_TRUE(delivered.empty()) << c.what;
    p.Stop();
  }
}

TEST_F(Tool_link, VirtualClockFollowsTheWallWhileAToolIsLinked) {
  Clock_use_virtual(true, 1000000000);
  ASSERT_TRUE(Open());
  EXPECT_FALSE(Clock_follows_wall()) << "a listening socket links nobody";
  ASSERT_TRUE(Link(&a_));
  EXPECT_TRUE(Clock_follows_wall());
  a_.Stop();
  // The clock stops following the wall only once the loop has seen the peer go, hence the wait.
  EXPECT_TRUE(Pump_until([] { return !Clock_follows_wall(); }));
  Clock_use_virtual(false);
}

}  // namespace
