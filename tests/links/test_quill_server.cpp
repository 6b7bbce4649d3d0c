// The request server's framing, answer language, shared texts, sessions and
// access, and its carrier on the PC link (function codes 880 and 814).
#include <gtest/gtest.h>

#include "Database/engine/sram.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "links/dbif_task.h"
#include "quill_env.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"

namespace {

using Quill = QuillTest;

TEST_F(Quill, HeaderIsCheckedBeforeTheSubCode) {
  Sram_set_version(2101);
  Db_puts("S", syst_store_name);
  Db_puts("U", syst_velkor_name);
  struct row {
    const char* what;
    std::vector<uint8_t> packet;
    size_t received;
    int subcode, length;
    const char* line;  // logged, or "" for none
  } rows[] = {
      {"another unit", Request(1, {}, 0, 5), 8, 0, 0, ""},
      {"sub-code 0", Request(0, {}), 8, 0, 0, ""},
      {"sub-code 43", Request(43, {}), 8, 0, 0, ""},
      {"length 521", Request(21, {}, 521), 528, 0, 0, ""},
      {"length 520", Request(21, {}, 520), 528, 21, 0, ""},
      {"length beyond the bytes received", Request(21, {}, 10), 17, 0, 0, ""},
      {"fewer than the header", Request(21, {}, 0), 7, 0, 0, ""},
      {"not served", Request(15, {}), 8, 15, 0,
       "Db Interface received unknown Quill sub-code:15\n"},
      {"not served", Request(12, {}), 8, 12, 0,
       "Db Interface received unknown Quill sub-code:12\n"},
      {"identity", Request(1, {}), 8, 1, 33, ""},
  };
  for (row& r : rows) {
    const uint16_t total = Quill_serve(PC, 0, r.packet.data(), r.received, 0);
    const uint8_t* p = r.packet.data();
    EXPECT_EQ(p[4] | p[5] << 8, r.subcode) << r.what;
    EXPECT_EQ(p[6] | p[7] << 8, r.length) << r.what;
    EXPECT_EQ(p[2] | p[3] << 8, r.length + 8) << r.what;
    EXPECT_EQ(total, r.length + 8) << r.what;
    EXPECT_EQ(Log_capture_take(), r.line) << r.what;
  }
  // The node byte stays as it came.
  std::vector<uint8_t> other = Request(1, {}, 0, 5);
  Quill_serve(PC, 0, other.data(), 8, 0);
  EXPECT_EQ(std::vector<uint8_t>(other.begin(), other.begin() + 8),
            (std::vector<uint8_t>{5, 0, 8, 0, 0, 0, 0, 0}));
  const answer id = Ask(1, {});
  EXPECT_EQ(id.text(8), "version<002101> store<S> unit<U>");
  EXPECT_EQ(id.length(), static_cast<int>(id.text(8).size()) + 1);
}

TEST_F(Quill, AnswerLanguageFollowsTheRequestersNode) {
  struct row {
    int node, pm, quill, lang;
  } rows[] = {
      {111, 4, 0, 6}, {111, 6, 0, 4}, {111, 9, 2, 0}, {110, 4, 6, 4},
      {110, 0, 3, 3}, {101, 1, 7, 7}, {200, 5, 1, 5}, {0, 1, 8, 0},
  };
  for (const row& r : rows) {
    Db_raw_put(syst_language_pm, r.pm);
    Db_raw_put(syst_language_quill, r.quill);
    quill_state.quill_lang = 99;
    Ask(21, {}, static_cast<uint16_t>(r.node * 256 + 3));
    EXPECT_EQ(quill_state.quill_lang, r.lang) << r.node << " " << r.pm << " " << r.quill;
  }
}

TEST_F(Quill, CircuitNames) {
  char out[64];
  Db_puts("A", refr_racks_id, 1);
  Db_raw_put(refr_sctn_grp_index, 2, 1, 1);
  Db_raw_put(rfsg_sctn_grps_id, 1, 2);  // B
  Db_raw_put(rfct_type, 0, 2, 3);
  Db_raw_put(rfct_fixture_name_num, 0, 2, 3);
  EXPECT_STREQ(Circuit_name_text(out, sizeof out, 2, 3), "Meat Box AB3");
  Db_raw_put(rfct_type, 1, 2, 3);
  Db_raw_put(rfct_subc_index, 4, 2, 3);
  EXPECT_STREQ(Circuit_name_text(out, sizeof out, 2, 3), "Subcooler AB4");
  EXPECT_STREQ(Circuit_name_text(out, sizeof out, 4, 1), "n error");  // no rack holds group 4
  EXPECT_STREQ(Circuit_name_text(out, sizeof out, 0, 1), "n error");
  // A generic circuit: its device's description, else its name and a marker.
  Db_raw_put(rfct_type, 6, 2, 3);
  Point(PT_GN, 5, 7);
  ASSERT_EQ(Db_putval(5, rfgn_addr, 2, 3, 1), DB_AOK);
  Db_puts("Walk-in", octl_name, IDX_BPINDEX, 5);
  EXPECT_STREQ(Circuit_name_text(out, sizeof out, 2, 3), "Walk-in?");
  Db_puts("Bakery cooler", octl_description, 5, 1);
  EXPECT_STREQ(Circuit_name_text(out, sizeof out, 2, 3), "Bakery cooler");
}

// Log row 0 of the alarm log, active, the only row.
void One_log_row() {
  Db_putval(69, alog_lookup, 1);
  Db_putval(1, alog_arg1, 1);
  Db_putval(5, alog_arg2, 1);
  Db_putval(0xFFFF, alog_config_index, 1);
  Db_putval(1, alog_status, 1);
  Db_putval(1, alog_count);
  Db_putval(1, alog_cursor);
}

// Level code j's access code and account list.
void User(int j, int32_t code, int slot, int account) {
  Db_raw_put(syst_auth_codes, code, j);
  Db_raw_put(syst_acct_codes, account, j, slot);
}

std::vector<uint8_t> Login_digits(const char* code5, const char* acct3) {
  std::vector<uint8_t> d(8, 0);
  std::memcpy(d.data(), code5, 5);
  std::memcpy(d.data() + 5, acct3, 3);
  return d;
}

TEST_F(Quill, ClearingTheLogNeedsALoggedInSupervisor) {
  One_log_row();
  User(2, 4242, 3, 17);  // level 1, "Complete Sys."
  User(5, 5555, 1, 9);   // level 4
  const uint16_t front = PC;
  // No session: refused as the wrong-unit case, one line, log unchanged.
  answer a = Ask(7, {0xFE}, front);
  EXPECT_EQ(a.subcode(), 0);
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(Log_capture_take(), "Quill: sub-code 7 refused (level 7)\n");
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(alog_count), 1);
  // Level 4 may acknowledge but not clear.
  EXPECT_EQ(Ask(9, Login_digits("05555", "009"), front).text(8), "auth:0501");
  EXPECT_EQ(Ask(7, {0xFE}, front).subcode(), 0);
  EXPECT_EQ(Log_capture_take(), "Quill: sub-code 7 refused (level 4)\n");
  // The summary needs no level.
  EXPECT_EQ(Ask(7, {0xFF}, front).length(), 103);
  // Level 1 clears.
  EXPECT_EQ(Ask(9, Login_digits("04242", "017"), front).text(8), "auth:0203");
  a = Ask(7, {0xFE}, front);
  EXPECT_EQ(a.subcode(), 7);
  EXPECT_EQ(a.length(), 0);
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(alog_count), 0);
  // Another requester has no session of its own.
  EXPECT_EQ(Ask(7, {0xFE}, PC + 1).subcode(), 0);
  // A failed login ends the session.
  EXPECT_EQ(Ask(9, Login_digits("04242", "018"), front).text(8), "auth:0000");
  EXPECT_EQ(Ask(7, {0xFE}, front).subcode(), 0);
}

TEST_F(Quill, AcknowledgementIsAuditedAsTheSessionsUser) {
  One_log_row();
  User(3, 31337, 2, 44);
  Db_putval(1, audt_next_bnum);
  // Without a session the acknowledgement is refused and stores nothing.
  EXPECT_EQ(Ask(5, {0x12, 0x34, 0}).subcode(), 0);
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 0);
  Log_capture_take();
  ASSERT_EQ(Ask(9, Login_digits("31337", "044")).text(8), "auth:0302");
  const int before = Get_newest_audit_entry();
  // The request's own bytes carry no user: the session's is written.
  const answer a = Ask(5, {0x12, 0x34, 0, 0x07, 0x07});
  EXPECT_EQ(a.subcode(), 5);
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 0x1234);
  const int entry = Get_newest_audit_entry();
  ASSERT_NE(entry, before);
  uint8_t blk[AUDIT_BLOCK_SIZE];
  ASSERT_EQ(Db_geta(blk, audt_blocks, entry), DB_AOK);
  EXPECT_EQ(blk[8], 3);  // level code
  EXPECT_EQ(blk[9], 2);  // account position
  EXPECT_EQ(edit_state.bQuillchange, 0);
  // The next entry is the keypad user's again.
  Db_putval(0x0105, syst_auth_acct_level, 1);
  Audit_lines("keypad", "", "", "", "");
  ASSERT_EQ(Db_geta(blk, audt_blocks, Get_newest_audit_entry()), DB_AOK);
  EXPECT_EQ(blk[8], 1);
  EXPECT_EQ(blk[9], 5);
}

// The PC link's carrier: a read names the unit, a write is served with the
// level of the PC's connection, 814 ends the PC's sessions.
std::vector<msg_buf> replies;
void Capture(msg_buf* m) {
  replies.push_back(*m);
  Free_buffer(m, MMIT_TASK_ID);
}

class QuillLink : public QuillTest {
 protected:
  void SetUp() override {
    QuillTest::SetUp();
    Dbif_install_task();
    saved_ = task_table[ROW_MMIT].proc;
    Set_task_procedure(ROW_MMIT, Capture);
    replies.clear();
  }
  void TearDown() override {
    Set_task_procedure(ROW_MMIT, saved_);
    QuillTest::TearDown();
  }
  // From node.201 (the local screen task stands in for the PC's task) on link.
  static void Send(func_code fc, uint8_t cmdret, int node, int link,
                   const std::vector<uint8_t>& packet, int len) {
    msg_buf* m = Take_buffer_waiting(5);
    ASSERT_NE(m, nullptr);
    Msg_data_header(m, fc, static_cast<uint16_t>(node * 256 + 201),
                    Task_addr(this_unit_addr, DBIF_TASK_ID), 7, Msg_flags(link, 1));
    m->cmdret = cmdret;
    m->len = static_cast<uint16_t>(len);
    std::memcpy(m->body, packet.data(), std::min<size_t>(packet.size(), MSG_BODY_SIZE));
    Route_message(m);
    Run_pending_tasks();
  }
  task_proc saved_ = nullptr;
};

TEST_F(QuillLink, RequestsComeAndGoOverTheLink) {
  // The screen task's node stands in for a PC; its replies come back here.
  this_unit_addr = this_QX_addr = 0;
  const int live = Msgbuf_live_count();
  Send(FC_QUILL, CMD_READ, 0, 0, {}, 0);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].cmdret, RET_OK);
  EXPECT_EQ(replies[0].len, 3);
  EXPECT_EQ(replies[0].body[2], this_QX_addr);
  Send(FC_QUILL, CMD_WRITE, 0, 0, Request(8, {}), 8);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[1].cmdret, RET_OK);
  EXPECT_EQ(replies[1].len, replies[1].body[2]);
  EXPECT_STREQ(reinterpret_cast<const char*>(replies[1].body + 8), "auth:0 Supervisor");
  // A length field beyond the message's bytes is refused.
  Send(FC_QUILL, CMD_WRITE, 0, 0, Request(8, {}, 4), 8);
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[2].len, 8);
  EXPECT_EQ(replies[2].body[4], 0);
  // No answer asked: served, nothing comes back.
  Send(FC_QUILL, CMD_WRITE_NOREPLY, 0, 0, Request(8, {}), 8);
  EXPECT_EQ(replies.size(), 3u);
  EXPECT_EQ(Msgbuf_live_count(), live);
}

TEST_F(QuillLink, ConnectionLevelAndItsEnd) {
  One_log_row();
  // PC node 101 holds slot 1 on link 1 at level 3.
  Db_raw_put(syst_uconn_info, 1 * 20 + 1, 2);
  Db_raw_put(syst_auth_level, 3, 2);
  Db_raw_put(syst_auth_acct_level, 0x0402, 2);
  EXPECT_EQ(Find_uconn(101, 1), 1);
  EXPECT_EQ(Find_uconn(101, 2), 0);
  EXPECT_EQ(Find_uconn(110, 1), 0);
  const uint16_t pc = 101 * 256 + 201;
  Quill_identify(pc, 7, 2);
  EXPECT_EQ(quill_session_state.quill_who.level, 3);
  EXPECT_EQ(quill_session_state.quill_who.level_code, 4);
  EXPECT_EQ(quill_session_state.quill_who.account, 2);
  // A session outranks the connection, over the conversation that logged it
  // in only; the PC's disconnect ends it and the connection.
  User(1, 777, 1, 1);
  Quill_session_login(pc, 7, 1, 1);
  Quill_session_login(pc + 1, 7, 1, 1);
  Quill_session_login(102 * 256, 8, 1, 1);
  Quill_identify(pc, 7, 2);
  EXPECT_EQ(quill_session_state.quill_who.level, 0);
  Quill_identify(pc, 8, 0);
  EXPECT_EQ(quill_session_state.quill_who.level, QUILL_LOGGED_OUT)
      << "the same numbers over another conversation";
  Quill_end_node_sessions(101);
  EXPECT_EQ(Quill_session_of(pc, 7), nullptr);
  EXPECT_EQ(Quill_session_of(pc + 1, 7), nullptr);
  EXPECT_NE(Quill_session_of(102 * 256, 8), nullptr);
  // The end of a conversation ends the sessions it carried.
  Quill_session_login(pc, 7, 1, 1);
  Quill_end_conv_sessions(8);
  EXPECT_EQ(Quill_session_of(102 * 256, 8), nullptr);
  EXPECT_NE(Quill_session_of(pc, 7), nullptr);
}

TEST_F(Quill, SessionsReuseTheOldest) {
  for (int i = 0; i < QUILL_SESSIONS; ++i) Quill_session_login(static_cast<uint16_t>(i), 0, 2, 1);
  Quill_session_login(0, 0, 3, 1);  // renewed: now the newest
  Quill_session_login(100, 0, 4, 1);
  EXPECT_NE(Quill_session_of(0, 0), nullptr);
  EXPECT_EQ(Quill_session_of(1, 0), nullptr);
  EXPECT_EQ(Quill_session_of(100, 0)->level_code, 4);
  Quill_session_login(100, 0, 0, 0);
  EXPECT_EQ(Quill_session_of(100, 0), nullptr);
}

}  // namespace
