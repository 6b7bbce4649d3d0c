// Values of the alarm log screens and of the alarm levels: the list title and
// lines, the network alarm lists, the transmission log, the dial-out marks,
// the comm-alarm and device-alarm levels and the detail level and action.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/alarm_view.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/mmi_task.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_text.h"
#include "devices/device_slot.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

constexpr int TEST_ALARM = 72;  // a fixed alarm: its level is alms_test_alarm
constexpr int HI_CASE = 38;     // a configured alarm: its setting names a row

// The lambdas put into the links capture nothing, so the answers they give live at namespace
// scope. SetUp resets both, so a test's change does not reach the next one.
int dialling = -1;
bool unit_role = true;

// Fixture that writes log records straight into the database, sets the field's o and bnum, and
// reads back what the screen function for an id returns. The log text comes from the linked alarm
// functions; the dialled destination and the unit role come from the two variables above.
class GetAlarmLog : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    saved_view_ = alarm_view_link;
    saved_task_ = mmi_task_link;
    // The entries are positional and must stay in the member order of alarm_view_links. The ninth
    // answers which destination is being dialled.
    alarm_view_link = {Alarm_log_line_text,
                       Config_alarm_line_text,
                       Alarm_dial_time_text,
                       Alarm_ack_text,
                       Alarm_type_name,
                       Alarm_point_name,
                       Alarm_point_address,
                       Count_action_selections,
                       [] { return dialling; },
                       nullptr,
                       nullptr};
    mmi_task_link.is_role_unit = [] { return unit_role; };
    dialling = -1;
    unit_role = true;
  }
  // Both links are globals that outlive the fixture, so they go back to what they were before
  // SetUp.
  void TearDown() override {
    alarm_view_link = saved_view_;
    mmi_task_link = saved_task_;
  }
  void On_screen(int number) { screen_state.current_screen_moi = Screen_moi(number); }
  // Log position p (from 0) holds an alarm of type t.
  void Log_row(int p, int t, int status, int ack, int32_t cleared) {
    // Database elements count from one, so log position 0 is element 1.
    const int e = p + 1;
    Db_raw_put(alog_lookup, t, e);
    Db_raw_put(alog_config_index, 0xFFFF, e);
    Db_raw_put(alog_status, status, e);
    Db_raw_put(alog_acknowledge, ack, e);
    Db_raw_put(alog_secs_cleared, cleared, e);
    // Each position trips a minute after the one before it: position 2 gets 1700000120. A higher
    // position is therefore the newer alarm.
    Db_raw_put(alog_secs_tripped, 1700000000 + p * 60, e);
  }
  std::string Line(int row, int part) {
    fld.o = static_cast<uint16_t>(row);
    fld.bnum = static_cast<uint16_t>(part);
    return Get(GEF_Get_alarm_log_str);
  }
  // Network record at slot s (0..99): flags, time and its three texts.
  void Net_row(int s, int flags, const std::string& source, const std::string& text) {
    const int e = s + 1;
    // The last index is a place inside the record: flags at 4, time at 8 to 11, source from 12,
    // text from 78. A source longer than 66 characters would run into the text.
    Db_raw_put(alog_network_data, flags, e, 4);
    const uint32_t secs = 1700000000;
    // The time goes in lowest byte first: 1700000000 is 0x6553F100, stored as 00 F1 53 65.
    for (int k = 0; k < 4; k++) Db_raw_put(alog_network_data, (secs >> (8 * k)) & 0xFF, e, 8 + k);
    // No terminator is written, so putting a shorter text over a longer one in the same slot would
    // leave the old tail behind.
    for (size_t k = 0; k < source.size(); k++) Db_raw_put(alog_network_data, source[k], e, 12 + k);
    for (size_t k = 0; k < text.size(); k++) Db_raw_put(alog_network_data, text[k], e, 78 + k);
  }
  // The screen number decides which records are listed, so it is set before each read.
  std::string Net(int screen, int row, int part) {
    On_screen(screen);
    fld.o = static_cast<uint16_t>(row);
    fld.bnum = static_cast<uint16_t>(part);
    return Get(GEF_Get_network_alarm_log);
  }
  alarm_view_links saved_view_{};
  mmi_task_links saved_task_{};
};

TEST_F(GetAlarmLog, TheirIdsRunTheirOwnFunctions) {
  for (int id : {GEF_Get_alarm_title, GEF_Get_alarm_log_str, GEF_Get_alarm_state_str,
                 GEF_Get_alarm_tx_log_str, GEF_Get_network_alarm_log, GEF_Get_alarm_phone_results,
                 GEF_Get_alarm_current_phone, GEF_Get_alarm_acknowledge, GEF_Get_alrm_io_comm_enab,
                 GEF_Get_rivo_alarm_name, GEF_Get_gn_alrm_setup, GEF_Get_alarm_hide,
                 GEF_Get_gn_alrm_action, GEF_Get_alrm_io_comm_action, GEF_Get_alrm_details_action,
                 GEF_Get_alrm_details_setup, GEF_Get_rly_alpha_id})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// list_dim1 picks the list: 255 is cleared, 254 acknowledged, and the ordinary values 0 and 7 both
// give the active title.
TEST_F(GetAlarmLog, TheTitleNamesTheListShown) {
  const struct {
    int list;
    const char* title;
  } cases[] = {{255, "Cleared Alarms"},
               {254, "Acknowledged Alarms"},
               {0, "Active Alarms"},
               {7, "Active Alarms"}};
  for (const auto& c : cases) {
    Db_raw_put(list_dim1, c.list);
    EXPECT_EQ(Get(GEF_Get_alarm_title), c.title) << c.list;
  }
}

// Newest first: position 2 active, 1 cleared, 0 active and acknowledged.
TEST_F(GetAlarmLog, EachListShowsOnlyItsOwnRowsNewestFirst) {
  On_screen(41000);
  Page(1, 8);
  Log_row(0, TEST_ALARM, 1, 257, 0);
  Log_row(1, TEST_ALARM, 0, 0, 1700000500);
  Log_row(2, TEST_ALARM, 1, 0, 0);
  Db_raw_put(alog_count, 3);
  // The cursor stands one past the newest row: with 3, the newest is position 2, which is element
  // 3.
  Db_raw_put(alog_cursor, 3);
  char want[ALARM_TEXT_SIZE];
  const struct {
    int list;
    int log_row;  // the row that line 1 shows
  } cases[] = {{0, 2}, {254, 0}, {255, 1}};
  for (const auto& c : cases) {
    Db_raw_put(list_dim1, c.list);
    Alarm_log_line_text(want, -1, 12, c.log_row, 0);
    EXPECT_EQ(Line(1, 12), want) << c.list;
    // rfind with start 0 can match only at the beginning, which makes this a prefix test; what
    // follows the name is left open.
    EXPECT_EQ(Line(1, 1).rfind("Test Alarm", 0), 0u) << c.list;
    fld.o = 2;  // one row in each list: the row condition hides the second
    EXPECT_FALSE(Vis(VIF_Alarm_count)) << c.list;
  }
}

TEST_F(GetAlarmLog, ALogIndexOutsideTheRingIsNoRow) {
  On_screen(41003);
  Page(1, 8);
  Log_row(0, TEST_ALARM, 1, 0, 0);
  Db_raw_put(alog_count, 1);
  Db_raw_put(alog_cursor, 1);
  // On this screen list_pnum names the log position of the line, counted from 0. Position 0 is the
  // row just written; 100 is refused and gives an empty line.
  Db_raw_put(list_pnum, 0, 1);
  EXPECT_NE(Line(1, 1), "");
  Db_raw_put(list_pnum, 100, 1);
  EXPECT_EQ(Line(1, 1), "");
}

// Slots 2, 1, 0 newest first: active, acknowledged, active.
TEST_F(GetAlarmLog, NetworkListsFilterByTheirScreenNewestFirst) {
  Net_row(2, 1, "Unit 2 rack A", "High suction");
  Net_row(1, 3, "Unit 3 circuit 4", "Case temp");
  Net_row(0, 1, "Unit 4 meter", "Power");
  Db_raw_put(alog_network_count, 3);
  // The index is the slot after the newest record, so 3 makes the lists walk slots 2, 1, 0.
  Db_raw_put(alog_network_index, 3);
  // This screen takes records with flags 1. Slot 1 has flags 3 and is skipped, so row 2 is slot 0
  // and row 3 finds nothing.
  EXPECT_EQ(Net(40402, 1, 1), "Unit 2 rack A");
  EXPECT_EQ(Net(40402, 2, 1), "Unit 4 meter");
  EXPECT_EQ(Net(40402, 3, 1), "");
  // Flags 3 belong to this screen. Part 3 is the record's text with its state word added, here
  // Trip.
  EXPECT_EQ(Net(40403, 1, 3), "Case temp Trip");
  EXPECT_EQ(Net(40404, 1, 1), "");  // flags 3 is not a cleared record
  EXPECT_EQ(Net(41000, 1, 1), "");  // another screen matches nothing
}

TEST_F(GetAlarmLog, AClearedAcknowledgedNetworkRecordIsMarked) {
  // Flags 2 are flags 3 without the lowest bit: acknowledged but no longer active. Such a record
  // ends in OK instead of Trip and carries an asterisk.
  Net_row(0, 2, "Unit 5", "Door open");
  Db_raw_put(alog_network_count, 1);
  Db_raw_put(alog_network_index, 0);  // 0 counts as 100: the newest is slot 99
  // With a count of 1 only slot 99 is looked at, and it is empty; the record in slot 0 is not
  // found until the index is 1.
  EXPECT_EQ(Net(40404, 1, 1), "");
  Db_raw_put(alog_network_index, 1);
  EXPECT_EQ(Net(40404, 1, 3), "Door open* OK");
  const std::string when = Net(40404, 1, 2);
  // The length is asserted first because substr(16) throws on a shorter string. The time part
  // fills the columns before 16 and blanks pad it to 40.
  ASSERT_EQ(when.size(), 40u);
  EXPECT_EQ(when[8], ' ');
  EXPECT_EQ(when.substr(16), std::string(24, ' '));
}

TEST_F(GetAlarmLog, OnlyTheDestinationBeingDialledIsMarked) {
  Log_row(0, TEST_ALARM, 1, 0, 0);
  Db_raw_put(alog_count, 1);
  // The dialled destination counts from 0 and the field's o from 1, so 2 marks o 3. The last case
  // has the same o but no unit role, and stays blank.
  dialling = 2;
  const struct {
    bool unit;
    int o;
    const char* mark;
  } cases[] = {{true, 3, "*"}, {true, 2, " "}, {true, 4, " "}, {false, 3, " "}};
  for (const auto& c : cases) {
    unit_role = c.unit;
    fld.o = static_cast<uint16_t>(c.o);
    EXPECT_EQ(Get(GEF_Get_alarm_current_phone), c.mark) << c.o << " " << c.unit;
  }
  unit_role = true;
  Db_raw_put(alog_count, 0);  // an empty log dials nobody
  fld.o = 3;
  EXPECT_EQ(Get(GEF_Get_alarm_current_phone), " ");
}

TEST_F(GetAlarmLog, TheTransmissionLogShowsTheNewestEntryFirst) {
  Db_raw_put(almi_count, 2);
  Db_raw_put(almi_cursor, 3);  // elements 1 and 2 written, 2 the newest
  Db_raw_put(almi_stat, 5, 1);
  // Status 200 has no text of its own and reads as Error, while 5 reads as Connect OK. The checks
  // search within the line, so its other columns do not matter.
  Db_raw_put(almi_stat, 200, 2);  // outside the status list
  Page(1, 10);
  fld.o = 1;
  const std::string newest = Get(GEF_Get_alarm_tx_log_str);
  fld.o = 2;
  const std::string older = Get(GEF_Get_alarm_tx_log_str);
  EXPECT_NE(newest.find("  Error"), std::string::npos) << newest;
  EXPECT_NE(older.find("  Connect OK"), std::string::npos) << older;
}

// ---- levels and actions ------------------------------------------------------
class GetAlarmLevels : public GetAlarmLog {
 protected:
  // Row 1 of the comm-alarm list: node type t, address a.
  void Comm_row(int t, int a, int b = 0) {
    // A length of one makes o 2 a row beyond the list, which the action test uses.
    screen_state.lists.bdpt_list_len = 1;
    screen_state.lists.bdpt_list[0] = bdpt_row{};
    screen_state.lists.bdpt_list[0].idx1 = static_cast<uint8_t>(a);
    screen_state.lists.bdpt_list[0].idx2 = static_cast<uint8_t>(b);
    screen_state.lists.bdpt_list[0].node_type = static_cast<uint8_t>(t);
    Page(1, 10);
    fld.o = 1;
  }
};

TEST_F(GetAlarmLevels, ADeletedCommAlarmShowsDisabledAndIsNotWritten) {
  On_screen(40501);
  Comm_row(2, 7);
  const struct { int stored, shown; } cases[] = {{5, 0}, {0, 0}, {1, 1}, {4, 4}, {6, 6}};
  for (const auto& c : cases) {
    // Node type 2 at address 7 is kept at (3, 7): the first index is the node type plus one. The
    // last check in the loop proves that showing a stored 5 as 0 leaves the 5 in the database.
    Db_raw_put(alms_io_comm_error, c.stored, 3, 7);
    Call_get_func(GEF_Get_alrm_io_comm_enab);
    EXPECT_EQ(edit_state.fld_val_buf.value, c.shown) << c.stored;
    EXPECT_EQ(Db_getval(alms_io_comm_error, 3, 7), c.stored);
  }
}

TEST_F(GetAlarmLevels, TheCommAlarmActionIsEditableOnlyForLevelsThatRunActions) {
  On_screen(40505);
  // Node type 0 has its own parameters, indexed by the row's two numbers, here 4 and 2.
  Comm_row(0, 4, 2);
  Db_raw_put(alms_rco_comm_fail_action, 9, 4, 2);
  for (int level = 0; level <= 6; level++) {
    Db_raw_put(alms_rco_comm_error, level, 4, 2);
    // The getter clears E for a level that runs no action, so E is set again before each call;
    // otherwise level 1 would spoil the result for level 2.
    fld.E = 1;
    Call_get_func(GEF_Get_alrm_io_comm_action);
    EXPECT_EQ(edit_state.fld_val_buf.value, 9) << level;
    EXPECT_EQ(fld.E, level >= 2 && level <= 4 ? 1 : 0) << level;
  }
  fld.o = 2;  // beyond the list
  // The comma runs the getter before its value is read. The stored level is still 6 here, so 0 can
  // only come from the missing row.
  EXPECT_EQ((Call_get_func(GEF_Get_alrm_io_comm_enab), edit_state.fld_val_buf.value), 0);
}

TEST_F(GetAlarmLevels, ADeviceParameterThatIsNoAlarmShowsNothingToEdit) {
  edit_state.cur_dim[DK_OCTL] = 5;
  Db_raw_put(octl_generic_num_param_list, 2, 1);
  Db_raw_put(octl_generic_param_list, 40, 1);  // no alarm
  Db_raw_put(octl_generic_param_list, 41, 2);  // the device's third alarm
  // Row 2 leads to parameter 41, which is found as alarm 3 of device 5; level and action are then
  // read at (5, 3). Parameter 40 is not in the alarm list and row 3 is past the two parameters, so
  // both give 0.
  Db_raw_put(octl_generic_alarm_list, 41, 5, 3);
  Db_raw_put(almg_generic_rivo, 3, 5, 3);
  Db_raw_put(almg_gn_action, 7, 5, 3);
  Page(1, 10);
  const struct {
    int o;
    int level, action, editable;
    const char* hide;
  } cases[] = {{1, 0, 0, 0, " "}, {2, 3, 7, 1, "X"}, {3, 0, 0, 0, " "}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.o);
    Call_get_func(GEF_Get_gn_alrm_setup);
    EXPECT_EQ(edit_state.fld_val_buf.value, c.level) << c.o;
    fld.E = 1;
    Call_get_func(GEF_Get_gn_alrm_action);
    EXPECT_EQ(edit_state.fld_val_buf.value, c.action) << c.o;
    EXPECT_EQ(fld.E, c.editable) << c.o;
    // The mark is X on the row that has an alarm and a blank on the others.
    EXPECT_EQ(Get(GEF_Get_alarm_hide), c.hide) << c.o;
  }
}

TEST_F(GetAlarmLevels, TheDetailLevelOfAFixedAlarmIsItsSettingOfAConfiguredOneItsRow) {
  Db_raw_put(alms_test_alarm, 3);
  Db_raw_put(alms_test_alarm_action, 6);
  Db_raw_put(alog_lookup, TEST_ALARM, 1);
  Db_raw_put(alog_lookup, HI_CASE, 2);
  Db_raw_put(alog_arg1, 1, 2);
  Db_raw_put(alog_arg2, 2, 2);
  Db_raw_put(alog_arg3, 1, 2);
  // The three log arguments 1, 2, 1 index this parameter. The row number it holds counts from 0,
  // so row 11 is element 12 of acfg_enable and acfg_action.
  Db_raw_put(almr_hi_case_temp, 11, 1, 2, 1);  // configuration row 11
  Db_raw_put(acfg_enable, 4, 12);
  Db_raw_put(acfg_action, 9, 12);
  const struct { int detail, level, action; } cases[] = {{0, 3, 6}, {1, 4, 9}};
  for (const auto& c : cases) {
    // The detail value is a log position from 0: 0 selects the fixed alarm in element 1, 1 the
    // configured one in element 2.
    Db_raw_put(alog_alarm_detail, c.detail);
    EXPECT_EQ((Call_get_func(GEF_Get_alrm_details_setup), edit_state.fld_val_buf.value), c.level);
    EXPECT_EQ((Call_get_func(GEF_Get_alrm_details_action), edit_state.fld_val_buf.value), c.action);
  }
  Db_raw_put(almr_hi_case_temp, 0xFFFF, 1, 2, 1);  // not configured: no row
  Db_raw_put(alog_alarm_detail, 1);
  EXPECT_EQ((Call_get_func(GEF_Get_alrm_details_setup), edit_state.fld_val_buf.value), 0);
}

TEST_F(GetAlarmLevels, RelayLettersCountFromA) {
  // The letter is A plus o minus one, so 10 gives J.
  const struct {
    int o;
    const char* text;
  } cases[] = {{1, "Relay A"}, {3, "Relay C"}, {10, "Relay J"}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.o);
    EXPECT_EQ(Get(GEF_Get_rly_alpha_id), c.text);
  }
}

}  // namespace
