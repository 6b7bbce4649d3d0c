// The request server's commands: manual defrost, lighting and point
// overrides, the unit's clock, who may ask for them and their audit entries.
#include <gtest/gtest.h>

#include "Mmi/core/screen_state.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "devices/node_msg.h"
#include "quill_env.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/rtim.h"
#include "slib/tasks.h"

namespace {

std::vector<msg_buf> clock_msgs, node_msgs;
// Takes the place of the clock task's procedure, so a set request ends up in clock_msgs. The
// message is copied before its buffer is freed, and freeing it is this procedure's duty as the
// receiver.
void Clock_capture(msg_buf* m) {
  clock_msgs.push_back(*m);
  Free_buffer(m, RTIM_TASK_ID);
}

// The fixture puts captures at both exits of a command, the clock task and the messages to nodes,
// so tests can see what was sent. The captures are globals and are emptied before each test.
class QuillCommands : public QuillTest {
 protected:
  void SetUp() override {
    QuillTest::SetUp();
    // Must be read before the next line replaces it, as TearDown puts this procedure back.
    saved_ = task_table[ROW_RTIM].proc;
    Set_task_procedure(ROW_RTIM, Clock_capture);
    clock_msgs.clear();
    node_msgs.clear();
    // A lambda without captures, so it can serve as a plain function pointer. It reaches node_msgs
    // because that is a global.
    node_msg_capture = [](const msg_buf* m) { node_msgs.push_back(*m); };
    Db_putval(1, audt_next_bnum);
    // Rack 1 "A" holds suction group 1 (letter A) with an own circuit 1.
    Db_raw_put(refr_rack_exists, 1, 1);
    Db_puts("A", refr_racks_id, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(rfsg_sctn_grps_id, 0, 1);
    Db_raw_put(rfct_type, 0, 1, 1);
    Db_raw_put(rfct_fixture_name_num, 0, 1, 1);
  }
  void TearDown() override {
    // Both hooks are taken out before the base class tears down, so its work no longer reaches
    // this fixture's captures.
    node_msg_capture = nullptr;
    Set_task_procedure(ROW_RTIM, saved_);
    QuillTest::TearDown();
  }

  // A session at level code j (level j - 1) for the front end, account slot 1.
  static void Log_in(int j) {
    Db_raw_put(syst_auth_codes, 11000 + j, j);
    Db_raw_put(syst_acct_codes, 7, j, 1);
    // Five digits of authorization code, then three of account: j = 3 gives "11003007" and an
    // answer that starts with "auth:03". The expected text has room for one digit, so j must stay
    // below 10.
    const std::string digits = std::to_string(11000 + j) + "007";
    const std::vector<uint8_t> d(digits.begin(), digits.end());
    ASSERT_EQ(Ask(9, d).text(8).substr(0, 7), "auth:0" + std::to_string(j));
    // Discards the line the login wrote, since the tests compare the log of a later request
    // exactly.
    Log_capture_take();
  }
  // The number of the newest entry. Tests take it before and after a request, and a difference
  // means that the request was audited.
  static int Audits() { return Get_newest_audit_entry(); }
  // Sub-code 31 of length len for group, circuit and command.
  static answer Defrost(int g, int c, int command, int len = 9, int index = 1, int interval = 0) {
    // len must be at least 7, because the bytes up to d[6] are written without a check. The index
    // and the interval go in only when the length has room for them, so at length 9 both arguments
    // are ignored.
    std::vector<uint8_t> d(static_cast<size_t>(len), 0);
    d[0] = static_cast<uint8_t>(this_unit_addr);
    d[4] = static_cast<uint8_t>(g);
    d[5] = static_cast<uint8_t>(c);
    d[6] = static_cast<uint8_t>(command);
    if (len >= 10) d[9] = static_cast<uint8_t>(index);
    if (len >= 11) d[10] = static_cast<uint8_t>(interval);
    return Ask(31, d);
  }

  task_proc saved_ = nullptr;
};

TEST_F(QuillCommands, ManualDefrostByCircuitKind) {
  Log_in(3);  // level 2
  Db_raw_put(rfct_manual_defr_interval, 60, 1, 1);
  struct row {
    const char* what;
    // Sent in the request, apart from type, which is stored as the circuit's kind beforehand.
    int type, g, c, command, len, index, interval;
    // The answer's length tells the outcome: 0 for a wrong request length, 1 for a value out of
    // range or a device not found, 2 for a kind that is not served, and the request's own length
    // when it is accepted.
    int length, state, interval_after;
    bool audited;
  } rows[] = {
      {"length 8", 0, 1, 1, 1, 8, 1, 0, 0, 0, 60, false},
      {"length 12", 0, 1, 1, 1, 12, 1, 0, 0, 0, 60, false},
      {"group 0", 0, 0, 1, 1, 9, 1, 0, 1, 0, 60, false},
      {"circuit 41", 0, 1, 41, 1, 9, 1, 0, 1, 0, 60, false},
      {"command 3", 0, 1, 1, 3, 9, 1, 0, 1, 0, 60, false},
      {"controller 16", 0, 1, 1, 1, 10, 16, 0, 1, 0, 60, false},
      {"subcooler", 1, 1, 1, 1, 9, 1, 0, 2, 0, 60, false},
      {"SV kind", 3, 1, 1, 1, 9, 1, 0, 1, 0, 60, false},
      {"no controller", 2, 1, 1, 1, 9, 1, 0, 1, 0, 60, false},
      {"length 9: interval untouched", 0, 1, 1, 1, 9, 1, 0, 9, 1, 60, true},
      {"already on: nothing", 0, 1, 1, 1, 11, 1, 30, 11, 1, 60, false},
      {"off with an interval", 0, 1, 1, 2, 11, 1, 30, 11, 2, 30, true},
      {"auto, length 10", 0, 1, 1, 0, 10, 2, 0, 10, 0, 30, true},
  };
  // The rows build on each other, as state and interval are not reset between them. "Length 9"
  // switches defrost on, so the next row finds it on and its interval of 30 is not stored.
  // Switching off then stores the 30, and the auto row still expects it. Reordering the rows
  // changes the expected values.
  for (const row& r : rows) {
    Db_raw_put(rfct_type, r.type, 1, 1);
    const int before = Audits();
    const answer a = Defrost(r.g, r.c, r.command, r.len, r.index, r.interval);
    EXPECT_EQ(a.subcode(), 31) << r.what;
    EXPECT_EQ(a.length(), r.length) << r.what;
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), r.state) << r.what;
    EXPECT_EQ(Db_getval(rfct_manual_defr_interval, 1, 1), r.interval_after) << r.what;
    EXPECT_EQ(Audits() != before, r.audited) << r.what;
  }
  // The kinds beyond the generic device are not served.
  Db_raw_put(rfct_type, 7, 1, 1);
  EXPECT_EQ(Defrost(1, 1, 1).length(), 2);
}

TEST_F(QuillCommands, ManualDefrostIsAuditedAsTheSessionsUser) {
  Log_in(2);  // level 1, account slot 1
  const answer a = Defrost(1, 1, 1);
  // Fatal, because without an accepted command the newest audit entry would not be the one to
  // examine.
  ASSERT_EQ(a.length(), 9);
  EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), 1);
  uint8_t blk[AUDIT_BLOCK_SIZE];
  ASSERT_EQ(Db_geta(blk, audt_blocks, Audits()), DB_AOK);
  // Bytes 8 and 9 of the entry hold the level code and the account slot of the session: 2 and 1,
  // as Log_in(2) set them up.
  EXPECT_EQ(blk[8], 2);
  EXPECT_EQ(blk[9], 1);
  // The flag must be down again once the request is done, or it would still be up for edits that
  // do not come from the link.
  EXPECT_EQ(edit_state.bQuillchange, 0);
}

TEST_F(QuillCommands, CaseControllerDefrostIsAGroupWriteToItsNode) {
  Log_in(1);
  Db_raw_put(rfct_type, 2, 1, 1);
  Point(PT_ZMX, 3, 12);  // case controller at node 12
  ASSERT_EQ(Db_putval(3, rfzmx_addr, 1, 1, 1), DB_AOK);
  ASSERT_EQ(Db_putval(5, octl_group_id, IDX_BPINDEX, 3), DB_AOK);
  // Forgets whatever the setup above sent, so the count of one covers the defrost command alone.
  node_msgs.clear();
  const int before = Audits();
  EXPECT_EQ(Defrost(1, 1, 1).length(), 9);
  ASSERT_EQ(node_msgs.size(), 1u);
  // The unit is in the high byte and the node in the low one. The group id 5 stored for the
  // controller goes in the subaddress.
  EXPECT_EQ(node_msgs[0].rcvr, this_unit_addr * 256 + 12);
  EXPECT_EQ(node_msgs[0].subaddr, 5);
  EXPECT_EQ(node_msgs[0].body[0], 100);  // the manual-defrost point
  EXPECT_NE(Audits(), before);
}

TEST_F(QuillCommands, AccessByLevel) {
  struct row {
    const char* what;
    // One more than the level: code 5 is level 4. The levels are not a simple ladder, since
    // sub-code 32 is refused at level 3 and served at level 5.
    int level_code;  // 0: no session
    int subcode;
    std::vector<uint8_t> data;
    bool served;
  } rows[] = {
      {"31 without a session", 0, 31, {0, 0, 0, 0, 1, 1, 1, 0, 0}, false},
      {"31 at level 4", 5, 31, {0, 0, 0, 0, 1, 1, 1, 0, 0}, false},
      {"31 at level 3", 4, 31, {0, 0, 0, 0, 1, 1, 1, 0, 0}, true},
      {"32 at level 3", 4, 32, {0, 0, 0, 1, 1, 0, 0}, false},
      {"32 at level 5", 6, 32, {0, 0, 0, 1, 1, 0, 0}, true},
      {"40 at level 2", 3, 40, {1, 2, 3, 4}, false},
      {"40 at level 1", 2, 40, {1, 2, 3, 4}, true},
      {"38 at level 2", 3, 38, {0, 0, 0, 0, 1, 1, 1, 0}, false},
      {"39 without a session", 0, 39, {}, true},
  };
  for (const row& r : rows) {
    // Ends the session of the row before. Otherwise a row without a login would run with the
    // rights of an earlier one.
    Quill_sessions_reset();
    if (r.level_code) Log_in(r.level_code);
    Db_raw_put(rfct_manual_defr_state, 0, 1, 1);
    Db_raw_put(lite_zone_status, 0, 1);
    clock_msgs.clear();
    const int before = Audits();
    const answer a = Ask(r.subcode, r.data);
    // Delivers queued messages to Clock_capture. Without it clock_msgs would be empty even if a
    // refused request had set the clock.
    Run_pending_tasks();
    // A refused request is answered with sub-code 0, not with its own.
    EXPECT_EQ(a.subcode(), r.served ? r.subcode : 0) << r.what;
    // A served row may leave lines in the log, which the Log_in of the next row discards. A
    // refused row without a session should therefore not be placed right after a served one.
    if (r.served) continue;
    // Without a session the line reports level 7. With code 5 it reports level 4.
    EXPECT_EQ(Log_capture_take(), "Quill: sub-code " + std::to_string(r.subcode) +
                                      " refused (level " +
                                      std::to_string(r.level_code ? r.level_code - 1 : 7) + ")\n")
        << r.what;
    EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), 0) << r.what;
    EXPECT_EQ(Db_getval(lite_zone_status, 1), 0) << r.what;
    EXPECT_TRUE(clock_msgs.empty()) << r.what;
    EXPECT_EQ(Audits(), before) << r.what;
  }
}

TEST_F(QuillCommands, LightingZoneOverride) {
  Log_in(1);
  struct row {
    // Commands 1, 2 and 5 lead to status 2, 3 and 9. Command 0 takes an override back: 2 returns
    // to 0 and 3 to 1. Where the status already fits the command, nothing is written.
    int status, command;
    int status_after, hist_after;
    bool audited;
  } rows[] = {
      {0, 0, 0, 7, false},  // on, auto: nothing
      {2, 0, 0, 1, true},  {3, 0, 1, 0, true},  {0, 1, 2, 1, true}, {2, 1, 2, 7, false},
      {0, 2, 3, 0, true},  {3, 2, 3, 7, false}, {0, 5, 9, 1, true}, {9, 5, 9, 7, false},
  };
  for (const row& r : rows) {
    Db_raw_put(lite_zone_status, r.status, 4);
    // 7 is a marker that no command writes. If it is still there afterwards, the history was left
    // alone, and a change replaces it with 0 or 1.
    Db_raw_put(lite_zone_status_hist, 7, 4);
    const int before = Audits();
    const answer a = Ask(32, {0, 0, 0, 4, static_cast<uint8_t>(r.command), 9, 9});
    const std::string what = std::to_string(r.status) + " " + std::to_string(r.command);
    // The answer is 14 long even when the command changes nothing, so the length does not tell
    // whether the zone was changed.
    EXPECT_EQ(a.length(), 14) << what;
    EXPECT_EQ(Db_getval(lite_zone_status, 4), r.status_after) << what;
    EXPECT_EQ(Db_getval(lite_zone_status_hist, 4), r.hist_after) << what;
    EXPECT_EQ(Audits() != before, r.audited) << what;
  }
  // Zones 31 and 0 are answered with length 1. A first byte of 1 or a request of six bytes gives
  // length 0.
  EXPECT_EQ(Ask(32, {0, 0, 0, 31, 1, 0, 0}).length(), 1);
  EXPECT_EQ(Ask(32, {0, 0, 0, 0, 1, 0, 0}).length(), 1);
  EXPECT_EQ(Ask(32, {1, 0, 0, 4, 1, 0, 0}).length(), 0);
  EXPECT_EQ(Ask(32, {0, 0, 0, 4, 1, 0}).length(), 0);
}

TEST_F(QuillCommands, PointOverride) {
  Log_in(1);
  Point(PT_RO, 2, 301);  // relay 2 at controller board node 1, point 1
  bp_addr a{};
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_RO, 2));
  // Taken from the database, so the requests name exactly the relay that was set up, whatever
  // numbers it was given.
  const uint8_t n = a.node, b = a.board, p = a.point;
  struct row {
    int command, length, override_after, value_after;
  } rows[] = {
      {2, 0, 2, 1}, {3, 0, 2, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {4, 1, 0, 1},
  };
  // The rows run on one relay without a reset. Command 4 is refused and must leave what command 0
  // before it set, override 0 and value 1.
  for (const row& r : rows) {
    const int before = Audits();
    const answer ans = Ask(38, {0, 0, 0, 1, n, b, p, static_cast<uint8_t>(r.command)});
    // Here length 0 is the success and 1 the refusal, unlike the defrost and lighting commands.
    EXPECT_EQ(ans.length(), r.length) << r.command;
    EXPECT_EQ(Db_getval(digi_override_status, IDX_BPINDEX, 2), r.override_after) << r.command;
    EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 2), r.value_after) << r.command;
    EXPECT_EQ(Audits() != before, r.length == 0) << r.command;
  }
  // A sensor, a point not configured, another unit.
  EXPECT_EQ(Ask(38, {0, 0, 0, 2, n, b, p, 0}).length(), 1);
  EXPECT_EQ(Ask(38, {0, 0, 0, 1, n, b, static_cast<uint8_t>(p + 1), 0}).length(), 1);
  EXPECT_EQ(Ask(38, {0, 0, 1, 1, n, b, p, 0}).length(), 1);
}

TEST_F(QuillCommands, ClockReadAndSet) {
  Db_raw_put(syst_current_day, 14);
  Db_raw_put(syst_current_month, 3);
  Db_raw_put(syst_current_year, 2027);
  Db_raw_put(syst_current_time, 1542);
  Db_raw_put(syst_dst_active, 1);
  Db_raw_put(syst_current_tot_sec, 0x01020304);
  answer a = Ask(39, {});
  EXPECT_EQ(a.length(), 5);
  EXPECT_EQ(std::vector<uint8_t>(a.p.begin() + 8, a.p.begin() + 13),
            (std::vector<uint8_t>{1, 2, 3, 4, 1}));
  // A single data byte selects the calendar form: day, month, two-digit year, then 1542 split into
  // 15 and 42, and the daylight saving flag. Without data the answer is the seconds, high byte
  // first, and the flag.
  a = Ask(39, {0});
  EXPECT_EQ(a.length(), 6);
  EXPECT_EQ(std::vector<uint8_t>(a.p.begin() + 8, a.p.begin() + 14),
            (std::vector<uint8_t>{14, 3, 27, 15, 42, 1}));

  Log_in(1);
  // A marker: if setting the clock over the link stored or cleared the keypad's pending time, 77
  // would be gone at the end.
  screen_state.pending_system_time = 77;
  struct row {
    const char* what;
    std::vector<uint8_t> data;
    int length;
    // Two-digit years turn at 70: 69 means 2069 and 70 means 1970. The four-byte form counts
    // seconds from 1970, so 0x3B9ACA00, one thousand million, falls in 2001, and 0xF4865780 is 128
    // seconds into 2100 and is refused.
    int year;  // of the time sent to the clock task, 0 none
  } rows[] = {
      {"year 69", {1, 2, 69, 3, 4, 5}, 14, 2069},
      {"year 70", {1, 2, 70, 3, 4, 5}, 14, 1970},
      {"31 February", {31, 2, 27, 3, 4, 5}, 0, 0},
      {"hour 24", {1, 2, 27, 24, 0, 0}, 0, 0},
      {"too short", {1, 2}, 0, 0},
      {"seconds", {0x3B, 0x9A, 0xCA, 0x00}, 4, 2001},
      {"after 2099", {0xF4, 0x86, 0x57, 0x80}, 0, 0},
  };
  for (const row& r : rows) {
    clock_msgs.clear();
    const int before = Audits();
    Log_capture_take();
    a = Ask(40, r.data);
    // The request only queues a message for the clock task, so the queue has to run before
    // clock_msgs is checked.
    Run_pending_tasks();
    EXPECT_EQ(a.length(), r.length) << r.what;
    EXPECT_EQ(Audits() != before, r.year != 0) << r.what;
    // A change of the clock from the link is in the log, with who made it.
    EXPECT_EQ(Log_capture_take().find("Quill: sub-code 40 from ") != std::string::npos, r.year != 0)
        << r.what;
    // Fatal, because the code below reads clock_msgs[0], which does not exist if no message came.
    ASSERT_EQ(clock_msgs.size(), r.year ? 1u : 0u) << r.what;
    if (!r.year) continue;
    date_time d{};
    Date_of_set_time_body(&d, clock_msgs[0].body);
    // The message carries the century apart from the year: 20 and 69 make 2069.
    EXPECT_EQ(d.century * 100 + d.year, r.year) << r.what;
  }
  // The keypad's pending time is left as it was.
  EXPECT_EQ(screen_state.pending_system_time, 77);
  // screen_state is global, so the marker is removed before other tests run.
  screen_state.pending_system_time = 0;
}

}  // namespace
