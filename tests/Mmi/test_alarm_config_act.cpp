// The alarm editors' puts: the commits each edit makes and for which
// device, what an action change refuses while its alarm is active, the row
// stores; the action matrix and the zone and monitored-point puts; the
// supervised alarms of a generic device and the device list.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "alarms/alarm_config_list.h"
#include "devices/device_slot.h"
#include "tests/Mmi/mmi_env.h"
#include "tests/Mmi/scr_fn_env.h"

// Calls the put functions of the alarm editors directly and checks what they leave in the
// database, the message line and the message box. A test lays list rows and device points by raw
// puts, then describes the cursor's field and the typed value in edit_state, where the functions
// look for their input. The commit goes through the pointer alarm_list_commit, which the fixture
// replaces with a recorder. Many case tables run on one database without a reset, so a case may
// start from the value the case before it stored, and their order matters.
void Alarm_configure(int);
void Put_alarm_mon_level(int);
void Put_alarm_misc_level(int);
void Put_list_bp_fld_direct(int);
void Put_list_fld(int);
void Set_alarm_evap_cnfg_screen(int);
void Set_HVAC_alarm_class(int);
void Put_alrm_io_comm_action(int);
void Put_alrm_matrix_fld(int);
void Put_action_items_or_uses(int);
void Put_alrm_uses_name(int);
void Put_mon_pt_alrm_inhibit(int);
void Put_alrm_action(int);
void Put_gn_alrm_setup(int);
void Put_gn_alrm_action(int);
void Set_alarm_hide(int);
void check_all_gn_alarms(int);
void Set_device_hide(int);

namespace {

// One recorded call of the commit hook. row counts from 0 as the hook receives it, while list rows
// in the database count from 1. arg3 and cfgidx are no parameters of the hook: they are read from
// the row during the call, because Alarm_configure can change them between two commits.
struct commit_call {
  int row, point, sub;
  int32_t arg3, cfgidx;
};
// This has to live outside the fixture: the hook is a plain function pointer, so the lambda
// assigned to it can capture nothing and cannot reach fixture members.
std::vector<commit_call> commits;
// What the recorder answers to every commit. A test sets it to COMMIT_FAILED to see how a put
// reports a failure, and SetUp puts it back for the next test.
int commit_result = COMMIT_STORED;

class AlarmConfigAct : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    // The real hook is kept before it is replaced, and TearDown restores it, because the pointer
    // is shared by the whole program and outlives the test.
    saved_commit_ = alarm_list_commit;
    alarm_list_commit = [](int32_t*, int row, int point, int sub) {
      // The hook's row is raised by one to index the list, so row 1 here reads list_arg3 and
      // list_cfgidx of row 2.
      commits.push_back(
          {row, point, sub, Db_getval(list_arg3, row + 1), Db_getval(list_cfgidx, row + 1)});
      return commit_result;
    };
    commits.clear();
    commit_result = COMMIT_STORED;
    fld_ = v_fld{};
    edit_state.global_v_fld = &fld_;
  }
  void TearDown() override {
    alarm_list_commit = saved_commit_;
    // The pointer refers to fld_, a member that goes away with the fixture object, so it must not
    // survive the test.
    edit_state.global_v_fld = nullptr;
    edit_state.msgbox = msgbox_rec{};
  }
  // Describes the field under the cursor. The record is rebuilt from zero, so an enter value set
  // by an earlier call cannot satisfy a later check. In the list editors o is the row, counted
  // from 1; in the action matrix bnum gives the row and o the column.
  void Field(int32_t pnum, int o, int bnum = 0) {
    fld_ = v_fld{};
    fld_.pnum = static_cast<uint16_t>(pnum);
    fld_.bnum = static_cast<uint16_t>(bnum);
    fld_.o = static_cast<uint16_t>(o);
    edit_state.global_v_fld = &fld_;
  }
  // Stands for a typed number. The buffer is cleared first, so no text or kind from an earlier
  // entry remains.
  static void Int(int32_t v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
  static void Text(const char* t) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_TEXT;
    std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", t);
  }
  // Gives the message line without the blanks around it. For an empty or all-blank line the first
  // search returns npos, and that case must be answered before substr, which would throw on such a
  // start.
  static std::string Msg() {
    std::string t = edit_state.msg_line.text;
    const size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a, b - a + 1);
  }
  // Sets the two leading indexes of the per-circuit records: Context(1, 2) goes with values laid
  // at (..., 1, 2).
  static void Context(int sg, int ct) {
    edit_state.cur_dim[DK_SG] = sg;
    edit_state.cur_dim[DK_CT] = ct;
  }
  v_fld fld_;
  int (*saved_commit_)(int32_t*, int, int, int) = nullptr;
};

TEST_F(AlarmConfigAct, OneEditCommitsOncePerDevice) {
  Context(1, 2);
  // The circuit holds three controllers with addresses 11, 12 and 13. One edit of row 2 must
  // therefore give three commits, all with row 1, with the address as the point and k as the sub.
  Db_raw_put(rfzmx_num_of_mirexas_in_circ, 3, 1, 2);
  for (int k = 1; k <= 3; ++k) Db_raw_put(rfzmx_addr, 10 + k, 1, 2, k);
  Go(11050);
  // The screen builds its list on entry; the rows stand in for it here.
  Db_raw_put(list_count, 3);
  Field(list_time_count, 2);
  Int(30);
  Alarm_configure(0);
  ASSERT_EQ(commits.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(commits[k - 1].row, 1);
    EXPECT_EQ(commits[k - 1].point, 10 + k);
    EXPECT_EQ(commits[k - 1].sub, k);
  }
  EXPECT_EQ(Db_getval(list_time_count, 2), 30);
  // No controller in the circuit: nothing at all.
  commits.clear();
  // With a count of 0 the put leaves out the store as well as the commit, so the typed 40 is lost
  // and the 30 from the first edit remains.
  Db_raw_put(rfzmx_num_of_mirexas_in_circ, 0, 1, 2);
  Int(40);
  Alarm_configure(0);
  EXPECT_TRUE(commits.empty());
  EXPECT_EQ(Db_getval(list_time_count, 2), 30);
}

TEST_F(AlarmConfigAct, TheRowStandsForEachCaseSensorInTurn) {
  Context(1, 2);
  Go(11051);  // its list is built on arrival; the row is laid here
  Db_raw_put(list_count, 1);
  Db_raw_put(list_lkup, 38, 1);
  // The 9 matches neither sensor number, so the last check can tell a restored row from one left
  // at the last sensor.
  Db_raw_put(list_arg3, 9, 1);
  Db_raw_put(rfct_num_of_sensors_per_circ, 2, 1, 2);
  // Each sensor gets its own point and configuration index: sensor 2 has 22 and 102. While sensor
  // 2 is committed, the row must show arg3 2 and cfgidx 102.
  for (int k = 1; k <= 2; ++k) {
    Db_raw_put(rfct_case_temp, 20 + k, 1, 2, k);
    Db_raw_put(almr_hi_case_temp, 100 + k, 1, 2, k);
  }
  Field(list_time_count, 1);
  Int(15);
  Alarm_configure(0);
  ASSERT_EQ(commits.size(), 2u);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(commits[k - 1].arg3, k);
    EXPECT_EQ(commits[k - 1].cfgidx, 100 + k);
    EXPECT_EQ(commits[k - 1].point, 20 + k);
  }
  // During the commits arg3 runs through 1 and 2; afterwards the row must hold its own value
  // again, or the next edit would start from a row tied to the last sensor.
  EXPECT_EQ(Db_getval(list_arg3, 1), 9);
}

TEST_F(AlarmConfigAct, ActionsOfActiveAlarmsAreRefused) {
  Go(41100);
  screen_state.page_num = 1;
  screen_state.flds_per_page = 4;
  Db_raw_put(list_count, 1);
  Db_raw_put(list_lkup, 38, 1);
  Db_raw_put(list_arg1, 1, 1);
  Db_raw_put(list_action, 2, 1);
  Db_raw_put(list_bpindex, 7, 1);
  // This log entry carries the same lookup, 38, and first argument, 1, as the list row. That match
  // links the two, and the entry's status then decides whether the row's alarm is active.
  Db_raw_put(alog_lookup, 38, 1);
  Db_raw_put(alog_arg1, 1, 1);
  Db_raw_put(alog_status, 1, 1);
  Db_raw_put(alog_count, 1);
  Db_raw_put(alog_cursor, 1);
  Field(list_action, 1);
  // stored follows from the case before: the third case writes 3, so the refused 12 in the fourth
  // leaves 3, not the 2 laid at the start.
  struct Case {
    int value, extra;
    bool active, box;
    int stored;
    size_t commits;
  } cases[] = {
      {2, 0, false, false, 2, 0},    // unchanged: nothing at all
      {3, 0, true, true, 2, 0},      // active: the box, nothing stored
      {3, 0, false, false, 3, 1},    // stored and committed
      {12, 0, false, false, 3, 1},   // invalid: not stored, still committed
      {12, 1, false, false, 12, 1},  // allowed with extra actions
  };
  for (const Case& c : cases) {
    commits.clear();
    edit_state.msgbox = msgbox_rec{};
    Db_raw_put(alog_status, c.active ? 1 : 0, 1);
    Db_raw_put(acfg_use_s5_extra_action, c.extra);
    Int(c.value);
    Alarm_configure(0);
    EXPECT_EQ(Box_waits_for_answer(), c.box) << c.value;
    EXPECT_EQ(Db_getval(list_action, 1), c.stored) << c.value;
    EXPECT_EQ(commits.size(), c.commits) << c.value;
    if (c.commits) {
      // The point comes from list_bpindex of the row. It is read only when a commit is expected,
      // as the vector is empty otherwise.
      EXPECT_EQ(commits[0].point, 7);
    }
  }
  // The action is written before the commit is tried, and a failed commit does not undo it: the
  // row goes from 12 to 4 and the operator gets the message.
  commit_result = COMMIT_FAILED;
  Int(4);
  Alarm_configure(0);
  EXPECT_EQ(Msg(), "Operation Failed");
  EXPECT_EQ(Db_getval(list_action, 1), 4);  // the value stays stored
}

TEST_F(AlarmConfigAct, MonitorLevelsPickTheTypeOfTheEdge) {
  Db_raw_put(list_count, 1);
  // The types work in pairs, 174 with 175 and 172 with 173. A 1 picks the higher type and level
  // 10, a 0 the lower type and level 9, so type and level change together and are committed once.
  struct Case {
    int type, value, want_type, want_level;
    size_t want_commits;
  } cases[] = {{174, 1, 175, 10, 1},
               {172, 1, 173, 10, 1},
               {175, 0, 174, 9, 1},
               {173, 0, 172, 9, 1},
               // A case temperature row keeps its type and compare kind.
               {38, 1, 38, 4, 0},
               {39, 0, 39, 4, 0}};
  Field(list_level, 1);
  for (const Case& c : cases) {
    commits.clear();
    // Level 4 is neither 9 nor 10, so a row the put leaves alone is told apart from one it
    // rewrites.
    Db_raw_put(list_level, 4, 1);
    Db_raw_put(list_lkup, c.type, 1);
    Int(c.value);
    Put_alarm_mon_level(0);
    EXPECT_EQ(Db_getval(list_lkup, 1), c.want_type) << c.type;
    EXPECT_EQ(Db_getval(list_level, 1), c.want_level) << c.type;
    EXPECT_EQ(commits.size(), c.want_commits) << c.type;
  }
}

TEST_F(AlarmConfigAct, MiscLevelsByNodeType) {
  Db_raw_put(list_count, 1);
  Field(list_level, 1);
  // The row's node type chooses the new alarm type together with the level; no old type is laid
  // here. In each of these cases the type is the level plus 73, such as 83 with 10 and 75 with 2.
  struct Case {
    int node_type, value, want_type, want_level;
  } cases[] = {{0, 1, 83, 10}, {1, 1, 80, 7}, {2, 1, 74, 1}, {3, 0, 75, 2}, {4, 1, 78, 5}};
  for (const Case& c : cases) {
    Db_raw_put(list_nodetype, c.node_type, 1);
    Int(c.value);
    Put_alarm_misc_level(0);
    EXPECT_EQ(Db_getval(list_lkup, 1), c.want_type) << c.node_type;
    EXPECT_EQ(Db_getval(list_level, 1), c.want_level) << c.node_type;
  }
}

TEST_F(AlarmConfigAct, DeleteOnTheIoEditorStoresDisabled) {
  Go(41113);
  screen_state.page_num = 1;
  screen_state.flds_per_page = 5;
  Db_raw_put(list_count, 1);
  // Row 1 stands for point 4. The put uses this index to write almm_anlg_sensor_fail at 4
  // directly, not at the row number.
  Db_raw_put(list_bpindex, 4, 1);
  Db_raw_put(almm_anlg_sensor_fail, 3, 4);
  Field(almm_anlg_sensor_fail, 1);
  // The 5 does not reach the database as 5: it is stored as 0, replacing the 3 laid above.
  Int(5);
  Put_list_bp_fld_direct(0);
  EXPECT_EQ(Db_getval(almm_anlg_sensor_fail, 4), 0);
  // A row beyond the list stores nothing.
  Field(almm_anlg_sensor_fail, 2);
  Int(2);
  Put_list_bp_fld_direct(0);
  EXPECT_EQ(Db_getval(almm_anlg_sensor_fail, 4), 0);
}

TEST_F(AlarmConfigAct, PickingTheEvaporatorEditor) {
  Go(41103);
  screen_state.page_num = 1;
  screen_state.flds_per_page = 16;
  // Two rows of different type, with the cursor on the second. Type 2 leads to screen 41104 and
  // type 0 to 41105, so the row's type, not its position, selects the editor.
  Db_raw_put(list_count, 2);
  Db_raw_put(list_type, 0, 1);
  Db_raw_put(list_bpindex, 33, 1);
  Db_raw_put(list_type, 2, 2);
  Db_raw_put(list_bpindex, 44, 2);
  Field(0, 2);
  Set_alarm_evap_cnfg_screen(0);
  EXPECT_EQ(fld_.enter, Find_screen_moi(41104));
  EXPECT_EQ(Db_getval(list_nodetype, 1), 4);
  // The picked row is moved to row 1 and the list cut to that one row, so the editor opened next
  // works on the chosen device alone: 44 replaces 33.
  EXPECT_EQ(Db_getval(list_count), 1);
  EXPECT_EQ(Db_getval(list_type, 1), 2);
  EXPECT_EQ(Db_getval(list_bpindex, 1), 44);
  // The first pick overwrote row 1 and shortened the list, so both are laid again before the other
  // type is tried.
  Db_raw_put(list_count, 2);
  Db_raw_put(list_type, 0, 1);
  Db_raw_put(list_bpindex, 33, 1);
  Field(0, 1);
  Set_alarm_evap_cnfg_screen(0);
  EXPECT_EQ(fld_.enter, Find_screen_moi(41105));
  EXPECT_EQ(Db_getval(list_class), 9);
  EXPECT_EQ(Db_getval(list_bpindex, 1), 33);
}

// Each air handler's row of the HVAC alarm menu picks the class of its alarms
// and the editor that shows them; a Carrier unit's alarms are a list like the
// others (the menu itself configures nothing).
TEST_F(AlarmConfigAct, PickingTheHvacAlarmEditor) {
  Go(41102);
  screen_state.page_num = 1;
  screen_state.flds_per_page = 16;
  // Methods 4 and 5 have an editor of their own, 41115, with class 21. The others share 41100 and
  // differ only in the class: 15 for method 2, 25 for method 6, and 11 for 0, 1 and 3.
  const struct {
    int method, klass;
    int32_t editor;
  } cases[] = {{0, 11, 41100}, {1, 11, 41100}, {2, 15, 41100}, {3, 11, 41100},
               {4, 21, 41115}, {5, 21, 41115}, {6, 25, 41100}};
  for (const auto& c : cases) {
    Db_raw_put(hvac_cntl_mthd, c.method, 2);
    // Cleared before each case, because neighbouring cases expect the same class and a leftover 11
    // would hide a call that sets nothing.
    Db_raw_put(list_class, 0);
    Field(0, 2);
    Set_HVAC_alarm_class(0);
    EXPECT_EQ(Db_getval(list_class), c.klass) << c.method;
    EXPECT_EQ(fld_.enter, Find_screen_moi(c.editor)) << c.method;
  }
}

// ---- the action matrix, zones and monitored points ------------------------------

TEST_F(AlarmConfigAct, MatrixCellsToggleAndUseNames) {
  // The cell's bnum becomes the first database index and o the second, so bnum 5 with o 3 is
  // stored at (5, 3).
  Field(acfg_action_sel, 3, 5);
  Int(2);
  Put_alrm_matrix_fld(0);
  EXPECT_EQ(Db_getval(acfg_action_sel, 5, 3), 2);
  Field(acfg_action_show_what, 0);
  // The typed value equals the stored one each time, and the put still switches to the other: 0
  // becomes 1 and 1 becomes 0.
  for (int from : {0, 1, 0}) {
    Db_raw_put(acfg_action_show_what, from);
    Int(from);
    Put_action_items_or_uses(0);
    EXPECT_EQ(Db_getval(acfg_action_show_what), from == 1 ? 0 : 1);
  }
  // The name of use 15 is kept in the phone table, as phone 3, while use 21 below keeps its name
  // in acfg_action_use itself. The put has to pick the table by the use number.
  Field(acfg_action_use, 15);
  Text("Office phone");
  Put_alrm_uses_name(0);
  char t[32] = "";
  Db_gets(t, comm_phone_name, 3);
  EXPECT_STREQ(t, "Office phone");
  Field(acfg_action_use, 21);
  Text("Printer");
  Put_alrm_uses_name(0);
  Db_gets(t, acfg_action_use, 21);
  EXPECT_STREQ(t, "Printer");
}

TEST_F(AlarmConfigAct, MonitoredPointInhibit) {
  Context(1, 1);
  // With bnum 0 the put works from the stored value: 3 goes to 4, while 2 and 4 go to 0. A bnum
  // other than 0 is stored as it is, here 3 over 0.
  struct Case {
    int bnum, before, want;
  } cases[] = {{0, 3, 4}, {0, 2, 0}, {0, 4, 0}, {3, 0, 3}};
  for (const Case& c : cases) {
    Db_raw_put(rfct_mon_pt_alrm_inhibit, c.before, 1, 1);
    Field(rfct_mon_pt_alrm_inhibit, 0, c.bnum);
    Put_mon_pt_alrm_inhibit(0);
    EXPECT_EQ(Db_getval(rfct_mon_pt_alrm_inhibit, 1, 1), c.want) << c.bnum << " " << c.before;
  }
}

TEST_F(AlarmConfigAct, ZoneActions) {
  // The zone comes from the context and not from the field, whose o is 0, so the reads and writes
  // below use index 2.
  edit_state.cur_dim[DK_LZ] = 2;
  Field(alml_zone_action, 0);
  // The action is laid once, before the loop. The 12 accepted in the second case is therefore what
  // the refused 5 leaves in the third. Only status 1 blocks a change; with status 2 the same 5 is
  // stored.
  struct Case {
    int value, extra, stat;
    bool box;
    int want;
  } cases[] = {
      {12, 0, 0, false, 3},  // extra actions not allowed: the old one stays
      {12, 1, 0, false, 12},
      {5, 0, 1, true, 12},  // the alarm is active: the box
      {5, 0, 2, false, 5},
  };
  Db_raw_put(alml_zone_action, 3, 2);
  for (const Case& c : cases) {
    edit_state.msgbox = msgbox_rec{};
    Db_raw_put(acfg_use_s5_extra_action, c.extra);
    Db_raw_put(alml_zone_stat, c.stat, 2);
    Int(c.value);
    Put_alrm_action(0);
    EXPECT_EQ(Box_waits_for_answer(), c.box) << c.value;
    EXPECT_EQ(Db_getval(alml_zone_action, 2), c.want) << c.value;
  }
  Db_raw_put(alml_zone_stat, 1, 2);
  Int(6);
  Put_alrm_action(0);
  ASSERT_TRUE(Box_waits_for_answer());
  // The box stays up on a key it does not take: '3' returns 0 and requests no erase, while '1'
  // asks for the box to be removed.
  EXPECT_EQ(Alarm_active_answer('3'), 0);
  EXPECT_EQ(edit_state.erase_messagebox, 0);
  Alarm_active_answer('1');
  EXPECT_EQ(edit_state.erase_messagebox, 1);
}

// ---- generic device alarms -----------------------------------------------------

class GnAlarmSetup : public AlarmConfigAct {
 protected:
  void SetUp() override {
    AlarmConfigAct::SetUp();
    edit_state.cur_dim[DK_OCTL] = 3;
    // Ties node 3 to generic file 1. Database indexes start at 1 and the C++ array at 0, so the
    // matching description is device_slots[0].
    Db_raw_put(octl_generic_file_idx, 1, 3);
    // device_slots is not part of the fixture, so a count changed by a test would stay for later
    // ones unless TearDown put it back.
    saved_count_ = device_slots[0].alarm_count;
    screen_state.page_num = 1;
    screen_state.flds_per_page = 16;
  }
  void TearDown() override {
    device_slots[0].alarm_count = saved_count_;
    AlarmConfigAct::TearDown();
  }
  // Row r lists the description's alarm a.
  static void Row_lists(int r, int a) {
    Db_raw_put(octl_generic_param_list, a, r);
    // The row count only grows, so rows can be laid in any order and laying row 1 after row 2 does
    // not drop row 2.
    if (Db_getval(octl_generic_num_param_list, 1) < r)
      Db_raw_put(octl_generic_num_param_list, r, 1);
  }
  uint16_t saved_count_ = 0;
};

TEST_F(GnAlarmSetup, EnablingSetsAnActionDisablingClearsIt) {
  Row_lists(1, 7);
  // Row 1, alarm 7 and position 4 are three different numbers on purpose of the lookup: the put
  // must go from the row to the alarm, find its position, and write at (3, 4).
  Db_raw_put(octl_generic_alarm_list, 7, 3, 4);  // supervised at position 4
  Field(almg_generic_rivo, 1);
  // Enabling with 2 or 4 gives a missing action the value 1 but keeps one already chosen, such as
  // 3. Values 0 and 1 clear the action, and 5 is stored as 0 and clears it too.
  struct Case {
    int value, action_before, want_enable, want_action;
  } cases[] = {{2, 0, 2, 1}, {2, 3, 2, 3}, {0, 3, 0, 0}, {5, 2, 0, 0}, {4, 0, 4, 1}, {1, 2, 1, 0}};
  for (const Case& c : cases) {
    Db_raw_put(almg_gn_action, c.action_before, 3, 4);
    Int(c.value);
    Put_gn_alrm_setup(0);
    EXPECT_EQ(Db_getval(almg_generic_rivo, 3, 4), c.want_enable) << c.value;
    EXPECT_EQ(Db_getval(almg_gn_action, 3, 4), c.want_action) << c.value;
  }
}

TEST_F(GnAlarmSetup, ActionsOutsideTheirRangeAreRefused) {
  Row_lists(1, 7);
  Db_raw_put(octl_generic_alarm_list, 7, 3, 4);
  Field(almg_gn_action, 1);
  // Extra actions let 12 in but not 16, and an alarm with status 1 refuses even the ordinary 3.
  // Each refusal leaves the 12 stored by the second case, until the last case stores 3.
  struct Case {
    int value, extra, stat, want;
  } cases[] = {{12, 0, 0, 1}, {12, 1, 0, 12}, {16, 1, 0, 12}, {3, 0, 1, 12}, {3, 0, 0, 3}};
  Db_raw_put(almg_gn_action, 1, 3, 4);
  for (const Case& c : cases) {
    Db_raw_put(acfg_use_s5_extra_action, c.extra);
    Db_raw_put(almg_generic_rivo_stat, c.stat, 3, 4);
    Int(c.value);
    Put_gn_alrm_action(0);
    EXPECT_EQ(Db_getval(almg_gn_action, 3, 4), c.want) << c.value;
  }
}

TEST_F(GnAlarmSetup, TheHundredAndFiftyFirstAlarmIsRefused) {
  // Fills all 150 positions with alarms 201 to 350. Alarm 7 is not among them, so supervising it
  // would need a position that does not exist.
  for (int i = 1; i <= 150; ++i) Db_raw_put(octl_generic_alarm_list, 200 + i, 3, i);
  Row_lists(1, 7);
  Field(0, 1);
  Set_alarm_hide(0);
  EXPECT_NE(std::string(edit_state.msgbox.text).find("maximum amount of alarms"),
            std::string::npos);
  for (int i = 1; i <= 150; ++i) ASSERT_EQ(Db_getval(octl_generic_alarm_list, 3, i), 200 + i);
  // A supervised one is taken off, and the freed place takes the next.
  edit_state.msgbox = msgbox_rec{};
  // Alarm 205 sits at position 5, so the same call that adds an unlisted alarm takes this one off,
  // clearing its enable as well. Alarm 7 then goes into the gap at 5, not to the end.
  Row_lists(2, 205);
  Db_raw_put(almg_generic_rivo, 2, 3, 5);
  Field(0, 2);
  Set_alarm_hide(0);
  EXPECT_EQ(Db_getval(octl_generic_alarm_list, 3, 5), 0);
  EXPECT_EQ(Db_getval(almg_generic_rivo, 3, 5), 0);
  Field(0, 1);
  Set_alarm_hide(0);
  EXPECT_EQ(Db_getval(octl_generic_alarm_list, 3, 5), 7);
  EXPECT_EQ(edit_state.msgbox.text[0], '\0');
}

TEST_F(GnAlarmSetup, CheckAllSupervisesTheFirstHundredAndFifty) {
  // Ten more alarms than there are positions. Both ends of the range are checked: alarm i lands at
  // position i, enabled with 2 and given action 1.
  device_slots[0].alarm_count = 160;
  check_all_gn_alarms(0);
  for (int i : {1, 150}) {
    EXPECT_EQ(Db_getval(octl_generic_alarm_list, 3, i), i);
    EXPECT_EQ(Db_getval(almg_generic_rivo, 3, i), 2);
    EXPECT_EQ(Db_getval(almg_gn_action, 3, i), 1);
  }
}

TEST_F(GnAlarmSetup, AModelInUseStaysShown) {
  Db_raw_put(octl_generic_devlist_num, 2);
  Db_puts("MODEL_A", octl_generic_devlist_id, 1);
  Db_puts("MODEL_B", octl_generic_devlist_id, 2);
  // A model counts as in use when a node's file slot holds its id, so the comparison is between
  // the two id texts. MODEL_B is in the list but in no slot laid here, and can be hidden.
  Db_puts("MODEL_A", octl_generic_device_id, 1);  // slot 1, used by node 3
  Db_raw_put(octl_generic_devlist_show, 1, 1);
  Db_raw_put(octl_generic_devlist_show, 1, 2);
  Field(0, 1);
  Set_device_hide(0);
  EXPECT_EQ(Db_getval(octl_generic_devlist_show, 1), 1);
  Field(0, 2);
  Set_device_hide(0);
  EXPECT_EQ(Db_getval(octl_generic_devlist_show, 2), 0);
}

TEST_F(AlarmConfigAct, NoIdIsLeftOnTheStandIn) {
  // The ids are written out by hand, so a new put function is covered only once its id is added to
  // this list.
  for (int id : {PUF_Put_alrm_matrix_fld,
                 PUF_Put_action_items_or_uses,
                 PUF_Put_alrm_uses_name,
                 PUF_Put_mon_pt_alrm_inhibit,
                 PUF_Put_alrm_action,
                 PUF_Alarm_configure,
                 PUF_Put_alarm_misc_level,
                 PUF_Put_alarm_mon_level,
                 PUF_Set_alarm_evap_cnfg_screen,
                 PUF_Set_alarm_bitz_cnfg_screen,
                 PUF_Put_rfct_alarm_override_bpidx,
                 PUF_Set_refrig_alarm_screen,
                 PUF_Set_HVAC_alarm_class,
                 PUF_Put_list_fld,
                 PUF_Put_list_bp_fld,
                 PUF_Put_list_bp_fld_direct,
                 PUF_Put_list_bp_fld_and_refresh,
                 PUF_Put_list_bp_fld_direct_and_refresh,
                 PUF_Put_list_fld_via_args,
                 PUF_Put_alrm_io_comm_enab,
                 PUF_Put_alrm_io_comm_action,
                 PUF_Put_test_alrm_enab,
                 PUF_Put_test_alrm_action,
                 PUF_Put_no_float_alrm_action,
                 PUF_Put_gn_alrm_setup,
                 PUF_Put_gn_alrm_action,
                 PUF_Set_alarm_hide,
                 PUF_check_all_gn_alarms,
                 PUF_uncheck_all_gn_alarms,
                 PUF_Set_all_gn_alarms_Q,
                 PUF_Clear_all_gn_alarms_Q,
                 PUF_Set_device_hide,
                 PUF_check_all,
                 PUF_un_check_all})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// On both generic alarm setups the cursor on any stop of a row (supervised,
// level, action) shows the whole alarm name of that row's alarm, beyond the
// 24 columns its own field shows; an alarm the row does not list shows none.
TEST_F(GnAlarmSetup, TheCursorOnARowShowsTheAlarmsWholeName) {
  // At 38 characters the name is longer than the 24 columns of the field, so a message cut to the
  // field's width would fail the comparison.
  const char* const name = "Suction pressure transducer failed (B)";
  char saved[DEV_ALARM_TEXT + 1];
  std::memcpy(saved, device_slots[0].alarm_text[6], sizeof saved);
  // Alarm 7 is entry 6 of the array, which counts from 0. Only row 2 lists it, so stops on row 1
  // must give an empty message.
  std::snprintf(device_slots[0].alarm_text[6], DEV_ALARM_TEXT + 1, "%s", name);
  Row_lists(2, 7);
  for (int32_t screen : {11077, 41008}) {
    SCOPED_TRACE(screen);
    edit_state.current_screen = Get_screen_rec(Screen_moi(screen));
    ASSERT_NE(edit_state.current_screen, nullptr);
    static v_fld flds[250];
    Unpack_v_flds(flds, edit_state.current_screen);
    int stops = 0;
    for (int i = 0; i < edit_state.current_screen->v_count; i++) {
      const v_fld& f = flds[i];
      if (!f.N || f.o < 1 || f.o > 2 || f.row < 4) continue;
      // Emptied before every arrival, or the name shown for one stop could pass for the result of
      // the next.
      edit_state.msg_line = msg_line_rec{};
      edit_state.global_v_fld = &flds[i];
      Call_arrival_func(f.arf);
      EXPECT_EQ(Msg(), f.o == 2 ? name : "") << "row " << int(f.row) << " col " << int(f.col);
      stops++;
    }
    // Makes sure the filter above let fields through; without it a screen with no matching stops
    // would pass unchecked.
    EXPECT_GE(stops, 4);
  }
  edit_state.current_screen = nullptr;
  // The text belongs to the shared device table, so the bytes saved at the start go back for later
  // tests.
  std::memcpy(device_slots[0].alarm_text[6], saved, sizeof saved);
}

// The cursor on a cell of the action matrix makes its output (row) and
// action (column) the context.
TEST_F(AlarmConfigAct, AMatrixCellIsTheContext) {
  edit_state.current_screen = Get_screen_rec(Screen_moi(40301));
  ASSERT_NE(edit_state.current_screen, nullptr);
  static v_fld flds[250];
  Unpack_v_flds(flds, edit_state.current_screen);
  int cells = 0;
  for (int i = 0; i < edit_state.current_screen->v_count; i++) {
    const v_fld& f = flds[i];
    if (f.pnum != acfg_action_sel) continue;
    // Both context values are cleared first, so the numbers checked below must come from this
    // cell's arrival function and not from the previous cell.
    edit_state.cur_dim[DK_AACMP] = 0;
    edit_state.cur_dim[DK_AACT] = 0;
    edit_state.global_v_fld = &flds[i];
    Call_arrival_func(f.arf);
    EXPECT_EQ(edit_state.cur_dim[DK_AACMP], f.bnum) << i;
    EXPECT_EQ(edit_state.cur_dim[DK_AACT], f.o) << i;
    cells++;
  }
  // The exact count, 168, proves that every cell of the matrix was visited and that the loop did
  // not pass by finding none.
  EXPECT_EQ(cells, 21 * 8);
  edit_state.current_screen = nullptr;
}

}  // namespace
