// The transport to the PC front end: names by role and instance, frames as
// they travel (golden bytes), the 528 cut, connection refusals, the intake
// of "Corda" frames and the other items, the request server's item, and the
// loss of the front end. A front end on a thread of the test plays the peer.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <string>

#include "links/dde.h"
#include "links/dde_conv.h"
#include "links/line_tasks.h"
#include "platform/ipc.h"
#include "tests/links/fake_front_end.h"
#include "tests/slib/kernel_test_env.h"
#include "tests/test_dir.h"

namespace {

std::string Hex(const std::string& b) {
  std::string s;
  char h[4];
  for (unsigned char c : b) {
    snprintf(h, sizeof h, "%s%02X", s.empty() ? "" : " ", c);
    s += h;
  }
  return s;
}

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

int closes = 0;
std::vector<std::pair<std::string, std::string>> boxes;  // text, caption

class Dde : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    dir_ = Make_test_dir("qx_dde_");
    setenv("WINQX_IPC_DIR", (dir_ + "/ipc").c_str(), 1);
    mkdir((dir_ + "/ipc").c_str(), 0700);
    closes = 0;
    boxes.clear();
    dde_link = {};
    dde_link.close_application = [] { ++closes; };
    dde_link.msg_box = [](const char* text, const char* caption) {
      boxes.emplace_back(text, caption);
    };
    Install_recorders();
  }
  void TearDown() override {
    Dde_uninitialize();
    dde_link = {};
    unsetenv("WINQX_IPC_DIR");
    Remove_test_dir(dir_);
    Kernel_test::TearDown();
  }
  void Role(uint8_t role, int instance) {
    unit_type = role;
    dde_link.instance = instance;
  }
  // A message as a link task gets it.
  static msg_buf* Msg(func_code fc, uint16_t sndr, uint16_t rcvr, uint8_t flags, uint8_t cmdret,
                      const std::string& body = "") {
    msg_buf* m = New_msg(fc);
    m->sndr = sndr;
    m->rcvr = rcvr;
    m->flags = flags;
    m->cmdret = cmdret;
    m->len = static_cast<uint16_t>(body.size());
    memcpy(m->body, body.data(), body.size());
    return m;
  }
  std::string dir_;
};

TEST_F(Dde, NamesFollowRoleAndInstance) {
  struct row {
    uint8_t role;
    int instance;
    const char *service, *file, *item, *front_end;
  } rows[] = {
      {QX, 0, "Velkor", "Velkor", "Velkor Item", "Telvio"},
      {JX, 0, "Zud AD", "Zud%20AD", "Zud AD Item", "Telvio"},
      {JX, 3, "Zud AD3", "Zud%20AD3", "Zud AD Item", "Telvio3"},
  };
  for (const row& r : rows) {
    Role(r.role, r.instance);
    Fake_front_end pc({r.front_end});
    ASSERT_TRUE(Dde_init()) << r.service;
    EXPECT_STREQ(Dde_service_name(), r.service);
    EXPECT_STREQ(Dde_frame_item(), r.item);
    EXPECT_STREQ(Dde_front_end_name(), r.front_end);
    struct stat st;
    EXPECT_EQ(stat((dir_ + "/ipc/" + r.file).c_str(), &st), 0) << r.service;
    EXPECT_NE(
        Log_capture_take().find("QX to JX started HCONV:" + std::to_string(dde_state.hAJXconv) +
                                " ITER:" + std::to_string(r.instance)),
        std::string::npos);
    SendViaDDE(Msg(FC_KEEP_ALIVE, 0xC8, 0x65C8, 0x40, 2), ETHR_TASK_ID);
    ASSERT_TRUE(pc.Wait_pokes(1)) << r.service;
    EXPECT_EQ(pc.Pokes()[0].service, r.front_end);
    EXPECT_EQ(pc.Pokes()[0].item, r.item);
    Dde_uninitialize();
  }
}

TEST_F(Dde, KeepAliveTravelsAsItsGoldenBytes) {
  Fake_front_end pc({"Telvio"});
  ASSERT_TRUE(Dde_init());
  // Unit 0's keep-alive to PC node 101 on link 1, through the Ethernet task.
  Ethr_task(Msg(FC_KEEP_ALIVE, 0 * 256 + 200, 101 * 256 + 200, Msg_flags(1, 0), 2));
  ASSERT_TRUE(pc.Wait_pokes(1));
  EXPECT_EQ(Hex(pc.Pokes().back().data), "00 00 34 03 C8 00 C8 65 00 00 40 02 00 00");
  EXPECT_EQ(pc.Pokes().back().item, "Velkor Item");
}

TEST_F(Dde, LongMessageIsCutTo528) {
  Fake_front_end pc({"Telvio"});
  ASSERT_TRUE(Dde_init());
  msg_buf* m = Msg(LOAD_TO_JX, 0xC8, 0x65C8, 0x40, 0, std::string(528, 'x'));
  m->len = 600;
  SendViaDDE(m, ETHR_TASK_ID);
  ASSERT_TRUE(pc.Wait_pokes(1));
  EXPECT_NE(Log_capture_take().find("Message (fc=822) length changed from 600 to 528\n"),
            std::string::npos);
  EXPECT_EQ(pc.Pokes()[0].data.size(), 542u);
  EXPECT_EQ(Hex(pc.Pokes()[0].data.substr(12, 2)), "10 02");
}

TEST_F(Dde, ConnectionsForAnotherServiceOrTopicAreRefused) {
  Role(JX, 1);
  Fake_front_end pc({"Telvio1"});
  ASSERT_TRUE(Dde_init());
  struct row {
    const char *service, *topic, *text, *caption;
  } rows[] = {
      {"Zud AD2", "MsgTopic", "Invalid VELKOR DDE application", "Zud AD2"},
      {"Zud AD1", "Other", "Invalid VELKOR DDE topic", "Other"},
  };
  for (const row& r : rows) {
    boxes.clear();
    Raw_client c("Zud AD1");
    ASSERT_TRUE(c.ok());
    c.Connect("Telvio1", r.service, r.topic);
    EXPECT_EQ(c.Answer(), IPC_REC_REFUSE) << r.text;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, r.text);
    EXPECT_EQ(boxes[0].second, r.caption);
  }
  Raw_client c("Zud AD1");
  c.Connect("Telvio1", "Zud AD1");
  EXPECT_EQ(c.Answer(), IPC_REC_ACCEPT);
}

TEST_F(Dde, FramesAndItemsFromTheFrontEnd) {
  Fake_front_end pc({"Telvio"});
  ASSERT_TRUE(Dde_init());
  Raw_client c("Velkor");
  c.Connect("Telvio", "Velkor");
  ASSERT_EQ(c.Answer(), IPC_REC_ACCEPT);
  // A frame from PC node 100 for task 200 of unit 0 (fc 32777: one u16).
  const std::string head = Bytes({0, 0, 0x09, 0x80, 0xC8, 0x64, 0xC8, 0x00, 0, 7, 0x40, 1});
  struct row {
    const char* what;
    const char* item;
    std::string data;
    int answer;
    const char* line;
    int routed;  // the task it reached, 0 none
  } rows[] = {
      {"good frame", "Corda", head + Bytes({2, 0, 0x12, 0x34}), IPC_REC_ACK, nullptr, 200},
      {"for all units", "Corda",
       Bytes({0, 0, 0x09, 0x80, 0xC8, 0x64, 0xC8, 200, 0, 7, 0x40, 1, 2, 0, 0x12, 0x34}),
       IPC_REC_ACK, nullptr, 211},
      {"10 bytes", "Corda", head.substr(0, 10), IPC_REC_NACK, "Bad frame dropped: 10 bytes", 0},
      {"543 bytes", "Corda", head + Bytes({0x11, 2}) + std::string(529, 0), IPC_REC_NACK,
       "Bad frame dropped: 543 bytes", 0},
      {"length field 529", "Corda", head + Bytes({0x11, 2}) + std::string(528, 0), IPC_REC_NACK,
       "Bad frame dropped: length 529", 0},
      {"length past the data", "Corda", head + Bytes({4, 0, 1, 2}), IPC_REC_NACK,
       "Bad frame dropped: length 4 in 16 bytes", 0},
      {"another node", "Corda", Bytes({0, 0, 0x09, 0x80, 0xC8, 0x64, 0xC8, 3, 0, 7, 0x40, 1, 0, 0}),
       IPC_REC_NACK, "Bad frame dropped: fc=32777 for node 3", 0},
      {"body cannot be converted", "Corda", head + Bytes({1, 0, 0x12}), IPC_REC_NACK,
       "Bad frame dropped: fc=32777 body of 1 bytes cannot be converted", 0},
      {"Connect", "Connect", Bytes({0}), IPC_REC_NACK, "UnHandled OR Bad INDEX (6): Connect", 0},
      {"History", "History", Bytes({0}), IPC_REC_NACK, "UnHandled OR Bad INDEX (8): History", 0},
      {"unknown", "Nothing", Bytes({0}), IPC_REC_NACK, "UnHandled OR Bad INDEX (-1): Nothing", 0},
      {"Unit", "Unit", Bytes({1, 2, 1}), IPC_REC_ACK,
       "SIZE: 3  SIZEOF: 3\nNew UNIT selected --> Connected TO: 1  Talk TO: 2  VIA:Ethernet "
       "port 1\n",
       0},
  };
  for (const row& r : rows) {
    runs().clear();
    Log_capture_take();
    c.Poke(r.item, r.data);
    EXPECT_EQ(c.Answer(), r.answer) << r.what;
    Run_pending_tasks();
    const std::string log = Log_capture_take();
    if (r.line) {
      EXPECT_NE(log.find(r.line), std::string::npos) << r.what << ": " << log;
    }
    ASSERT_EQ(runs().size(), r.routed ? 1u : 0u) << r.what;
    if (r.routed) {
      EXPECT_EQ(runs()[0].id, r.routed) << r.what;
      EXPECT_EQ(runs()[0].copy.kind, MSG_DATA);
      EXPECT_EQ(runs()[0].copy.trans, 7);
      EXPECT_EQ(runs()[0].copy.body[0], 0x34) << r.what << ": body in host order";
    }
  }
  // Another clipboard format is not processed.
  c.Poke("Corda", head + Bytes({0, 0}), 7);
  EXPECT_EQ(c.Answer(), IPC_REC_NACK);
  EXPECT_NE(Log_capture_take().find("ERROR: Not CF_TEXT type \n"), std::string::npos);
  // No free buffer: refused with a line.
  Msgbuf_inject_alloc_failures(1000);
  c.Poke("Corda", head + Bytes({0, 0}));
  EXPECT_EQ(c.Answer(), IPC_REC_NACK);
  Msgbuf_inject_alloc_failures(0);
  EXPECT_NE(Log_capture_take().find("No free buffer"), std::string::npos);
}

// A frame from node.task for this unit's task 200 (fc 32777: one u16).
std::string Frame_from(int node, int fc = 0x8009) {
  return Bytes({0, 0, fc & 0xFF, fc >> 8, 0xC8, node, 0xC8, 0x00, 0, 7, 0x40, 1, 2, 0, 0x12, 0x34});
}

TEST_F(Dde, OtherUnitsOnlyFromThePeerListAndWithTheirKey) {
  Fake_front_end pc({"Telvio"});
  ASSERT_TRUE(Dde_init());
  Dde_set_peer_units("1 2");
  ASSERT_TRUE(Dde_set_peer_key(1, "key-of-unit-1"));
  EXPECT_FALSE(Dde_set_peer_key(2, "short")) << "a key of fewer than 8 characters";
  EXPECT_FALSE(Dde_set_peer_key(4, "key-of-unit-4")) << "a node not in the list";
  auto c1 = std::make_unique<Raw_client>("Velkor");
  Raw_client c2("Velkor"), keyed("Velkor"), wrong("Velkor");
  c1->Connect("Telvio", "Velkor");
  c2.Connect("Other", "Velkor");
  keyed.Connect("Unit1", "Velkor", "MsgTopic", "key-of-unit-1");
  wrong.Connect("Unit1", "Velkor", "MsgTopic", "key-of-unit-2");
  for (Raw_client* c : {c1.get(), &c2, &keyed, &wrong}) ASSERT_EQ(c->Answer(), IPC_REC_ACCEPT);
  struct row {
    const char* what;
    Raw_client* c;
    std::string frame;
    const char* line;  // the drop's line, null when routed
  } rows[] = {
      {"a unit not in the peer list", c1.get(), Frame_from(3, 825),
       "Bad frame dropped: fc=825 claims peer node 3\n"},
      {"a listed unit over a conversation without its key", c1.get(), Frame_from(1, 825),
       "Bad frame dropped: fc=825 claims peer node 1\n"},
      {"a listed unit over one with another key", &wrong, Frame_from(1, 825),
       "Bad frame dropped: fc=825 claims peer node 1\n"},
      {"a listed unit over the conversation that gave its key", &keyed, Frame_from(1), nullptr},
      {"that key is not another unit's", &keyed, Frame_from(2, 825),
       "Bad frame dropped: fc=825 claims peer node 2\n"},
      // Frames before a connection hold nothing: any conversation may speak
      // as an unconnected PC node.
      {"PC node 120 over c1", c1.get(), Frame_from(120), nullptr},
      {"PC node 120 over c2", &c2, Frame_from(120), nullptr},
      {"a PC node unit 0 does not serve", &c2, Frame_from(102),
       "Bad frames dropped: fc=32777 from node 102, a PC node this unit does not serve (and "
       "more without a line until they stop for 60 s)\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    runs().clear();
    Log_capture_take();
    r.c->Poke("Corda", r.frame);
    EXPECT_EQ(r.c->Answer(), r.line ? IPC_REC_NACK : IPC_REC_ACK);
    Run_pending_tasks();
    const std::string log = Log_capture_take();
    if (r.line) {
      EXPECT_EQ(log, r.line);
      EXPECT_TRUE(runs().empty());
    } else {
      ASSERT_EQ(runs().size(), 1u);
      // The message names the conversation that carried it, and never sends
      // that on.
      EXPECT_NE(Dde_tag_conv(runs()[0].copy.word2), 0);
    }
  }
  // The messages of one conversation carry one tag, another's another.
  runs().clear();
  c1->Poke("Corda", Frame_from(120));
  c2.Poke("Corda", Frame_from(120));
  c1->Answer(), c2.Answer();
  Run_pending_tasks();
  ASSERT_EQ(runs().size(), 2u);
  EXPECT_NE(runs()[0].copy.word2, runs()[1].copy.word2);
  uint8_t f[DDE_FRAME_MAX];
  Msg_to_frame(&runs()[0].copy, f);
  EXPECT_EQ(f[0] | f[1], 0) << "word 2 travels as 0";
  // c1 ends: its tag names nobody.
  const uint16_t tag = runs()[0].copy.word2;
  c1.reset();
  ASSERT_TRUE(Fake_front_end::Pump_until([&] { return Dde_tag_conv(tag) == 0; }));
  Dde_set_peer_units("");
}

// Names from outside (a poked item, the service and topic of a connection)
// reach the log and the message box escaped and cut: a line feed in a name
// cannot start a line of its own, and a long name is not logged whole.
TEST_F(Dde, OutsideNamesAreLoggedEscapedAndCut) {
  Fake_front_end pc({"Telvio"});
  ASSERT_TRUE(Dde_init());
  Raw_client c("Velkor");
  c.Connect("Telvio", "Velkor");
  ASSERT_EQ(c.Answer(), IPC_REC_ACCEPT);
  struct row {
    std::string item;
    const char* line;
  } rows[] = {
      {"x\nDBIF: fc=828 from 100.200 (link 1) accepted: level 0",
       "UnHandled OR Bad INDEX (-1): x\\x0aDBIF: fc=828 from 100.200 (lin...\n"},
      {std::string(255, 'n'), "UnHandled OR Bad INDEX (-1): nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\n"},
      {"tab\there", "UnHandled OR Bad INDEX (-1): tab\\x09here\n"},
  };
  for (const row& r : rows) {
    Log_capture_take();
    c.Poke(r.item.c_str(), "x");
    EXPECT_EQ(c.Answer(), IPC_REC_NACK);
    const std::string log = Log_capture_take();
    EXPECT_EQ(log, r.line);
  }
  boxes.clear();
  Raw_client d("Velkor");
  d.Connect("Telvio", "Velkor\nDBIF: forged");
  EXPECT_EQ(d.Answer(), IPC_REC_REFUSE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, "Velkor\\x0aDBIF: forged");
}

// A front end that stops reading stops nothing: frames leave at once, one
// line says since when it has not answered, a full queue drops frames with
// one more line, and once it reads again everything queued arrives, one line
// says so with the count dropped, and no frame is reported lost that was
// delivered. A frame it did not process is reported when its answer comes.
TEST_F(Dde, AStoppedFrontEndStopsNothingAndNothingDeliveredIsReportedLost) {
  Fake_front_end pc({"Telvio"});
  ASSERT_TRUE(Dde_init());
  Log_capture_take();
  // The loop as the program runs it: the clock follows the wall while the
  // front end is in conversation.
  auto Run_until = [](auto pred, int ms = 60000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      host_msg m;
      if (Get_message_until(&m, Tick_count_ms() + 5) == GM_MESSAGE) Dispatch_message(&m);
    }
  };
  pc.Pause(true);
  Run_until([] { return false; }, 50);
  const auto t0 = std::chrono::steady_clock::now();
  constexpr int FRAMES = 1500;
  for (int k = 0; k < FRAMES; ++k)
    SendViaDDE(Msg(GLPUT, 0xC8, 0x65C8, 0x40, 2, std::string(500, 'g')), ETHR_TASK_ID);
  // A frame that waited even 20 ms for its answer would make this 30 s; on
  // a loaded machine the sends themselves take a fraction of a second.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(20000))
      << "no frame waits for the front end";
  auto Count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // The answers become overdue: both lines come, then nothing more for a while.
  std::string log;
  Run_until([&] {
    log += Log_capture_take();
    return Count(log, "front end not answering since ") > 0 &&
           Count(log, "front end not answering: its queue is full") > 0;
  });
  Run_until([] { return false; }, 300);
  log += Log_capture_take();
  EXPECT_EQ(Count(log, "front end not answering since "), 1) << log;
  EXPECT_EQ(Count(log, "front end not answering: its queue is full"), 1) << log;
  EXPECT_EQ(Count(log, "ERROR"), 0) << log;
  pc.Pause(false);
  ASSERT_TRUE(Run_until(
      [&] { return Log_capture_take().find("front end answering again; ") != std::string::npos; }));
  Run_until([] { return false; }, 300);
  const int delivered = static_cast<int>(pc.Pokes().size());
  EXPECT_GT(delivered, 0);
  EXPECT_LT(delivered, FRAMES);
  log = Log_capture_take();
  EXPECT_EQ(Count(log, "ERROR"), 0) << log;
  // Answered as not processed: reported, with the error.
  pc.Refuse_item("Percentage");
  SendDdePct(40);
  ASSERT_TRUE(Run_until([&] { return pc.Pokes().size() > static_cast<size_t>(delivered); }));
  Run_until([] { return false; }, 100);
  log = Log_capture_take();
  EXPECT_NE(log.find("DdeClientTransaction SendDdePct ERROR\n"), std::string::npos) << log;
  EXPECT_NE(log.find("NOTPROCESSED"), std::string::npos) << log;
}

TEST_F(Dde, FrontEndGoingAwayClosesTheProgram) {
  auto pc = std::make_unique<Fake_front_end>(std::vector<std::string>{"Telvio"});
  ASSERT_TRUE(Dde_init());
  const int h = dde_state.hAJXconv;
  pc->Stop();
  ASSERT_TRUE(Fake_front_end::Pump_until([] { return closes > 0; }));
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("TELVIO Server has disconnected from QX. HCONV:" + std::to_string(h) + "\n"),
            std::string::npos);
  // Its going away is no fault: nothing is poked to it and no error said,
  // also for what the close sends it after (the disconnects of its PCs).
  SendViaDDE(Msg(FC_DISCONNECT, 0xC8, 0x64C8, 0x40, 2), ETHR_TASK_ID);
  SendDdePct(100);
  const std::string after = Log_capture_take();
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("DDE Error"), std::string::npos) << log;
  EXPECT_EQ(after.find("ERROR"), std::string::npos) << after;
  EXPECT_EQ(dde_state.hAJXconv, 0);
  EXPECT_EQ(closes, 1);
}

// A front end whose conversation the platform has already let go (its end
// not yet heard) is told nothing at the close, and no error is said.
TEST_F(Dde, ClosingAfterTheFrontEndWentSaysNoFault) {
  auto pc = std::make_unique<Fake_front_end>(std::vector<std::string>{"Telvio"});
  ASSERT_TRUE(Dde_init());
  Log_capture_take();
  const int h = dde_state.hAJXconv;
  Ipc_disconnect(h);  // let go below the transport, as a peer's end does
  dde_state.hAJXconv = h;
  Dde_shutdown();
  const std::string log = Log_capture_take();
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("DDE Error"), std::string::npos) << log;
  EXPECT_EQ(dde_state.hAJXconv, 0);
}

TEST_F(Dde, WithoutAFrontEndPokesFailAndAreLogged) {
  EXPECT_FALSE(Dde_init());
  SendViaDDE(Msg(FC_KEEP_ALIVE, 0xC8, 0x65C8, 0x40, 2), ETHR_TASK_ID);
  SendDdePct(50);
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("DdeClientTransaction SendViaDDE ERROR\n"), std::string::npos);
  EXPECT_NE(log.find("DdeClientTransaction SendDdePct ERROR\n"), std::string::npos);
  EXPECT_EQ(log.find("QX to JX started"), std::string::npos);
}

TEST_F(Dde, SecondUnitOnTheSameDirectoryRunsWithoutALink) {
  Fake_front_end pc({"Velkor"});  // a live holder of the unit's name
  EXPECT_FALSE(Dde_init());
  EXPECT_NE(Log_capture_take().find("held by a running process"), std::string::npos);
  EXPECT_EQ(dde_state.hAJXconv, 0);
}

TEST_F(Dde, QuillRequestsAreAnsweredOnTheirOwnConversation) {
  dde_link.sim2quill = true;
  Fake_front_end quill({"Quill"});
  ASSERT_TRUE(Dde_init());
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("Configured for Quill direct to QX DDE\n"), std::string::npos);
  EXPECT_NE(log.find("QX to Quill DDE conversation started HCONV:"), std::string::npos);
  Raw_client c("Velkor");
  c.Connect("Quill", "Velkor");
  ASSERT_EQ(c.Answer(), IPC_REC_ACCEPT);
  struct row {
    const char* what;
    std::string data;
    const char* line;
    const char* answer;  // the header poked back
  } rows[] = {
      {"login", Bytes({0, 0, 12, 0, 9, 0, 4, 0, '1', '2', '3', '4'}),
       "QX rcvd Quill Code:9 DLen:4 Data: ** ** ** **\n", "00 00 08 00 09 00 00 00"},
      {"identity", Bytes({0, 0, 8, 0, 1, 0, 0, 0}),
       "QX rcvd Quill Code:1 DLen:0 Data: 00 00 00 00\n", "00 00 27 00 01 00 1F 00"},
      {"over 528", Bytes({0, 0, 0, 0, 4, 0, 2, 0}) + std::string(600, 'x'),
       "QX rcvd Quill Code:4 DLen:2 Data: 120 120 120 120\n", "00 00 08 00 00 00 00 00"},
      {"length past the data", Bytes({0, 0, 0, 0, 4, 0, 9, 0, 1}), "QX rcvd Quill Code:4 DLen:9",
       "00 00 08 00 00 00 00 00"},
  };
  size_t n = 0;
  for (const row& r : rows) {
    c.Poke("Quill Item", r.data);
    EXPECT_EQ(c.Answer(), IPC_REC_ACK) << r.what;
    ASSERT_TRUE(quill.Wait_pokes(++n)) << r.what;
    EXPECT_NE(Log_capture_take().find(r.line), std::string::npos) << r.what;
    const fake_poke p = quill.Pokes().back();
    EXPECT_EQ(p.item, "Quill Item");
    EXPECT_EQ(Hex(p.data).substr(0, 23), r.answer) << r.what;
  }
  // The answer is as long as its header says.
  EXPECT_EQ(quill.Pokes()[1].data.size(), 0x27u);
  EXPECT_EQ(quill.Pokes()[1].data.substr(8, 9), "version<0");
  // Every conversation asks as a requester of its own (task bytes 1, 2).
  Raw_client other("Velkor");
  other.Connect("Quill2", "Velkor");
  ASSERT_EQ(other.Answer(), IPC_REC_ACCEPT);
  other.Poke("Quill Item", Bytes({0, 0, 8, 0, 1, 0, 0, 0}));
  EXPECT_EQ(other.Answer(), IPC_REC_ACK);
  EXPECT_NE(Dde_quill_conv(1), 0);
  EXPECT_NE(Dde_quill_conv(2), 0);
  EXPECT_NE(Dde_quill_conv(1), Dde_quill_conv(2));
}

TEST_F(Dde, ErrorNamesArePaddedAndUnknownCodesUnnamed) {
  struct row {
    int code;
    const char* line;
  } rows[] = {
      {0, ""},
      {IPC_E_ADVACKTIMEOUT, "DDE Error: ADVACKTIMEOUT       ctx\n"},
      {IPC_E_POKEACKTIMEOUT, "DDE Error: POKEACKTIMEOUT      ctx\n"},
      {IPC_E_UNFOUND_QUEUE_ID, "DDE Error: UNFOUND_QUEUE_ID    ctx\n"},
      {0x5000, " ctx\n"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(Dde_error_text(r.code, "ctx"), r.code);
    EXPECT_EQ(Log_capture_take(), r.line);
  }
}

}  // namespace
