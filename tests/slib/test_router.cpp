// Router: delivery by receiver address, role and link selector; the unit link
// table; the notices to other units and to the PC sessions.
#include "kernel_test_env.h"
#include "slib/phrase.h"

namespace {

using Router = Kernel_test;
using DB = Kernel_test_db;

// One routing situation: the settings of this node, the message's addresses and link selector, and
// the task expected to receive it. An address is the node times 256 plus a task byte, so 0x01D1 is
// task 209 on node 1. The settings matter together: the same receiver can end at different tasks
// by role, by network state, by the choice between 211 and 219 for the unit network, or by
// selector.
struct Route_case {
  const char* name;
  uint8_t role;
  uint8_t unit_addr;
  uint8_t qx_addr;
  int io_status;
  uint8_t rs485;
  uint16_t rcvr;
  uint16_t sndr;
  int link;
  int expect_id;  // 0: freed, no task runs
};

TEST_F(Router, DeliveryByReceiverAddress) {
  // The rows come in groups that vary one setting. Status 255 and 253 let a message through to
  // task 213, while 254 and 0 have it freed. For node 202 and for a remote, selector 0 leads to
  // 210, 2 to 218 and 3 to 212. A remote at unit 101 reaches its own tasks only where its role has
  // a route for them.
  const Route_case cases[] = {
      {"field node, network up", QX, 0, 0, 255, 1, 0x0005, 0x00CD, 0, 213},
      {"field node, network restarting", QX, 0, 0, 253, 1, 0x0005, 0x00CD, 0, 213},
      {"field node, network down", QX, 0, 0, 254, 1, 0x0005, 0x00CD, 0, 0},
      {"own IOID, network down", QX, 0, 0, 0, 1, 0x00D5, 0x00CD, 0, 0},
      {"ETHR of this node", QX, 0, 0, 255, 1, 0x00DA, 0, 0, 218},
      {"219 to R485", QX, 0, 0, 255, 1, 0x00D9, 0, 0, 211},
      {"219 to ETHL", QX, 0, 0, 255, 0, 0x00D9, 0, 0, 219},
      {"211 to ETHL", QX, 0, 0, 255, 0, 0x00D3, 0, 0, 219},
      {"KEYB is freed", QX, 0, 0, 255, 1, 0x00CA, 0, 0, 0},
      {"screen task", QX, 0, 0, 255, 1, 0x00C9, 0, 0, 201},
      {"SMGS", QX, 0, 0, 255, 1, 0x00E7, 0, 0, 231},
      {"RFMG", QX, 0, 0, 255, 1, 0x00EC, 0, 0, 236},
      {"task byte 220 of this node (node below 10)", QX, 0, 0, 255, 1, 0x00DC, 0, 0, 211},
      {"own task on node 1", QX, 1, 1, 255, 1, 0x01D1, 0x0005, 0, 209},
      {"field node of node 1", QX, 1, 1, 255, 1, 0x0107, 0, 0, 213},
      {"other unit", QX, 1, 1, 255, 1, 0x03D1, 0, 0, 211},
      {"PC database interface", QX, 0, 0, 255, 1, 0xC900, 0, 0, 200},
      {"PC session 203", QX, 0, 0, 255, 1, 0xCB00, 0, 0, 218},
      {"PC 202 serial", QX, 0, 0, 255, 1, 0xCA00, 0, 0, 210},
      {"PC 202 modem", QX, 0, 0, 255, 1, 0xCA00, 0, 3, 212},
      {"PC 202 ethernet", QX, 0, 0, 255, 1, 0xCA00, 0, 2, 218},
      {"session of this unit, serial", QX, 1, 1, 255, 1, 0x6500, 0x0305, 0, 210},
      {"session of this unit over ethernet node", QX, 1, 1, 255, 1, 0x7900, 0x0305, 0, 218},
      {"session of this unit, modem", QX, 1, 1, 255, 1, 0x6500, 0x0105, 3, 212},
      {"session of another unit", QX, 1, 1, 255, 1, 0x6700, 0x0105, 0, 211},
      {"unit broadcast", QX, 1, 1, 255, 1, 0xC800, 0, 0, 211},
      {"unknown node", QX, 0, 0, 255, 1, 0x9600, 0, 0, 0},
      {"remote: unit 5 screen task over ethernet", JX, 101, 5, 0, 1, 0x05C9, 0, 2, 218},
      {"remote: unit 5 over serial", JX, 101, 5, 0, 1, 0x05C9, 0, 0, 210},
      {"remote: unit 5 over modem", JX, 101, 5, 0, 1, 0x05C9, 0, 3, 212},
      {"remote: broadcast node is freed", JX, 101, 5, 0, 1, 0xC801, 0, 1, 0},
      {"remote: own screen task", JX, 101, 5, 0, 1, 101 * 256 + 201, 0, 0, 201},
      {"remote: own ALRM has no remote role", JX, 101, 5, 0, 1, 101 * 256 + 209, 0, 0, 0},
      {"remote: own task without routing entry", JX, 101, 5, 0, 1, 101 * 256 + 217, 0, 0, 0},
  };
  for (const Route_case& c : cases) {
    SCOPED_TRACE(c.name);
    Install_recorders();
    runs().clear();
    unit_type = c.role;
    this_unit_addr = c.unit_addr;
    this_QX_addr = c.qx_addr;
    rs485_or_eth485 = c.rs485;
    Kernel_db_install(DB::access());
    // Parameters are shared by the rows, so they are emptied before this row's network status is
    // set.
    DB::values().clear();
    DB::at(KP_SYST_IO_NETWORK_STATUS) = c.io_status;
    // Read before the message is taken, so that equality at the end proves the buffer was given
    // back, whether the router dropped it or a task received it.
    int live = Msgbuf_live_count();
    msg_buf* m = New_msg(Fc_of_wire(100));
    m->rcvr = c.rcvr;
    m->sndr = c.sndr;
    m->flags = Msg_flags(c.link, 1);
    Route_message(m);
    if (c.expect_id == 0) {
      EXPECT_EQ(runs().size(), 0u);
    } else {
      // ASSERT is needed here because the next lines index the first run.
      ASSERT_EQ(runs().size(), 1u);
      EXPECT_EQ(runs()[0].id, c.expect_id);
      EXPECT_EQ(runs()[0].copy.rcvr, c.rcvr);
    }
    EXPECT_EQ(Msgbuf_live_count(), live);
  }
}

// A message that the router frees itself is still counted for the task it was meant for: 213 is
// row 13, 202 is row 2 and 200 is row 0. The first two run no task.
TEST_F(Router, DeliveriesAreCountedForTheReceivingTask) {
  Install_recorders();
  Kernel_db_install(DB::access());
  DB::at(KP_SYST_IO_NETWORK_STATUS) = 254;
  msg_buf* m = New_msg(Fc_of_wire(1));
  m->rcvr = 0x0005;  // network down: counted for IOID, then freed
  Route_message(m);
  m = New_msg(Fc_of_wire(2));
  m->rcvr = 0x00CA;  // KEYB
  Route_message(m);
  m = New_msg(Fc_of_wire(3));
  m->rcvr = 0xC900;
  Route_message(m);
  const local_buffer_stats* s = Local_buffer_stats();
  EXPECT_EQ(s->task[13][TASKI_RECEIVED], 1);
  EXPECT_EQ(s->task[2][TASKI_RECEIVED], 1);
  EXPECT_EQ(s->task[0][TASKI_RECEIVED], 1);
  EXPECT_EQ(s->task[0][TASKI_LAST_FC], 3);
  // The drop is counted as a free as well, so nothing stays outstanding for the task that never
  // ran.
  EXPECT_EQ(s->task[13][TASKI_OUTSTANDING], 0);
}

TEST_F(Router, DroppedMessagesCountedWithStatisticsEnabled) {
  Install_recorders();
  Use_database();
  msg_buf* m = New_msg();
  m->rcvr = 0x9600;
  Route_message(m);
  // While statistics are off the drop leaves no trace in the parameters; the same message after
  // enabling them counts 1.
  EXPECT_EQ(DB::at(KP_INFO_MSG_TRASHED_BY_ROUTER), 0);
  DB::at(KP_SYST_BUFSTATS_ENABLE_PC) = 1;
  m = New_msg();
  m->rcvr = 0x9600;
  Route_message(m);
  EXPECT_EQ(DB::at(KP_INFO_MSG_TRASHED_BY_ROUTER), 1);
  // A null message must be accepted without a crash; there is no result to compare.
  Route_message(nullptr);
}

// Builds the parameter report by which a unit tells its version: the parameter number goes into
// body bytes 2 and 3 and the 32-bit value into bytes 12 to 15, which makes the length 16. The
// caller hands the buffer on to Route_message and must not free it.
msg_buf* Version_report(Kernel_test* t, int unit, int32_t value, int link) {
  (void)t;
  msg_buf* m = nullptr;
  EXPECT_EQ(Get_buffer(POOL_TASK, &m), 1);
  m->kind = MSG_DATA;
  m->fc = FC_PARAM_STATUS;
  m->sndr = static_cast<uint16_t>(unit * 256 + 200);
  m->rcvr = 0x6500;
  m->flags = Msg_flags(link, 1);
  m->len = 16;
  uint16_t pnum = 1001;
  memcpy(&m->body[2], &pnum, 2);
  memcpy(&m->body[12], &value, 4);
  return m;
}

TEST_F(Router, OldUnitsGetTheirLinkSelectorCorrected) {
  Install_recorders();
  Kernel_db_install(DB::access());
  this_unit_addr = 1;
  this_QX_addr = 1;
  // Sends an ordinary message as if from unit 3 and returns the selector it was delivered with, or
  // -1 if nothing ran. The list is cleared at the start and not at the end, so runs()[0] still
  // shows that delivery to the checks that follow a call.
  auto route_from_unit3 = [&](int link) {
    runs().clear();
    msg_buf* m = New_msg(Fc_of_wire(500));
    m->sndr = 0x0300 + 200;
    m->rcvr = 0x6500;  // a session of this unit
    m->flags = Msg_flags(link, 1);
    Route_message(m);
    EXPECT_EQ(runs().size(), 1u);
    return runs().empty() ? -1 : static_cast<int>(Msg_link(&runs()[0].copy));
  };
  // Unit 3 reports version 1901 over selector 2.
  msg_buf* r = Version_report(this, 3, 201901, 2);
  Route_message(r);
  // The stored version is the last four digits of 201901. Row 4 is unit 3 plus one.
  EXPECT_EQ(DB::at(KP_SYST_QX_VERSION_INFO, 4, 1), 1901);
  EXPECT_EQ(DB::at(KP_SYST_QX_VERSION_INFO, 4, 3), 2);
  // For a version below 2000 the stored elements replace the sent selector: 3 is looked up in
  // element 3, which holds 2, and 1 in element 2.
  EXPECT_EQ(route_from_unit3(3), 2);
  EXPECT_EQ(runs()[0].id, 218);       // now over ethernet instead of the modem
  EXPECT_EQ(route_from_unit3(1), 0);  // element 2 never set: serial
  // From version 2000 on the selector stays as sent.
  r = Version_report(this, 3, 2101, 1);
  Route_message(r);
  // A report of a newer version clears both stored selectors, so a later message keeps the 3 it
  // was sent with and goes to the modem task.
  EXPECT_EQ(DB::at(KP_SYST_QX_VERSION_INFO, 4, 2), 0);
  EXPECT_EQ(DB::at(KP_SYST_QX_VERSION_INFO, 4, 3), 0);
  EXPECT_EQ(route_from_unit3(3), 3);
  EXPECT_EQ(runs()[0].id, 212);
  // Units 10 and above are left alone.
  msg_buf* m = New_msg(Fc_of_wire(500));
  // 0x0A00 is unit 10. The update is called directly here, without routing, so the test has to
  // free the buffer itself.
  m->sndr = 0x0A00;
  m->flags = Msg_flags(3, 0);
  Unit_link_update(m);
  EXPECT_EQ(Msg_link(m), 3);
  Free_buffer(m, Task_of_byte(0));
}

TEST_F(Router, SendUnitMsgBodies) {
  Install_recorders();
  this_unit_addr = 0;
  // One call and the message it should produce. The code sent can differ from the code asked for:
  // the two request codes go out as their plain notices.
  struct Case {
    func_code fc;
    std::vector<uint8_t> data;
    func_code expect_fc;
    int priority;
    uint16_t len;
    std::string text;  // body from byte 1 for fc 32778
  };
  // The two bytes differ, so a swapped byte order would be caught by the body comparison.
  const uint16_t two = 0xBEEF;
  const Case cases[] = {
      {FC_DB_CLEARED_REQUEST, {4}, FC_DB_CLEARED, 0, 1, ""},
      {FC_DB_CLEARED_DONE_REQUEST, {5}, FC_DB_CLEARED_DONE, 0, 1, ""},
      {FC_WORD_NOTICE,
       {static_cast<uint8_t>(two & 0xFF), static_cast<uint8_t>(two >> 8)},
       FC_WORD_NOTICE,
       1,
       2,
       ""},
      {FC_ERROR_NOTICE, {103}, FC_ERROR_NOTICE, 0, 0, Get_phrase(3788)},
      {FC_ERROR_NOTICE, {7}, FC_ERROR_NOTICE, 0, 0, std::string(Get_phrase(3793)) + "7"},
      {MSG_HIST_PAGE, {9}, MSG_HIST_PAGE, 1, 1, ""},
      {MSG_HIST_SAMPLES, {}, MSG_HIST_SAMPLES, 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fc);
    runs().clear();
    // An empty list is passed as a null pointer, for the call that carries no data.
    EXPECT_EQ(Send_unit_msg(c.fc, c.data.empty() ? nullptr : c.data.data(), 0, 44, 2, RTIM_TASK_ID,
                            DBIF_TASK_ID),
              0);
    ASSERT_EQ(runs().size(), 1u);
    const msg_buf& m = runs()[0].copy;
    EXPECT_EQ(runs()[0].id, 200);
    EXPECT_EQ(m.kind, MSG_DATA);
    EXPECT_EQ(m.fc, c.expect_fc);
    EXPECT_EQ(m.sndr, 207);
    EXPECT_EQ(m.rcvr, 200);
    EXPECT_EQ(m.trans, 44);
    EXPECT_EQ(Msg_link(&m), 2);
    EXPECT_EQ(Msg_priority(&m), c.priority);
    EXPECT_EQ(m.cmdret, CMD_WRITE_NOREPLY);
    if (c.fc == FC_ERROR_NOTICE) {
      EXPECT_EQ(m.body[0], c.data[0]);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m.body[1])), c.text);
      // The length counts the leading code byte and the closing zero besides the text, so a text
      // of 10 characters gives 12.
      EXPECT_EQ(m.len, c.text.size() + 2);
    } else {
      EXPECT_EQ(m.len, c.len);
      for (size_t i = 0; i < c.data.size() && i < c.len; ++i) EXPECT_EQ(m.body[i], c.data[i]);
    }
  }
}

TEST_F(Router, SendersGiveUpOnlyWhenQuitting) {
  Install_recorders();
  // No buffer for the first three ticks: the sender waits and then sends.
  Msgbuf_inject_alloc_failures(3);
  uint32_t t0 = Tick_count_ms();
  EXPECT_EQ(Send_unit_msg(MSG_HIST_PAGE, nullptr, 0, 0, 0, RTIM_TASK_ID, DBIF_TASK_ID), 0);
  // Three failed attempts with a wait of one 100 ms tick after each make 300 ms, and the fourth
  // gets its buffer.
  EXPECT_EQ(Tick_count_ms() - t0, 300u);
  EXPECT_EQ(runs().size(), 1u);
  Msgbuf_inject_alloc_failures(1000000);
  // With this many failures armed the sender would go on waiting; the posted quit is what makes it
  // give up with -1.
  Post_quit_message(0);
  EXPECT_EQ(Send_unit_msg(MSG_HIST_PAGE, nullptr, 0, 0, 0, RTIM_TASK_ID, DBIF_TASK_ID), -1);
  // The remaining failures would otherwise hit whatever takes a buffer next.
  Msgbuf_inject_alloc_failures(0);
}

TEST_F(Router, SendToSessionsDisconnectsEveryConnection) {
  Install_recorders();
  Kernel_db_install(DB::access());
  this_unit_addr = 3;
  this_QX_addr = 3;
  DB::at(KP_SYST_NUM_OF_CONNECTED_UNITS) = 2;
  DB::at(KP_SYST_UCONN_INFO, 1) = 0;
  // A connection element holds the selector times 20 plus the unit of the session. 21 is selector
  // 1 and unit 1, so node 101; 3 is selector 0 and unit 3, so node 103. Elements holding 0 and 255
  // get no message.
  DB::at(KP_SYST_UCONN_INFO, 2) = 21;
  DB::at(KP_SYST_UCONN_INFO, 3) = 255;
  DB::at(KP_SYST_UCONN_INFO, 4) = 3;
  // 0xFFFF addresses each open connection; another value picks a single one.
  EXPECT_EQ(Send_to_sessions(FC_DISCONNECT, nullptr, 0xFFFF, DBIF_TASK_ID, Task_of_byte(0)), 0);
  ASSERT_EQ(runs().size(), 2u);
  const msg_buf& a = runs()[0].copy;
  EXPECT_EQ(a.rcvr, 101 * 256);
  EXPECT_EQ(Msg_link(&a), 1);
  EXPECT_EQ(a.fc, FC_DISCONNECT);
  EXPECT_EQ(a.len, 0);
  // The sender is this unit with task 200: 3 * 256 + 200, or 968.
  EXPECT_EQ(a.sndr, 3 * 256 + 200);
  EXPECT_EQ(Msg_priority(&a), 0);
  const msg_buf& b = runs()[1].copy;
  EXPECT_EQ(b.rcvr, 103 * 256);
  EXPECT_EQ(Msg_link(&b), 0);
  EXPECT_EQ(runs()[0].id, 211);  // session of unit 1: over the unit network
  EXPECT_EQ(runs()[1].id, 210);  // session of this unit over serial
  using P = std::tuple<int, int, int, int32_t>;
  // Disconnecting also resets the parameters of each connection that was told, in the order the
  // messages went out, while the skipped elements 1 and 3 are not written.
  EXPECT_EQ(DB::gl_puts(),
            (std::vector<P>{P{KP_SYST_AUTH_LEVEL, 2, 0, 7}, P{KP_SYST_UCONN_INFO, 2, 0, 255},
                            P{KP_SYST_AUTH_LEVEL, 4, 0, 7}, P{KP_SYST_UCONN_INFO, 4, 0, 255}}));
}

TEST_F(Router, SendToSessionsSelectionAndBodies) {
  Install_recorders();
  Kernel_db_install(DB::access());
  this_unit_addr = 1;
  this_QX_addr = 1;
  // 41 is 2 * 20 + 1: the same node 101 as in element 3, but over selector 2, so the two
  // deliveries can be told apart by the task that runs.
  DB::at(KP_SYST_UCONN_INFO, 2) = 41;  // node 101, selector 2
  DB::at(KP_SYST_UCONN_INFO, 3) = 1;   // node 101, selector 0
  DB::at(KP_SYST_UCONN_INFO, 4) = 255;
  const uint8_t time[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  DB::at(KP_SYST_NUM_OF_CONNECTED_UNITS) = 1;  // nobody else connected: nothing sent
  // A connection count of 1 suppresses sending even though the elements above hold sessions.
  EXPECT_EQ(Send_to_sessions(FC_SET_TIME, time, 0xFFFF, RTIM_TASK_ID, Task_of_byte(0)), 0);
  EXPECT_EQ(runs().size(), 0u);
  DB::at(KP_SYST_NUM_OF_CONNECTED_UNITS) = 3;
  EXPECT_EQ(Send_to_sessions(FC_SET_TIME, time, 2, RTIM_TASK_ID, Task_of_byte(0)),
            0);  // connection 2 = element 3
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].id, 210);
  EXPECT_EQ(runs()[0].copy.len, 12);
  // The last of the 12 bytes arrives, so the time is copied to its full length.
  EXPECT_EQ(runs()[0].copy.body[11], 12);
  EXPECT_EQ(Msg_priority(&runs()[0].copy), 0);
  runs().clear();
  const uint8_t one = 77;
  EXPECT_EQ(Send_to_sessions(Fc_of_wire(700), &one, 0xFFFF, RTIM_TASK_ID, Task_of_byte(0)), 0);
  ASSERT_EQ(runs().size(), 2u);
  EXPECT_EQ(runs()[0].id, 218);
  EXPECT_EQ(runs()[0].copy.len, 1);
  EXPECT_EQ(runs()[0].copy.body[0], 77);
  EXPECT_EQ(Msg_priority(&runs()[0].copy), 1);
  // A message other than a disconnect leaves the connection parameters as they are.
  EXPECT_TRUE(DB::gl_puts().empty());
  runs().clear();
  // In the remote role the call reports success but sends nothing, although the connections are
  // still set up.
  unit_type = JX;
  EXPECT_EQ(Send_to_sessions(Fc_of_wire(700), &one, 0xFFFF, RTIM_TASK_ID, Task_of_byte(0)), 0);
  EXPECT_EQ(runs().size(), 0u);
}

}  // namespace
