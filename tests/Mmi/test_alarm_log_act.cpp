// The alarm log screens' actions: which row the detail and acknowledgement
// act on, what acknowledging one alarm or all of them stores and sends,
// which rows "clear acknowledged" clears, the network list's
// acknowledgement, the log clearing boxes, printing and the suspension.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/hooks/hooks.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/audit_view.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/objects/moi.h"
#include "alarms/alarm_notify.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "tests/Mmi/mmi_env.h"
#include "tests/Mmi/scr_fn_env.h"

// These tests call the alarm log screens' functions directly and check what reaches the database,
// the message line, the audit trail and the message queue. A typical test fills the log, sets the
// user, puts the cursor on a field and calls an action. Group actions and log clearing first open
// a box, so the test then passes a key to the matching Answer function. The hooks and several task
// procedures are replaced by recorders, so clearings and messages can be inspected afterwards. The
// second half calls the functions that build the lists when a screen is entered. Screen, edit and
// hook state is global, so each test has to set what it reads.
void Set_alarm_detail_index(int);
void Set_alarm_acknowledge(int);
void Set_all_alarm_acknowledge(int);
void Set_all_ackd_alarms_to_cleared(int);
void Set_ackd_alarms(int);
void Set_cleared_alarms(int);
void Alarm_acknowledge(int);
void Clear_alarms(int);
void Send_test_alarm(int);
void Print_all_alarms(int);
void Print_new_alarms(int);
void Set_software_alarm_suspension(int);

namespace {

// Task addresses are unit * 256 + task, so the screen task of this unit is 4 * 256 + 201 = 1225.
constexpr int UNIT = 4;

// The recorders are lambdas without captures, which cannot reach members of the fixture, so their
// records live at file level and SetUp empties them.
std::vector<int> cleared_rows, cleared_logs;
// Messages the tasks of this unit and the links to other units were handed.
std::vector<msg_buf> handed;
// SetUp and TearDown both walk this table, so a row added here is captured and released again
// without further changes.
constexpr int CAPTURED_ROWS[] = {ROW_ALRM, ROW_MMIT, ROW_R232, ROW_R485, ROW_ETHL};

// An active row has status 1 and cleared 0. ack is 0 until someone acknowledges, then level * 256
// + account: 0x0203 is level 2, account 3.
struct log_row {
  int type, status, ack;
  int32_t cleared;
};

class AlarmLogAct : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    // The links are saved before the first one is replaced, because TearDown puts the whole set
    // back for the tests that follow.
    saved_hook_ = hook_link;
    hook_link.clear_alarm_log_entry = [](int row) { cleared_rows.push_back(row); };
    hook_link.clear_alarm_log = [](int scope) { cleared_logs.push_back(scope); };
    hook_link.acknowledge_alarm_row = nullptr;
    cleared_rows.clear();
    cleared_logs.clear();
    // Sent compares the sender with UNIT, so without this address it would find none of the screen
    // task's messages.
    this_unit_addr = UNIT;
    handed.clear();
    for (int row : CAPTURED_ROWS) {
      Set_task_procedure(row, [](msg_buf* m) {
        // The message is copied, since the tests read it after the procedure has returned and the
        // pointer may no longer be good.
        if (m) handed.push_back(*m);
      });
    }
    Db_raw_put(audt_lang_enabl, 1, 1);
    fld_ = v_fld{};
    edit_state.global_v_fld = &fld_;
  }
  void TearDown() override {
    hook_link = saved_hook_;
    for (int row : CAPTURED_ROWS) Set_task_procedure(row, nullptr);
    this_unit_addr = 0;
    // The pointer refers to a member of this fixture and must not outlive it.
    edit_state.global_v_fld = nullptr;
    Tasking_reset();
  }
  // Rows 0.. of the log, the last one the newest.
  static void Log(const std::vector<log_row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      // Log positions count from 0 but database entries from 1, so position 0 is stored as entry
      // 1.
      const int e = static_cast<int>(i) + 1;
      Db_raw_put(alog_lookup, rows[i].type, e);
      Db_raw_put(alog_status, rows[i].status, e);
      Db_raw_put(alog_acknowledge, rows[i].ack, e);
      Db_raw_put(alog_secs_cleared, rows[i].cleared, e);
      // The first argument equals the entry number, which lets a test tell from a message which
      // entry it came from.
      Db_raw_put(alog_arg1, e, e);
      Db_raw_put(alog_arg2, 2, e);
      Db_raw_put(alog_arg3, 3, e);
    }
    Db_raw_put(alog_count, static_cast<int32_t>(rows.size()));
    // The cursor is one past the newest row and wraps at 100: five rows give 5 with the newest at
    // position 4, a hundred rows give 0 with the newest at 99.
    Db_raw_put(alog_cursor, static_cast<int32_t>(rows.size()) % 100);
  }
  static void User(int level, int account) {
    Db_raw_put(syst_auth_level, level, 1);
    // Level and account share one number, so level 2 with account 7 is stored as 2 * 256 + 7 =
    // 519.
    Db_raw_put(syst_auth_acct_level, level * 256 + account, 1);
  }
  // Everything queued or handed over so far.
  static std::vector<msg_buf> All() {
    // Messages already handed to a captured task come first, then those still waiting in the
    // queue. The queue is only read, so asking twice gives the same answer.
    std::vector<msg_buf> got = handed;
    for (int i = 0; i < tasking.task_queue_len; ++i)
      if (tasking.task_queue[i].msg) got.push_back(*tasking.task_queue[i].msg);
    return got;
  }
  // The messages of function code fc the screen task sent.
  static std::vector<msg_buf> Sent(func_code fc) {
    // Matching the sender as well as the function code leaves out messages that other tasks queued
    // while the action ran.
    std::vector<msg_buf> got;
    for (const msg_buf& m : All())
      if (m.kind == MSG_DATA && m.fc == fc && m.sndr == UNIT * 256 + 201) got.push_back(m);
    return got;
  }
  // Needed between steps of one test, or Sent would count the messages of earlier actions again.
  static void Forget() {
    Tasking_reset();
    handed.clear();
  }
  static std::string Msg() {
    std::string t = edit_state.msg_line.text;
    // Blanks are cut at both ends, and a line of blanks only gives an empty string, so expected
    // texts need no padding.
    const size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a, b - a + 1);
  }
  // The first two lines of the newest audit entry.
  static std::string Audited() {
    const int e = Get_newest_audit_entry();
    // No entry, or one that formats to no lines, gives an empty string. Otherwise the formatted
    // lines are read back from list_view, so a test that needs its own contents there must read
    // them first.
    if (e == 0 || Format_audit_entry_lines(e, 1) == 0) return "";
    char a[48] = "", b[48] = "";
    Db_gets(a, list_view, 2);
    Db_gets(b, list_view, 3);
    std::string s = std::string(a) + "|" + b;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // Starts from an empty field so that nothing set for an earlier row carries over; o counts the
  // rows of a page from 1.
  void Row_field(int o) {
    fld_ = v_fld{};
    fld_.o = static_cast<uint16_t>(o);
    edit_state.global_v_fld = &fld_;
  }
  v_fld fld_;
  hook_links saved_hook_;
};

// View 255 holds the cleared rows, 254 the active acknowledged ones and 0 the active
// unacknowledged ones. Row 4's clearing time ends in a zero byte, so a check of the low byte alone
// would wrongly take it for active.
TEST_F(AlarmLogAct, TheDetailIsTheRowTheViewShows) {
  // Newest first: 4 cleared at 0x12345600 (low byte 0), 3 active acked,
  // 2 active, 1 cleared, 0 active.
  Log({{1, 1, 0, 0}, {1, 0, 0, 500}, {1, 1, 0, 0}, {1, 1, 0x0105, 0}, {1, 0, 0, 0x12345600}});
  Go(41000);
  struct Case {
    int view, page, o;
    int want;  // log position, -1: unchanged
  } cases[] = {
      {255, 1, 1, 4}, {255, 1, 2, 1}, {255, 1, 3, -1}, {254, 1, 1, 3},
      {0, 1, 1, 2},   {0, 1, 2, 0},   {0, 2, 1, -1},
  };
  for (const Case& c : cases) {
    Db_raw_put(list_dim1, c.view);
    // 77 is no position in this five-row log, so finding it afterwards proves that nothing was
    // written, which a 0 could not show.
    Db_raw_put(alog_alarm_detail, 77);
    screen_state.page_num = c.page;
    // With four fields to a page, field 1 of page 2 asks for row (2 - 1) * 4 + 1 = 5 of the view,
    // and view 0 has only two rows.
    screen_state.flds_per_page = 4;
    Row_field(c.o);
    Set_alarm_detail_index(0);
    EXPECT_EQ(Db_getval(alog_alarm_detail), c.want < 0 ? 77 : c.want)
        << c.view << " page " << c.page << " o " << c.o;
  }
  // The first argument counts the rows of the view from 1, so 1 is the newest cleared alarm and 0
  // lies outside, which gives -1.
  EXPECT_EQ(Alarm_view_position(1, 255), 4);
  EXPECT_EQ(Alarm_view_position(0, 255), -1);
}

// On screen 41009 list_pnum already holds the log position, so field 2 gives 42 without a search
// by view. Field 3 comes second so that the 42 left in place shows 150 was ignored.
TEST_F(AlarmLogAct, ListsCarryingLogPositionsTakeTheirRow) {
  Go(41009);
  screen_state.page_num = 1;
  screen_state.flds_per_page = 4;
  Db_raw_put(list_pnum, 42, 2);
  Db_raw_put(list_pnum, 150, 3);  // beyond the log: nothing
  Row_field(2);
  Set_alarm_detail_index(0);
  EXPECT_EQ(Db_getval(alog_alarm_detail), 42);
  Row_field(3);
  Set_alarm_detail_index(0);
  EXPECT_EQ(Db_getval(alog_alarm_detail), 42);
}

// Entries 1, 3 and 5 are unacknowledged and give one message each, in log order. Entries 2 and 4
// already carry a user and send nothing, but still get a new time.
TEST_F(AlarmLogAct, AcknowledgeAllSendsOnePerUnacknowledgedAlarm) {
  Log({{5, 1, 0, 0}, {6, 1, 0x0203, 0}, {7, 1, 0, 0}, {8, 1, 0x0204, 0}, {9, 1, 0, 0}});
  // Level 0 passes the check for group actions, so the box opens; the stored code is 0 * 256 + 5 =
  // 5.
  User(0, 5);
  Set_all_alarm_acknowledge(0);
  ASSERT_TRUE(Box_waits_for_answer());
  EXPECT_EQ(Answer_acknowledge_all('7'), 0);  // other keys keep the box
  EXPECT_EQ(edit_state.erase_messagebox, 0);
  Answer_acknowledge_all('1');
  EXPECT_EQ(edit_state.erase_messagebox, 1);
  const std::vector<msg_buf> got = Sent(FC_ALARM_NOTIFY);
  ASSERT_EQ(got.size(), 3u);
  // The alarm types of entries 1, 3 and 5, the ones with no user yet.
  const int types[] = {5, 7, 9};
  for (int k = 0; k < 3; ++k) {
    const msg_buf& m = got[static_cast<size_t>(k)];
    EXPECT_EQ(m.rcvr, UNIT * 256 + 209);
    EXPECT_EQ(m.len, 9);
    EXPECT_EQ(m.flags, 3);
    EXPECT_EQ(m.body[0], UNIT);
    EXPECT_EQ(m.body[1], types[k]);
    EXPECT_EQ(m.body[3], 3);  // active and acknowledged
    // The alarm's first argument, which Log set to the entry number: 1, 3 and 5 for k = 0, 1 and
    // 2.
    EXPECT_EQ(m.body[4], 2 * k + 1);
    // Bytes 7 and 8 are the account code, high byte first: level 0, account 5.
    EXPECT_EQ(m.body[7], 0);
    EXPECT_EQ(m.body[8], 5);
  }
  for (int e : {1, 3, 5}) EXPECT_EQ(Db_getval(alog_acknowledge, e), 5) << e;
  // Acknowledged again: the time is stamped, the first user stays.
  EXPECT_EQ(Db_getval(alog_acknowledge, 2), 0x0203);
  EXPECT_NE(Db_getval(alog_secs_acked, 2), 0);
  EXPECT_NE(Db_getval(alog_secs_acked, 4), 0);
  EXPECT_EQ(Audited(), "Alarms|Acknowledge All");
}

// A user of level 3 is refused before a box opens: the message line says so, a key message is sent
// and the alarm keeps its empty acknowledgement.
TEST_F(AlarmLogAct, GroupActionsAreTheSupervisors) {
  Log({{5, 1, 0, 0}});
  User(3, 9);
  for (void (*put)(int) : {Set_all_alarm_acknowledge, Set_all_ackd_alarms_to_cleared}) {
    // Without this, the key message of the first action would also satisfy the check for the
    // second.
    Forget();
    put(0);
    EXPECT_FALSE(Box_waits_for_answer());
    EXPECT_EQ(Msg(), "Access Denied! Improper authorization.");
    bool left = false;
    // All is searched because the key message may still be queued or may already have been handed
    // to a captured task.
    for (const msg_buf& m : All()) left = left || (m.kind == MSG_KEY && (m.word2 & 0xFF) == 2);
    EXPECT_TRUE(left);
  }
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 0);
}

TEST_F(AlarmLogAct, ClearAcknowledgedLeavesActiveUnacknowledgedAlarms) {
  // Two acknowledged, one active not acknowledged, one already cleared.
  Log({{5, 1, 0x0203, 0}, {6, 1, 0, 0}, {7, 1, 0x0204, 0}, {8, 0, 0x0204, 900}});
  User(0, 1);
  Set_all_ackd_alarms_to_cleared(0);
  ASSERT_TRUE(Box_waits_for_answer());
  Answer_clear_acknowledged('1');
  // The hook receives log positions, so entries 1 and 3 show up as 0 and 2. Entry 4 is
  // acknowledged too but no longer active, and is not cleared again.
  EXPECT_EQ(cleared_rows, (std::vector<int>{0, 2}));
  cleared_rows.clear();
  // Key 2 is the refusal: no row reaches the hook and the message line reports the cancellation.
  Answer_clear_acknowledged('2');
  EXPECT_TRUE(cleared_rows.empty());
  EXPECT_EQ(Msg(), "Operation Cancelled");
}

// The logger setting decides who is told. Without a logger the message goes to 4 * 256 + 209 =
// 1233 in this unit; with logger 2 it goes to 9 * 256 + 209 = 2513, provided the alarm's action is
// selected.
TEST_F(AlarmLogAct, OneAcknowledgement) {
  struct Case {
    int level, logger, action, selected;
    bool stored, sent;
    int rcvr_unit;
  } cases[] = {
      {2, 0, 1, 0, true, true, UNIT},  // the unit's own alarm task
      {2, 2, 1, 1, true, true, 9},     // the logger unit, the action selects it
      {2, 2, 1, 0, true, false, 0},    // stored and audited, not sent
      {7, 0, 1, 0, false, false, 0},   // nobody logged in
  };
  for (const Case& c : cases) {
    // Each case needs the log written again, because the case before may have left entry 1
    // acknowledged.
    Log({{5, 1, 0, 0}, {6, 1, 0, 0}});
    // Log does not touch the acknowledgement times, so the one from the previous case is removed
    // here.
    Db_raw_put(alog_secs_acked, 0, 1);
    User(c.level, 7);
    Db_raw_put(acfg_logger, c.logger);
    Db_raw_put(acfg_logger_addr, 9);
    Db_raw_put(alog_action, c.action, 1);
    Db_raw_put(acfg_action_sel, c.selected, 1, c.action);
    // Detail 0 is the first log position and so entry 1. Entry 2 is there to show that its
    // neighbour stays untouched.
    Db_raw_put(alog_alarm_detail, 0);
    Db_raw_put(list_dim1, 0);
    Forget();
    Set_alarm_acknowledge(0);
    EXPECT_EQ(Db_getval(alog_acknowledge, 1), c.stored ? c.level * 256 + 7 : 0) << c.level;
    EXPECT_EQ(Db_getval(alog_acknowledge, 2), 0);
    if (!c.stored) {
      EXPECT_EQ(Msg(), "Access Denied! Improper authorization.");
    } else {
      // The 19 characters are the first audit line and the separating bar; what follows the bar is
      // not compared.
      EXPECT_EQ(Audited().substr(0, 19), "Alarm Acknowledged|") << c.logger;
    }
    const std::vector<msg_buf> got = Sent(FC_ALARM_NOTIFY);
    if (!c.sent) {
      EXPECT_TRUE(got.empty()) << c.logger << " " << c.selected;
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rcvr, c.rcvr_unit * 256 + 209);
    EXPECT_EQ(got[0].body[7], c.level);  // the account code, high byte first
    EXPECT_EQ(got[0].body[8], 7);
  }
}

TEST_F(AlarmLogAct, NetworkAcknowledgementNeedsALoginAndAnActiveRow) {
  // Entry 1 active from unit 6, entry 2 active and acknowledged.
  auto Entry = [](int slot, int unit, int flags) {
    // Slot and column both count from 1. Column 4 holds the flags; columns 2, 3 and 5 to 7 come
    // back in the message checked below.
    Db_raw_put(alog_network_data, unit, slot, 1);
    Db_raw_put(alog_network_data, 200, slot, 2);
    Db_raw_put(alog_network_data, 0, slot, 3);
    Db_raw_put(alog_network_data, flags, slot, 4);
    for (int k = 0; k < 3; ++k) Db_raw_put(alog_network_data, 11 + k, slot, 5 + k);
  };
  Entry(1, UNIT, NRF_ACTIVE);
  Entry(2, UNIT, NRF_ACTIVE | NRF_ACKED);
  Db_raw_put(alog_network_count, 2);
  Db_raw_put(alog_network_index, 2);
  Go(40402);
  screen_state.page_num = 1;
  screen_state.flds_per_page = 4;
  Db_raw_put(alog_alarm_warning, 1);
  // With level 7 nobody is logged in, so the attempt must leave the warning, the flags and the
  // queue as they were.
  User(7, 0);
  Row_field(1);
  Alarm_acknowledge(0);
  EXPECT_EQ(Msg(), "Access Denied! Improper authorization.");
  EXPECT_EQ(Db_getval(alog_alarm_warning), 1);
  EXPECT_EQ(Db_getval(alog_network_data, 1, 4), NRF_ACTIVE);
  EXPECT_TRUE(Sent(FC_ALARM_ACK).empty());

  User(1, 2);
  Alarm_acknowledge(0);
  EXPECT_EQ(Db_getval(alog_alarm_warning), 0);
  EXPECT_EQ(Db_getval(alog_network_data, 1, 4), NRF_ACTIVE | NRF_ACKED);
  const std::vector<msg_buf> got = Sent(FC_ALARM_ACK);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].len, 7);
  // Columns 2 and 3 of the entry, then columns 5 to 7, then the user's level and account; unit and
  // flags are not repeated in the body.
  const uint8_t want[7] = {200, 0, 11, 12, 13, 1, 2};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(got[0].body[k], want[k]) << k;
  // Now acknowledged: nothing is sent again.
  Forget();
  Alarm_acknowledge(0);
  EXPECT_TRUE(Sent(FC_ALARM_ACK).empty());
}

// The field number is also the scope handed to the hook, so field 4 must arrive as 4. Field 3
// belongs to no log and opens no box.
TEST_F(AlarmLogAct, ClearingALogAsksFirst) {
  struct Case {
    int o;
    bool box;
    const char* message;
  } cases[] = {{1, true, "Clearing Alarm Logs..."},
               {2, true, "Clearing Network Log..."},
               {4, true, "Clearing All Velkor Logs..."},
               {5, true, "Deleting Alarm Config..."},
               {3, false, ""}};
  for (const Case& c : cases) {
    // A box left from the case before would make Box_waits_for_answer true for field 3 as well.
    edit_state.msgbox = msgbox_rec{};
    cleared_logs.clear();
    Show_msg("");
    Row_field(c.o);
    Clear_alarms(0);
    EXPECT_EQ(Box_waits_for_answer(), c.box) << c.o;
    if (!c.box) continue;
    Answer_clear_alarms('2');
    EXPECT_TRUE(cleared_logs.empty());
    // The refusal ended the first question, so the action is called again to ask before key 1
    // confirms.
    Clear_alarms(0);
    Answer_clear_alarms('1');
    EXPECT_EQ(cleared_logs, (std::vector<int>{c.o}));
    EXPECT_EQ(Msg(), c.message);
  }
}

TEST_F(AlarmLogAct, PrintingNewAlarmsNeedsAnUnprintedOne) {
  Db_raw_put(alog_network_count, 2);
  Db_raw_put(alog_network_index, 2);
  // Columns count from 1 in the database, hence the + 1 on NR_PRINTED.
  Db_raw_put(alog_network_data, 1, 1, NR_PRINTED + 1);
  Db_raw_put(alog_network_data, 1, 2, NR_PRINTED + 1);
  Print_new_alarms(0);
  EXPECT_EQ(Msg(), "No new alarms to print...");
  EXPECT_EQ(Db_getval(comm_start_printing), 0);
  // One unprinted entry among the two is enough to start printing.
  Db_raw_put(alog_network_data, 0, 1, NR_PRINTED + 1);
  Print_new_alarms(0);
  EXPECT_EQ(Db_getval(comm_start_printing), 2);
  EXPECT_EQ(edit_state.printing_alarms, 1);
  // Set back to 0 so that the check after Print_all_alarms shows that an empty log starts nothing.
  Db_raw_put(comm_start_printing, 0);
  Db_raw_put(alog_network_count, 0);
  Print_all_alarms(0);
  EXPECT_EQ(Db_getval(comm_start_printing), 0);
  // An empty log has nothing new either, and says so.
  Show_msg("");
  // The line was blanked just before because the first call showed the same text; what is read
  // next can only come from this call.
  Print_new_alarms(0);
  EXPECT_EQ(Msg(), "No new alarms to print...");
  EXPECT_EQ(Db_getval(comm_start_printing), 0);
}

// With the dialog open only 2 and 3 are stored for the rack. The order matters: 4 follows 2 and 5
// follows 3, so a wrongly stored value would differ from the one before.
TEST_F(AlarmLogAct, SuspensionDialogStoresStopAndStartOnly) {
  Go(40201);
  edit_state.dialog_screen = Get_screen_rec(Find_screen_moi(990101));
  edit_state.cur_dim[DK_RK] = 2;
  for (int v : {0, 1, 2, 4, 3, 5}) {
    const int before = Db_getval(refr_rack_alarm_override, 2);
    edit_state.fld_val_buf.value = v;
    Set_software_alarm_suspension(0);
    EXPECT_EQ(Db_getval(refr_rack_alarm_override, 2), v == 2 || v == 3 ? v : before) << v;
  }
  // Without a dialog the value goes to the circuit named by group, circuit and case instead, as 3
  // for 1 and 2 for 0.
  edit_state.dialog_screen = nullptr;
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  edit_state.cur_dim[DK_CA] = 1;
  for (int v : {1, 0}) {
    edit_state.fld_val_buf.value = v;
    Set_software_alarm_suspension(0);
    EXPECT_EQ(Db_getval(rfct_soft_alarm_override, 1, 2, 1), v ? 3 : 2);
  }
}

TEST_F(AlarmLogAct, ViewsAndTheTestAlarm) {
  Set_ackd_alarms(0);
  EXPECT_EQ(Db_getval(list_dim1), 254);
  Set_cleared_alarms(0);
  EXPECT_EQ(Db_getval(list_dim1), 255);
  Send_test_alarm(0);
  EXPECT_EQ(Msg(), "Test alarm sent");
  EXPECT_EQ(Audited(), "Alarm Service|Send Test Alarm");
}

// Only asks whether each id has a function of its own; what these functions do is left to the
// other tests.
TEST_F(AlarmLogAct, NoIdIsLeftOnTheStandIn) {
  for (int id : {PUF_Set_ackd_alarms,
                 PUF_Set_cleared_alarms,
                 PUF_Set_alarm_detail_index,
                 PUF_Set_alarm_acknowledge,
                 PUF_Set_all_alarm_acknowledge,
                 PUF_Set_all_ackd_alarms_to_cleared,
                 PUF_Alarm_acknowledge,
                 PUF_Clear_alarms,
                 PUF_Send_test_alarm,
                 PUF_Print_all_alarms,
                 PUF_Print_new_alarms,
                 PUF_Set_software_alarm_suspension,
                 ENF_Alarm_menu_init,
                 ENF_Reset_list_fields,
                 ENF_Alarm_log_init,
                 ENF_Alarm_log_init_mntr,
                 ENF_Network_alarm_log_init,
                 ENF_Alarm_cfg_init,
                 ENF_Alarm_evap_list_init,
                 ENF_Alarm_cfg_hvac_menu_init,
                 ENF_Init_OVEX_Velkorcircuit_alarm_cfg,
                 ENF_Init_alarm_action,
                 ENF_Init_alrm_action_scrn,
                 ENF_Init_alarm_sched_scrn,
                 ENF_Set_ALMNT})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace

// ---- the enter functions of the alarm screens ----------------------------------

void Alarm_log_init_mntr(int);
void Alarm_evap_list_init(int);
void Network_alarm_log_init(int);
void Alarm_log_init(int);

namespace {

// Adds no recorders to MmiTest, so a test here that may queue work has to reset the tasking
// itself.
class AlarmScreens : public MmiTest {};

// A row is listed when its type, its group and circuit, and the chosen view all match. list_pnum
// then gives its log position, newest first.
TEST_F(AlarmScreens, MonitoringListVisitsEachRowOnceNewestFirst) {
  edit_state.cur_dim[DK_SG] = 2;
  edit_state.cur_dim[DK_CT] = 3;
  Alarm_log_init_mntr(0);  // an empty log
  EXPECT_EQ(Db_getval(list_count), 0);
  EXPECT_EQ(screen_state.flds_per_page, 4);
  // 100 rows, cursor 0: the newest is row 99.
  for (int e = 1; e <= 100; ++e) {
    // Odd entries get one type and even entries the other, so the full count of 100 is reached
    // only if both are accepted.
    Db_raw_put(alog_lookup, e % 2 ? 38 : 175, e);
    Db_raw_put(alog_arg1, 2, e);
    Db_raw_put(alog_arg2, 3, e);
    Db_raw_put(alog_status, 1, e);
  }
  Db_raw_put(alog_count, 100);
  Db_raw_put(alog_cursor, 0);
  Db_raw_put(list_dim1, 0);
  Alarm_log_init_mntr(0);
  ASSERT_EQ(Db_getval(list_count), 100);
  // Row 1 must be position 99 and row 100 position 0, which also rules out a row listed twice or
  // missed at the wrap.
  for (int r = 1; r <= 100; ++r) EXPECT_EQ(Db_getval(list_pnum, r), 100 - r) << r;
  // Another circuit, another type or another view lists nothing of them.
  struct Case {
    int e;
    int32_t pnum, value;
  } cases[] = {{5, alog_arg2, 4}, {6, alog_lookup, 40}, {7, alog_acknowledge, 3}};
  // Entry 5 moves to circuit 4, entry 6 gets another type and entry 7 becomes acknowledged, so 100
  // - 3 = 97 remain.
  for (const Case& c : cases) Db_raw_put(c.pnum, c.value, c.e);
  Alarm_log_init_mntr(0);
  EXPECT_EQ(Db_getval(list_count), 97);
  Db_raw_put(list_dim1, 254);
  Alarm_log_init_mntr(0);
  ASSERT_EQ(Db_getval(list_count), 1);
  // Entry 7 is the acknowledged one, and entry 7 is log position 6.
  EXPECT_EQ(Db_getval(list_pnum, 1), 6);
  Db_raw_put(list_dim1, 255);
  Alarm_log_init_mntr(0);
  EXPECT_EQ(Db_getval(list_count), 0);
}

// Group 3 has five circuits. Circuits 1 and 3 give a row for each of their two evaporators,
// circuits 2 and 4 give none despite their counts, and circuit 5 gives a single row.
TEST_F(AlarmScreens, EvaporatorRowsByCircuitType) {
  edit_state.cur_dim[DK_RK] = 1;
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 3, 1, 1);
  Db_raw_put(rfct_num_of_circuits, 5, 3);
  struct Circ {
    int type, zmx_type, count;
  } circs[] = {{0, 0, 2}, {2, 2, 3}, {2, 1, 2}, {3, 0, 4}, {1, 0, 0}};
  for (int c = 1; c <= 5; ++c) {
    const Circ& k = circs[c - 1];
    Db_raw_put(rfct_type, k.type, 3, c);
    Db_raw_put(rfzmx_type, k.zmx_type, 3, c);
    Db_raw_put(rfct_num_of_sensors_per_circ, k.count, 3, c);
    Db_raw_put(rfzmx_num_of_mirexas_in_circ, k.count, 3, c);
  }
  // Circuit 5 is of type 1, and its row carries this index 2 as first argument with zeros behind
  // it, not group and circuit.
  Db_raw_put(rfct_subc_index, 2, 3, 5);
  Alarm_evap_list_init(0);
  EXPECT_EQ(screen_state.flds_per_page, 16);
  struct Row {
    int a1, a2, a3, type;
  } want[] = {{3, 1, 1, 0}, {3, 1, 2, 0}, {3, 3, 1, 2}, {3, 3, 2, 2}, {2, 0, 0, 1}};
  ASSERT_EQ(Db_getval(list_count), 5);
  for (int r = 1; r <= 5; ++r) {
    const Row& w = want[r - 1];
    EXPECT_EQ(Db_getval(list_arg1, r), w.a1) << r;
    EXPECT_EQ(Db_getval(list_arg2, r), w.a2) << r;
    EXPECT_EQ(Db_getval(list_arg3, r), w.a3) << r;
    EXPECT_EQ(Db_getval(list_type, r), w.type) << r;
  }
}

TEST_F(AlarmScreens, TheRemoteNetworkListIsAskedForOncePerVisit) {
  // unit_type is global, so it is kept here and put back at the end for later tests.
  const uint8_t was = unit_type;
  unit_type = JX;
  Go(40402);
  node_reply_state.mmi_node_request = node_request{};
  screen_state.previous_screen = nullptr;
  Network_alarm_log_init(0);
  EXPECT_NE(node_reply_state.mmi_node_request.pending, 0);
  EXPECT_EQ(screen_state.flds_per_page, 4);
  // Emptied so that a request found after the second call could only come from that call.
  node_reply_state.mmi_node_request = node_request{};
  screen_state.previous_screen = edit_state.current_screen;  // a rebuild
  Network_alarm_log_init(0);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, 0);
  unit_type = was;
  Tasking_reset();
}

// The refresh callback is installed on entry, but not while a dialog is open.
TEST_F(AlarmScreens, TheLogFollowsNewAlarmsUnlessADialogIsOpen) {
  Alarm_log_init(0);
  EXPECT_EQ(screen_state.refresh_callback, Close_log_box_refresh);
  // Cleared so that a null after the second call shows the callback was not installed again.
  screen_state.refresh_callback = nullptr;
  edit_state.dialog_screen = Get_screen_rec(Find_screen_moi(990101));
  Alarm_log_init(0);
  EXPECT_EQ(screen_state.refresh_callback, nullptr);
  edit_state.dialog_screen = nullptr;
}

}  // namespace
