// The I/O network task: point service from the node simulation files,
// acknowledged initialisation messages, its periods and its roles.
#include "ioid_env.h"

namespace {

using bytes = std::vector<uint8_t>;
// These are zero-based rows. Configure and Request take them as they are, while database
// subscripts by type are one higher, hence ZMX + 1 further down.
constexpr int ZMX = Pt_row(PT_ZMX), RT = Pt_row(PT_RT);

bytes Body(const msg_buf& m) { return bytes(m.body, m.body + m.len); }
// Each id owns 24 bytes, so id 20 starts at 480, and 255 ids fill the 6120 bytes. A missing or
// odd-sized file yields "?", which fails the comparison instead of letting substr throw on an
// offset past the end.
std::string Slot(const std::string& file, int id, int n) {
  return file.size() == OCTL_SIM_FILE_SIZE ? file.substr(id * 24, n) : "?";
}

// Brings the task past its second start before each test body, so requests meet it in normal
// service. IoidPeriods below leaves this out because its tests must set database values before the
// start.
class Ioid : public Ioid_test {
 protected:
  void SetUp() override {
    Ioid_test::SetUp();
    Start_twice();
  }
};

TEST_F(Ioid, WriteCreatesTheNodeFileAndAnswersDone) {
  Configure(RT, 3, 7);
  uint8_t body[22];
  // 300 is 0x012C and travels low byte first, so the entry for id 20 carries 2C 01.
  const int n = Append_octl_int(body, 0, PT_RT, 20, 300);
  auto back = Send(Request(RT, 7, 0, bytes(body, body + n)));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].cmdret, RET_OK);
  EXPECT_EQ(back[0].len, 0);
  EXPECT_EQ(back[0].fc, FC_RT);
  EXPECT_EQ(back[0].trans, 9);
  EXPECT_EQ(back[0].sndr, 0x0107);
  EXPECT_EQ(back[0].rcvr, 0x0100 + MMI);
  const std::string file = Read_file(dir_ + "/OCTL-RT.7");
  ASSERT_EQ(file.size(), 6120u);
  EXPECT_EQ(Slot(file, 20, 2), std::string("\x2C\x01", 2));
  // The first and last non-zero bytes sit at 20 * 24 = 480 and 481. The value therefore fills just
  // two bytes of its slot, and the rest of the new file is zero.
  EXPECT_EQ(file.find_first_not_of('\0'), 480u);
  EXPECT_EQ(file.find_last_not_of('\0'), 481u);

  // Read back: the same value in host order.
  back = Send(Request(RT, 7, 1, {20}));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(Body(back[0]), (bytes{20, 0x2C, 0x01}));
  // A node that is not configured is served by nobody.
  back = Send(Request(RT, 8, 0, bytes(body, body + n)));
  ASSERT_EQ(back.size(), 1u);
  // The sender still gets RET_OK for the unconfigured node. Only the absent file shows that
  // nothing was stored.
  EXPECT_EQ(back[0].cmdret, RET_OK);
  EXPECT_EQ(File(RT, 8), "");
}

TEST_F(Ioid, ReadsAnswerFromTheFileOrFail) {
  Configure(ZMX, 1, 5);
  Configure(RT, 2, 7);
  // One bad id fails the whole read with an empty body, even after a good one, as {20, 0xFE}
  // shows. FE is an escape whose next byte is added to 254, so FE 2E asks for id 300. Unwritten
  // points read as zeros of their own size: id 9 gives one byte, 19 two and 165 three, while a
  // text gives just its NUL.
  struct row {
    const char* what;
    int type;
    bytes request;
    uint8_t reply;
    bytes answer;
  } rows[] = {
      {"text of a missing file", ZMX, {164}, RET_OK, {0xA4, 0}},
      {"id = point count", ZMX, {255}, RET_READ_FAILED, {}},
      {"escaped RT id", RT, {0xFE, 0x2E}, RET_READ_FAILED, {}},
      {"escape byte last", RT, {20, 0xFE}, RET_READ_FAILED, {}},
      {"several, u8 u16 record", ZMX, {9, 19, 165}, RET_OK, {9, 0, 19, 0, 0, 165, 0, 0, 0}},
      {"HV's id", Pt_row(PT_HV), {0}, RET_OK, {0, 0, 0, 0, 0}},
  };
  Configure(Pt_row(PT_HV), 4, 3);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The node must match the one configured for the row's type, or a failure would say nothing
    // about the ids.
    const int node = r.type == ZMX ? 5 : r.type == RT ? 7 : 3;
    auto back = Send(Request(r.type, node, 1, r.request));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].cmdret, r.reply);
    EXPECT_EQ(Body(back[0]), r.answer);
  }
  EXPECT_EQ(File(ZMX, 5), "") << "reads create no file";
}

TEST_F(Ioid, MalformedWritesFailAndLeaveTheFileAsItWas) {
  Configure(ZMX, 1, 5);
  Configure(RT, 2, 7);
  // Gives both files non-zero contents first, so that a rejected write which cleared or replaced
  // them would show up.
  ASSERT_EQ(Send(Request(ZMX, 5, 0, {9, 7, 164, 'O', 'K', 0}))[0].cmdret, RET_OK);
  ASSERT_EQ(Send(Request(RT, 7, 0, {20, 7, 0}))[0].cmdret, RET_OK);
  const std::string zmx = File(ZMX, 5), rt = File(RT, 7);
  ASSERT_EQ(Slot(zmx, 164, 3), std::string("OK\0", 3));
  // Several rows start with a valid entry that would change a stored 7 to 1 and only then go
  // wrong. The file must keep the 7, so a body has to be checked to its end before anything is
  // stored. The overlong text has 21 letters, one more than the point holds.
  struct row {
    const char* what;
    int type;
    bytes body;
  } rows[] = {
      {"value cut short", RT, {20, 1, 0, 20, 0x2C}},
      {"escape byte last", RT, {20, 1, 0, 0xFE}},
      {"escaped id", RT, {0xFE, 0x2E, 1}},
      {"id = point count", ZMX, {9, 1, 255, 1}},
      {"text without NUL", ZMX, {9, 1, 164, 'A', 'B'}},
      {"text longer than its point", ZMX, {164, 'A', 'A', 'A', 'A', 'A', 'A', 'A',
                                           'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
                                           'A', 'A', 'A', 'A', 'A', 'A', 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto back = Send(Request(r.type, r.type == ZMX ? 5 : 7, 0, r.body));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].cmdret, RET_WRITE_FAILED);
    EXPECT_EQ(back[0].len, 0);
    // Both files are compared for every row, so a write that lands in the other node's file is
    // caught too.
    EXPECT_EQ(File(ZMX, 5), zmx);
    EXPECT_EQ(File(RT, 7), rt);
  }
  // A text of the point's full length with its NUL fits.
  bytes full = {164};
  // 20 letters and the NUL take 21 of the slot's 24 bytes.
  full.insert(full.end(), 20, 'B');
  full.push_back(0);
  EXPECT_EQ(Send(Request(ZMX, 5, 0, full))[0].cmdret, RET_OK);
  EXPECT_EQ(Slot(File(ZMX, 5), 164, 21), std::string(20, 'B') + '\0');
}

TEST_F(Ioid, AReadStopsBeforeTheEntryThatWouldPass500Bytes) {
  Configure(ZMX, 1, 5);
  bytes ids = {9};                          // 2 bytes
  // The 110 ids would need 2 + 110 * 5 = 552 bytes of answer, well past the limit.
  ids.insert(ids.end(), 110, uint8_t{20});  // 5 bytes each
  auto back = Send(Request(ZMX, 5, 1, ids));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].cmdret, RET_OK);
  // After 99 long entries the answer holds 497 bytes, and one more would make 502. The reply is
  // still RET_OK, so a requester has to see from the length that ids were left out.
  EXPECT_EQ(back[0].len, 2 + 99 * 5);
  // A body longer than a message is refused whole.
  msg_buf* m = Request(ZMX, 5, 1, {9});
  // Only the length field is raised; the body still holds the valid id 9. The length must be
  // checked before the entries are walked, otherwise the walk would run past the body array.
  m->len = MSG_BODY_SIZE + 1;
  back = Send(m);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].cmdret, RET_READ_FAILED);
}

TEST_F(Ioid, GlobalWriteReachesEveryConfiguredNodeAndAnswersNothing) {
  Configure(ZMX, 1, 5);
  Configure(ZMX, 2, 6);
  // The high numbers 120 and 44 make a sweep that stops after the first few entries miss this
  // node.
  Configure(ZMX, 120, 44);
  uint8_t rec[3] = {0xD9, 0x05, 3};
  uint8_t body[22];
  const int n = Append_octl_raw(body, 0, PT_ZMX, 165, rec);
  // Node 0 with 255 as the last argument addresses all configured nodes of the type rather than a
  // single one.
  auto back = Send(Request(ZMX, 0, CMD_WRITE_NOREPLY, bytes(body, body + n), 255));
  EXPECT_TRUE(back.empty());
  for (int node : {5, 6, 44}) {
    SCOPED_TRACE(node);
    const std::string file = File(ZMX, node);
    ASSERT_EQ(file.size(), 6120u);
    // 165 * 24 = 3960. The three record bytes are stored in the order given, and nothing lies
    // before them.
    EXPECT_EQ(file.substr(3960, 3), std::string("\xD9\x05\x03", 3));
    EXPECT_EQ(file.find_first_not_of('\0'), 3960u);
  }
  EXPECT_EQ(File(ZMX, 7), "");
}

TEST_F(Ioid, AFileThatCannotBeWrittenAnswers34AndStaysWhole) {
  Configure(ZMX, 1, 5);
  ASSERT_EQ(Send(Request(ZMX, 5, 0, {9, 7}))[0].cmdret, RET_OK);
  const std::string before = File(ZMX, 5);
  File_fault_writes(1, 100);
  // The value has to differ from the stored 7: an unchanged write touches no file and would
  // succeed even with the fault armed.
  auto back = Send(Request(ZMX, 5, 0, {9, 8}));
  // The fault is lifted before the checks so that it cannot reach beyond this one request.
  File_fault_writes(0, 0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].cmdret, RET_WRITE_FAILED);
  EXPECT_EQ(File(ZMX, 5), before);
  EXPECT_NE(Log_capture_take().find("not written"), std::string::npos);
}

// Screens write the same settings again and again: a write that leaves a
// whole file as it was writes nothing (failing writes do not touch it), a
// file that is not whole is written whole.
TEST_F(Ioid, AWriteThatChangesNothingLeavesAWholeFileUnwritten) {
  Configure(ZMX, 1, 5);
  ASSERT_EQ(Send(Request(ZMX, 5, 0, {9, 7}))[0].cmdret, RET_OK);
  const std::string before = File(ZMX, 5);
  // With writes set to fail, RET_OK and no "not written" line together show that no write was
  // tried.
  File_fault_writes(1, 100);
  auto back = Send(Request(ZMX, 5, 0, {9, 7}));
  File_fault_writes(0, 0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].cmdret, RET_OK);
  EXPECT_EQ(File(ZMX, 5), before);
  EXPECT_EQ(Log_capture_take().find("not written"), std::string::npos);

  // A short file reads as zeros, so writing 0 changes no value. The file must nevertheless grow
  // from 100 to 6120 bytes, which means the size counts as well as the contents.
  Write_file(dir_ + "/OCTL-ZM.5", std::string(100, '\0'));
  ASSERT_EQ(Send(Request(ZMX, 5, 0, {9, 0}))[0].cmdret, RET_OK);
  EXPECT_EQ(File(ZMX, 5).size(), 6120u);
}

TEST_F(Ioid, ABadFileReadsAsZerosWithALogLine) {
  Configure(ZMX, 1, 5);
  // Every byte is 7, so an answer of 0 proves that a file of the wrong size is ignored entirely,
  // not used as far as it goes.
  std::string file(6120, '\x07');
  for (size_t size : {size_t{6119}, size_t{6121}, size_t{0}}) {
    SCOPED_TRACE(size);
    // substr stops at the 6120 bytes there are, so the appended "x" is what makes the 6121-byte
    // case.
    Write_file(dir_ + "/OCTL-ZM.5", file.substr(0, size) + (size > 6120 ? "x" : ""));
    // Drops earlier log lines, so the line found below belongs to this pass's read.
    Log_capture_take();
    auto back = Send(Request(ZMX, 5, 1, {9}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(Body(back[0]), (bytes{9, 0}));
    EXPECT_NE(Log_capture_take().find("OCTL-ZM.5 is not 6120 bytes"), std::string::npos);
  }
  // The counterpart with the exact size: now the stored 7 comes through.
  Write_file(dir_ + "/OCTL-ZM.5", file);
  EXPECT_EQ(Body(Send(Request(ZMX, 5, 1, {9}))[0]), (bytes{9, 7}));
}

TEST_F(Ioid, NoFreeBufferSendsTheRequestBackAsTheAnswer) {
  Configure(ZMX, 1, 5);
  // The request must be built before allocation failures are switched on, because it needs a
  // buffer itself. The high count then covers each attempt made while it is served.
  msg_buf* m = Request(ZMX, 5, 1, {9});
  Msgbuf_inject_alloc_failures(1000);
  auto back = Send(m);
  Msgbuf_inject_alloc_failures(0);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].cmdret, RET_READ_FAILED);
  EXPECT_EQ(back[0].len, 0);
  EXPECT_EQ(back[0].sndr, 0x0105);
}

TEST_F(Ioid, InitialisationMessagesComeBackInTheSameBuffer) {
  // The rows sit on both sides of each limit: DM answers request 0 but not 1, CT 19 but not 20. GN
  // goes by body byte 0, where 1, 3 and 5 are answered and 2, 4 and 6 are not.
  struct row {
    func_code fc;
    uint8_t request;
    int sub;  // body byte 0, -1 none
    bool answered;
  } rows[] = {
      {FC_DM, 0, 100, true},  {FC_CT, 19, 100, true},  {FC_DC, 0, -1, true},
      {FC_DM, 1, 100, false}, {FC_CT, 20, 100, false}, {FC_DC, 2, 100, false},
      {FC_DM, 33, 0, false},  {FC_GN, 0, 1, true},     {FC_GN, 0, 3, true},
      {FC_GN, 2, 5, true},    {FC_GN, 0, 2, false},    {FC_GN, 0, 4, false},
      {FC_GN, 0, 6, false},   {FC_GN, 0, -1, false},   {FC_NET_RESTART_ACK, 0, 1, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.fc << " request " << int{r.request} << " sub " << r.sub);
    msg_buf* m = New_msg(r.fc);
    m->sndr = 0x0100 + MMI;
    m->rcvr = 0x0109;
    m->cmdret = r.request;
    // With sub -1 this byte is left out and the 0x55 below becomes body byte 0. The 0x55 also
    // keeps the request from being empty, so an answer length of 0 shows that the length was
    // reset.
    if (r.sub >= 0) m->body[m->len++] = static_cast<uint8_t>(r.sub);
    m->body[m->len++] = 0x55;
    const msg_buf* arrived = nullptr;
    // Records the address of the buffer that reaches MMI. Send returns copies, which could not
    // show whether the buffer was reused.
    actions()[MMI] = [&](msg_buf* a) { arrived = a; };
    auto back = Send(m);
    ASSERT_EQ(back.size(), r.answered ? 1u : 0u);
    if (!r.answered) continue;
    EXPECT_EQ(arrived, m) << "not the same buffer";
    EXPECT_EQ(back[0].cmdret, RET_OK);
    EXPECT_EQ(back[0].len, 0);
    EXPECT_EQ(back[0].sndr, 0x0109);
    EXPECT_EQ(back[0].rcvr, 0x0100 + MMI);
    EXPECT_EQ(back[0].fc, r.fc);
  }
}

// A CT node keeps the setting messages written to it and answers a read of
// one with what it holds; a message it never held is answered with the
// request's own values; a cut message or an unknown node answers no read.
TEST_F(Ioid, ACtNodeAnswersTheSettingMessagesItHolds) {
  constexpr int CT = Pt_row(PT_CT);
  Configure(CT, 4, 23);
  // The message code comes first, high byte first: 0x01F4 is 500. Point values in the other
  // requests are low byte first.
  bytes msg500 = {0x01, 0xF4};
  for (int i = 2; i < 22; ++i) msg500.push_back(static_cast<uint8_t>(i));
  auto back = Send(Request(CT, 23, CMD_WRITE, msg500));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].cmdret, RET_OK);
  EXPECT_EQ(back[0].len, 0);
  const std::string file = File(CT, 23);
  ASSERT_EQ(file.size(), 6120u);
  // Message 500 lies at 4 * 48 = 192 and is stored whole, code included.
  EXPECT_EQ(file.substr(4 * 48, 22), std::string(msg500.begin(), msg500.end()));

  // The 0x77 filler differs from the stored bytes, so an answer equal to msg500 must come from the
  // file and not from the request. 0x0064 is code 100, which was never written, so its values are
  // expected back unchanged.
  bytes asked500(22, 0x77), asked100 = {0x00, 0x64, 1, 2, 3, 4, 5, 6, 7};
  asked500[0] = 0x01, asked500[1] = 0xF4;
  const struct {
    const char* what;
    int node;
    bytes request;
    bool answered;
    bytes answer;
  } rows[] = {
      {"a message the node holds", 23, asked500, true, msg500},
      {"one it never held", 23, asked100, true, asked100},
      {"a cut message", 23, bytes(asked500.begin(), asked500.begin() + 10), false, {}},
      {"an unknown code", 23, {0x00, 0x65, 1}, false, {}},
      {"a node without a CT point", 24, asked500, false, {}},
  };
  for (const auto& r : rows) {
    back = Send(Request(CT, r.node, CMD_READ, r.request));
    ASSERT_EQ(back.size(), r.answered ? 1u : 0u) << r.what;
    if (!r.answered) continue;
    EXPECT_EQ(back[0].cmdret, RET_OK) << r.what;
    EXPECT_EQ(back[0].fc, FC_CT) << r.what;
    EXPECT_EQ(back[0].sndr, 0x0100 + r.node) << r.what;
    EXPECT_EQ(Body(back[0]), r.answer) << r.what;
  }
  EXPECT_EQ(File(CT, 23), file) << "reads change nothing";
}

TEST_F(Ioid, TheRemoteWindowRoleFreesEverythingUnread) {
  Configure(ZMX, 1, 5);
  unit_type = JX;
  msg_buf* m = Request(ZMX, 5, 0, {9, 1});
  runs().clear();
  // Called directly and followed by the pending tasks, since in this role no answer is due. The
  // cleared run list must stay empty and no file may appear.
  Ioid_task(m);
  Run_pending_tasks();
  // unit_type is global, so it is set back before the checks and later tests find the usual role.
  unit_type = QX;
  EXPECT_TRUE(runs().empty());
  EXPECT_EQ(File(ZMX, 5), "");
}

TEST_F(Ioid, TraceShowsTheEntriesServedAsReads) {
  Configure(ZMX, 1, 5);
  MonOCTL = MonReads = 1;
  Log_capture_take();
  Send(Request(ZMX, 5, 0, {9, 1}));
  const std::string log = Log_capture_take();
  MonOCTL = MonReads = 0;
  // The request was a write, yet the trace shows it as RD, with node 05, point 009 and the point's
  // name.
  EXPECT_NE(log.find("RD-ZM(# 05)[009] wkzmx_plugged_drain"), std::string::npos) << log;
}

// The periods on the virtual clock, from the second start on.
class IoidPeriods : public Ioid_test {};

// Kept at namespace scope so that the lambda given to the hook can count without capturing
// anything.
int recalcs = 0;

TEST_F(IoidPeriods, CalculatedPointsEvery2100MsAndNeverAtInterval0) {
  ioid_link.cal_recalc_points = [] { ++recalcs; };
  for (int interval : {21, 0}) {
    SCOPED_TRACE(interval);
    // Without this the second pass would carry on from the first pass's state instead of starting
    // afresh.
    Ioid_state_reset();
    Db_putval(interval, syst_calc_point_interval);
    Start_twice();
    recalcs = 0;
    // The interval counts in 100 ms, so 21 means 2100 ms and the tenth run falls at 21000. The
    // extra 50 ms lets it happen, and the next would only come at 23100.
    Run_message_loop_for(21000 + 50);
    EXPECT_EQ(recalcs, interval ? 10 : 0);
  }
}

TEST_F(IoidPeriods, TheOfflineCheckRunsEvery179point9Seconds) {
  Configure(ZMX, 1, 5);
  Db_putval(0, syst_octl_msg_interval);  // nobody hears the node
  Db_putval(1, syst_comm_timeout_std, ZMX + 1);
  Db_putval(1000, syst_current_on_sec);
  Start_twice();
  // The start stamped the node at 1000, so it now counts as silent for 2 seconds against a timeout
  // of 1.
  Db_putval(1002, syst_current_on_sec);  // the clock task does not run here
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    // The check has cleared the status by the second pass, so it is set again. Two passes of equal
    // length show that the period repeats.
    Db_putval(1, dbsy_node_status, ZMX + 1, 5);
    // 1799 ticks of 100 ms make 179.9 seconds: at 179800 ms the node is still online, and the last
    // 100 ms bring the check.
    Run_message_loop_for(179800);
    EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 1);
    Run_message_loop_for(100);
    EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 0);
  }
}

TEST_F(IoidPeriods, SecondStartClearsStampsAndTouchesTheNodes) {
  Configure(ZMX, 1, 5);
  Db_putval(1000, syst_current_on_sec);
  Db_putval(1, dbsy_node_status, ZMX + 1, 9);  // not configured: cleared
  Start_twice();
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 9), 0);
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 2) << "start-up until heard";
  EXPECT_EQ(Db_getval(dbsy_last_msg_time, ZMX + 1, 5), 1000);
  EXPECT_EQ(Db_getval(syst_io_countdown, 6), 1799);
  Run_message_loop_for(750);
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 1);
  // 750 ms hold seven whole ticks of 100 ms, and 1799 - 7 = 1792.
  EXPECT_EQ(Db_getval(syst_io_countdown, 6), 1792);
}

}  // namespace
