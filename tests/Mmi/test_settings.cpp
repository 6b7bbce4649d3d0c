// System settings, overrides, analog outputs, rack and leak puts and the
// audit viewer: the stores each put makes, what it refuses, and the clock's
// fall-back question with its message to the clock task.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/db_links.h"
#include "Mmi/act/audit_view.h"
#include "Mmi/act/system_settings.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/objects/moi.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "tests/Mmi/mmi_env.h"

// Calls the put functions of the settings screens directly, without going through keys. A test
// first fills the database, then describes the edited field with Field and the typed value with
// Int, Float or Text, and calls the put, which reads both from edit_state. The result is read back
// from the database, the message line, the message box or the two recording vectors. Many case
// tables run in order on the same database, so a later row may rely on what an earlier one stored.
void Set_system_time(int);
void Set_number_of_holidays(int);
void Put_last_cleared_date(int);
void Put_account_code(int);
void Put_units_index(int);
void Put_zone_auto_man(int);
void Put_digital_auto_man(int);
void Put_gas_valve_man_override(int);
void Reset_digital_auto_man(int);
void Put_VO_range_fld(int);
void Put_analog_man(int);
void Put_analog_val(int);
void Save_anlg_AO_predef_parms(int);
void Set_list_mmi_bp_dim(int);
void Put_float_based_on_units_index(int);
void Set_comm_timeout(int);
void Put_pressure_format(int);
void Save_rack_label(int);
void Set_circuit_leak(int);
void Put_leak_setpoint(int);

namespace {

// These live outside the fixture because the lambdas that fill them capture nothing.
std::vector<msg_buf> clock_got;
std::vector<std::pair<std::string, int32_t>> settings_got;

// Holds the one field the puts work on and swaps the outgoing settings link for a recorder.
class Settings : public MmiTest {
 protected:
  v_fld f{};
  void SetUp() override {
    MmiTest::SetUp();
    Db_install_links();  // the clock's rule parameters
    // The link table is global, so it is saved before the recorder replaces put_setting and put
    // back in TearDown.
    saved_mmi_ = mmi_link;
    mmi_link.put_setting = [](const char* key, int32_t v) { settings_got.emplace_back(key, v); };
    settings_got.clear();
    f = v_fld{};
    edit_state.global_v_fld = &f;
  }
  void TearDown() override {
    mmi_link = saved_mmi_;
    // The field is a member of the fixture and goes away with it, so the global pointer is cleared
    // first.
    edit_state.global_v_fld = nullptr;
    // Drops messages still queued, so that the next test does not count them as its own.
    Tasking_reset();
  }
  // Builds the field from zero, so nothing from an earlier case stays in it. bnum may name a
  // second parameter whose value picks the point or the unit class, and o is the position on the
  // screen; all three are cut to sixteen bits.
  void Field(int32_t pnum, int bnum, int o) {
    f = v_fld{};
    f.pnum = static_cast<uint16_t>(pnum);
    f.bnum = static_cast<uint16_t>(bnum);
    f.o = static_cast<uint16_t>(o);
    edit_state.global_v_fld = &f;
  }
  // Clearing the whole record first keeps text or a float of an earlier case from showing through.
  static void Int(int32_t v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
  static void Float(float v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    Set_fld_float(&edit_state.fld_val_buf, v);
  }
  static void Text(const char* t) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_TEXT;
    std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", t);
  }
  // Strips the padding of the message line; a line of blanks alone gives an empty string, which
  // the tests read as no message.
  static std::string Msg() {
    std::string t = edit_state.msg_line.text;
    const size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a, b - a + 1);
  }
  mmi_links saved_mmi_;
};

// The year is split in two: 2009 becomes 9 in the year byte and 20 in the last one. Seconds are
// zero.
uint32_t Secs(int y, int mo, int d, int h, int mi) {
  date_time t{0,
              static_cast<uint8_t>(mi),
              static_cast<uint8_t>(h),
              static_cast<uint8_t>(d),
              static_cast<uint8_t>(mo),
              static_cast<uint8_t>(y % 100),
              0,
              static_cast<uint8_t>(y / 100)};
  return Secs_of_date(&t);
}

TEST_F(Settings, ClockAsksInTheFallBackHourAndSendsTheAnswer) {
  // Fall back at 03:00 on the first Sunday of October: 02:00..02:59 repeats.
  Db_putval(1, syst_dst_enable);
  Db_putval(10, syst_dst_fb_month);
  Db_putval(1, syst_dst_fb_week);
  Db_putval(7, syst_dst_fb_day);
  // The time is hours times 100 plus minutes, so 300 is 03:00. The date used below, 4 October
  // 2009, is that first Sunday.
  Db_putval(300, syst_dst_fb_time);
  this_unit_addr = 4;
  // The message is copied, as the pointer need not stay valid after the call; a call without a
  // message is ignored.
  Set_task_procedure(ROW_RTIM, [](msg_buf* m) {
    if (m) clock_got.push_back(*m);
  });
  struct Case {
    // At 02:30 the answer '1' sends hour 2, '2' sends 102, which is the hour plus 100 to mark the
    // other pass through it, and '3' sends nothing. 14:30 and 01:59 occur once that day and go out
    // without a question.
    int hour, minute;
    int key;  // the answer; 0: no question
    bool asks;
    int sent_hour;  // -1: nothing sent
  } cases[] = {
      {2, 30, '2', true, 102}, {2, 30, '1', true, 2}, {2, 30, '3', true, -1},
      {14, 30, 0, false, 14},  {1, 59, 0, false, 1},
  };
  for (const Case& c : cases) {
    clock_got.clear();
    edit_state.erase_messagebox = 0;
    Int(static_cast<int32_t>(Secs(2009, 10, 4, c.hour, c.minute)));
    Set_system_time(0);
    EXPECT_EQ(screen_state.pending_system_time != 0, c.asks) << c.hour;
    if (c.asks) {
      EXPECT_EQ(Set_system_time_answer('5'), 0);  // other keys keep the box
      EXPECT_NE(screen_state.pending_system_time, 0);
      Set_system_time_answer(c.key);
    }
    // A message may have reached the procedure already or still wait in the queue, so both places
    // are gathered. This has to come before Tasking_reset, which empties the queue.
    for (int i = 0; i < tasking.task_queue_len; i++)
      if (tasking.task_queue[i].row == ROW_RTIM) clock_got.push_back(*tasking.task_queue[i].msg);
    Tasking_reset();
    EXPECT_EQ(screen_state.pending_system_time, 0);
    if (c.sent_hour < 0) {
      EXPECT_TRUE(clock_got.empty()) << c.hour;
      continue;
    }
    ASSERT_EQ(clock_got.size(), 1u) << c.hour;
    const msg_buf& m = clock_got[0];
    EXPECT_EQ(m.fc, FC_SET_TIME);
    // The receiver has the unit address in the high byte: 4 * 256 + 207 = 1231.
    EXPECT_EQ(m.rcvr, 4 * 256 + 207);
    EXPECT_EQ(m.len, 12);
    EXPECT_EQ(m.body[2], c.sent_hour) << c.hour;
    EXPECT_EQ(m.body[1], c.minute);
    EXPECT_EQ(m.body[0], 0);
  }
  // Both are global, so the task procedure and the unit address go back to their idle values.
  Set_task_procedure(ROW_RTIM, nullptr);
  this_unit_addr = 0;
}

TEST_F(Settings, HolidaysAccountCodesAndConversionUnits) {
  Int(3);
  Set_number_of_holidays(0);
  // A count of 3 switches entries 1 to 3 on and 4 to 8 off.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(Db_getval(syst_hol_config, i), i <= 3 ? 1 : 0) << i;
  Int(9);  // not a count of holidays: nothing changes
  Set_number_of_holidays(0);
  EXPECT_EQ(Db_getval(syst_hol_config, 3), 1);

  struct Code {
    // The field's o holds level and slot as two digits: 23 is level 2, slot 3.
    int o, value;
    int level, slot, want;
  } codes[] = {
      {11, 0, 1, 1, 5},  // the first user's first account is never cleared
      {11, 7, 1, 1, 7},
      {12, 0, 1, 2, 0},  // any other may be
      {23, 42, 2, 3, 42},
  };
  // The codes start non-zero so that a refused clear, which leaves 5, differs from an accepted
  // one, which turns 9 into 0.
  Db_raw_put(syst_acct_codes, 5, 1, 1);
  Db_raw_put(syst_acct_codes, 9, 1, 2);
  for (const Code& c : codes) {
    Field(syst_acct_codes, 0, c.o);
    Int(c.value);
    Put_account_code(0);
    EXPECT_EQ(Db_getval(syst_acct_codes, c.level, c.slot), c.want) << c.o << " " << c.value;
  }

  // bar (2) is stored as psi (1) and shown as chosen.
  Field(syst_mmiunits_pres, 0, 0);
  Int(2);
  Put_units_index(0);
  EXPECT_EQ(Db_getval(syst_mmiunits_pres), 1);
  EXPECT_EQ(edit_state.fld_val_buf.value, 2);
}

TEST_F(Settings, ClearedDateIsMonthDayYear) {
  Db_raw_put(syst_current_month, 3);
  Db_raw_put(syst_current_day, 15);
  Db_raw_put(syst_current_year, 2009);
  // The field's bnum names this parameter, and its value 5 is the point whose date is set and
  // whose maintenance minutes go back to 0.
  Db_raw_put(dlim_emergency_switch, 5);
  Db_putval(1234, digi_stat_maint_mins, IDX_BPINDEX, 5);
  Field(digi_maint_last_cleared_date, dlim_emergency_switch, 0);
  Put_last_cleared_date(0);
  // Month * 10000 + day * 100 + two-digit year: 3 * 10000 + 15 * 100 + 9 = 31509.
  EXPECT_EQ(Db_getval(digi_maint_last_cleared_date, IDX_BPINDEX, 5), 31509);
  EXPECT_EQ(Db_getval(digi_stat_maint_mins, IDX_BPINDEX, 5), 0);
  // December does not fit sixteen bits.
  Db_raw_put(syst_current_month, 12);
  Put_last_cleared_date(0);
  // 121509 is above 65535, so the date has to be kept in a wider type.
  EXPECT_EQ(Db_getval(digi_maint_last_cleared_date, IDX_BPINDEX, 5), 121509);
}

TEST_F(Settings, ZoneAutoKeepsWhatTheManualStateLeft) {
  edit_state.cur_dim[DK_LZ] = 2;
  // Choices 1, 2 and 3 store the manual states 2, 3 and 9. Choice 0 takes 2 back to 0 and 3 back
  // to 1, but leaves 9 and 0 as they are.
  struct Case {
    int status, choice, want;
  } cases[] = {{2, 0, 0}, {3, 0, 1}, {9, 0, 9}, {0, 0, 0}, {0, 1, 2}, {0, 3, 9}, {1, 2, 3}};
  for (const Case& c : cases) {
    Db_raw_put(lite_zone_status, c.status, 2);
    Int(c.choice);
    Put_zone_auto_man(0);
    EXPECT_EQ(Db_getval(lite_zone_status, 2), c.want) << c.status << " " << c.choice;
  }
}

TEST_F(Settings, OnOffOverridesOfListedPointsByLine) {
  // Second page of four lines: the first line is line 4, element 5.
  screen_state.page_num = 2;
  screen_state.flds_per_page = 4;
  Db_putval(8, list_count);
  // Element e is stored one place up, at e + 1, and names point 10 + e, so the first line of page
  // two reaches point 15.
  for (int e = 1; e <= 8; ++e) Db_putval(10 + e, list_bpindex, e + 1);
  // Choice 2 forces off and 1 forces on, both with status 2. Choice 0 only lifts the override: the
  // value 1 it expects is the one the case before it stored, so the order matters.
  struct Case {
    int choice, status, value;
  } cases[] = {{2, 2, 0}, {1, 2, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    Field(digi_override_status, 1, 1);
    Int(c.choice);
    Put_digital_auto_man(0);
    EXPECT_EQ(Db_getval(digi_override_status, IDX_BPINDEX, 15), c.status) << c.choice;
    EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 15), c.value) << c.choice;
    // The point on the line before must stay untouched; a page offset wrong by one would hit it.
    EXPECT_EQ(Db_getval(digi_override_status, IDX_BPINDEX, 14), 0);
  }
  // The reset covers all eight listed points, not just the four on the page.
  for (int e = 1; e <= 8; ++e) Db_putval(2, digi_override_status, IDX_BPINDEX, 10 + e);
  Reset_digital_auto_man(0);
  for (int e = 1; e <= 8; ++e) EXPECT_EQ(Db_getval(digi_override_status, IDX_BPINDEX, 10 + e), 0);
}

TEST_F(Settings, GasValveOpeningUpToTheConfiguredMaximum) {
  edit_state.cur_dim[DK_AH] = 1;
  Db_raw_put(hvht_gas_valve, 7, 1);
  // The unit's digital point is 7 and its analog output is point 9; an opening above zero also
  // switches the digital point on.
  Db_raw_put(hvht_gas_valve_max_open, 95, 1);
  Db_raw_put(hvht_gas_valve_vo, 9, 1);
  struct Case {
    int opening;
    bool stored;
    // The refused 96 still expects 1, because the accepted 95 before it left the digital point on.
    int digital;
  } cases[] = {{0, true, 0}, {95, true, 1}, {96, false, 1}};
  for (const Case& c : cases) {
    edit_state.msgbox = msgbox_rec{};
    Field(anlg_override_value, hvht_gas_valve_vo, 3);  // o 3: the page must not shift it
    Int(c.opening);
    // 99 is none of the openings tried, so finding it afterwards proves that nothing was stored.
    Db_putfval(99.0f, anlg_override_value, IDX_BPINDEX, 9);
    Put_gas_valve_man_override(0);
    EXPECT_NEAR(Db_getfval(anlg_override_value, IDX_BPINDEX, 9), c.stored ? c.opening : 99, 0.05)
        << c.opening;
    EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 7), c.digital) << c.opening;
    // A message box appears exactly when the opening is refused; it was cleared at the top of the
    // loop so that an earlier one cannot count.
    EXPECT_EQ(Box_waits_for_answer() || edit_state.draw_messagebox, !c.stored) << c.opening;
  }
}

// A plain point list keeps row r's point one place up from its count: the
// manual mark and the manual value of row 2 act on that row's point alone.
TEST_F(Settings, PointListManualMarkAndValueActOnTheirRow) {
  Db_putval(2, list_bpindex, 1);
  Db_putval(5, list_bpindex, 2);  // row 1
  Db_putval(6, list_bpindex, 3);  // row 2
  screen_state.page_num = 1;
  screen_state.flds_per_page = 10;
  // A raw value other than zero shows that going manual starts the output from 0.
  Db_raw_put(anlg_raw_value, 300, 6);
  Field(anlg_override_status, 1, 2);
  Int(1);
  Put_analog_man(0);
  EXPECT_EQ(Db_getval(anlg_override_status, IDX_BPINDEX, 6), 2);
  EXPECT_EQ(Db_getval(anlg_override_status, IDX_BPINDEX, 5), 0);
  EXPECT_EQ(Db_getval(anlg_raw_value, IDX_BPINDEX, 6), 0);
  // The value goes in through another parameter than the mark, yet row 2 must lead to the same
  // point 6.
  Field(anlg_current_value, 1, 2);
  Float(41.5f);
  Put_analog_val(0);
  EXPECT_NEAR(Db_getfval(anlg_current_value, IDX_BPINDEX, 6), 41.5f, 0.05f);
  EXPECT_NEAR(Db_getfval(anlg_current_value, IDX_BPINDEX, 5), 0.0f, 0.05f);
  Field(anlg_override_status, 1, 2);
  Int(0);
  Put_analog_man(0);
  EXPECT_EQ(Db_getval(anlg_override_status, IDX_BPINDEX, 6), 0);
}

TEST_F(Settings, VariableOutputRangeAndPredefinedValue) {
  Db_putval(1, list_mmi_bp, 1);
  // This list too keeps row 1 at index 2.
  Db_putval(6, list_mmi_bp, 2);  // row 1: variable output 6
  struct Case {
    int type, value;
    // A new type must belong to the same range as the current one: 10 may become 12, but 10 and 64
    // do not replace each other.
    bool stored;
  } cases[] = {{64, 10, false}, {64, 64, true}, {10, 64, false}, {10, 12, true}};
  for (const Case& c : cases) {
    Db_raw_put(anlg_value_type, c.type, 6);
    Field(anlg_value_type, 0, 1);
    Int(c.value);
    Put_VO_range_fld(0);
    EXPECT_EQ(Db_getval(anlg_value_type, IDX_BPINDEX, 6), c.stored ? c.value : c.type)
        << c.type << " -> " << c.value;
  }
  Go(10101);
  Field(list_dim1, 0, 1);
  // Picks the point of row 1 for the puts that follow. Their field has o 0 and names no row, yet
  // they store to point 6.
  Set_list_mmi_bp_dim(0);
  struct Predef {
    // The scale depends on the type: with type 3 an entry of 5 is stored as 50, while with type 2
    // the value reads 0 afterwards.
    int type, value, want;
  } predefs[] = {{3, 5, 50}, {2, 5, 0}};
  for (const Predef& p : predefs) {
    Db_raw_put(anlg_ao_predef_type, p.type, 6);
    Db_raw_put(anlg_ao_predef_value, 0, 6);
    Field(anlg_ao_predef_value, 0, 0);
    Int(p.value);
    Save_anlg_AO_predef_parms(0);
    EXPECT_EQ(Db_getval(anlg_ao_predef_value, IDX_BPINDEX, 6), p.want) << p.type;
  }
}

TEST_F(Settings, ConverterLimitFollowsItsUnitClass) {
  Db_raw_put(syst_mmiunits_temp, 4);  // °C shown
  // Entry 1 of the converter has unit class 3, found through the field's bnum, so the limit is
  // converted like a temperature: 0 °C is stored as 32 °F.
  Db_putval(3, mis_conv_dbunits, 1);
  Field(mis_conv_min_value, mis_conv_dbunits, 1);
  Float(0.0f);
  Put_float_based_on_units_index(0);
  EXPECT_NEAR(Db_getfval(mis_conv_min_value, 1), 32.0f, 0.05f);
}

TEST_F(Settings, CommunicationTimeoutsAndFormats) {
  Field(syst_comm_timeout_std, 0, 3);
  Int(30);
  Set_comm_timeout(0);
  // A timeout of 30 is raised to 60 rather than refused.
  EXPECT_EQ(Db_getval(syst_comm_timeout_std, 3), 60);
  Field(syst_comm_timeout_std, 0, 8);  // lighting panels: the second family too
  Int(200);
  Set_comm_timeout(0);
  EXPECT_EQ(Db_getval(syst_comm_timeout_std, 8), 200);
  // Entry 15 follows entry 8, so one put has to write both.
  EXPECT_EQ(Db_getval(syst_comm_timeout_std, 15), 200);

  Field(syst_mmiunits_pres, 0, 0);
  Int(2);
  Put_pressure_format(0);
  // Unlike Put_units_index, which turns 2 into 1, this put stores the choice as it is and also
  // passes it on as a named setting.
  EXPECT_EQ(Db_getval(syst_mmiunits_pres), 2);
  ASSERT_EQ(settings_got.size(), 1u);
  EXPECT_EQ(settings_got[0].first, "PresFormat");
  EXPECT_EQ(settings_got[0].second, 2);
}

TEST_F(Settings, RackLabelAndLeakMonitors) {
  edit_state.cur_dim[DK_RK] = 1;
  struct Label {
    // Each label meets what the one before it stored, so the refused "#" leaves the "C".
    const char* typed;
    const char* want;
  } labels[] = {{"b", "B"}, {"7", "7"}, {"C", "C"}, {"#", "C"}};  // "#": no rack label
  for (const Label& l : labels) {
    Field(refr_racks_id, 0, 0);
    Text(l.typed);
    Save_rack_label(0);
    char t[8] = "";
    Db_gets(t, refr_racks_id, 1);
    EXPECT_STREQ(t, l.want);
  }
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  Db_raw_put(rfct_leak_monitor, 3, 1, 2);
  Db_raw_put(rfct_leak_zone_monitor, 4, 1, 2);
  Field(rfct_leak_monitor, 0, 0);
  Int(3);  // the same monitor: the zone stays
  Set_circuit_leak(0);
  EXPECT_EQ(Db_getval(rfct_leak_zone_monitor, 1, 2), 4);
  // Another monitor clears the zone and becomes the current leak dimension as well.
  Int(5);
  Set_circuit_leak(0);
  EXPECT_EQ(Db_getval(rfct_leak_monitor, 1, 2), 5);
  EXPECT_EQ(Db_getval(rfct_leak_zone_monitor, 1, 2), 0);
  EXPECT_EQ(edit_state.cur_dim[DK_LEAK], 5);

  // The two pairs run in opposite directions: the shutdown cut-in must lie below its cutout, the
  // horn cut-in above it. Equal values are refused in both, so 99 against 100 passes for the
  // shutdown and 101 against 100 for the horn.
  struct Limit {
    int32_t pnum, partner;
    int value, partner_value;
    const char* refusal;  // null: stored
  } limits[] = {
      {rfct_leak_shutd_cutin, rfct_leak_shutd_cutout, 100, 100, "Invalid: Greater than cutout"},
      {rfct_leak_shutd_cutin, rfct_leak_shutd_cutout, 99, 100, nullptr},
      {rfct_leak_horn_cutin, rfct_leak_horn_cutout, 100, 100, "Invalid: Less than cutout"},
      {rfct_leak_horn_cutin, rfct_leak_horn_cutout, 101, 100, nullptr},
      {rfct_leak_horn_cutout, rfct_leak_horn_cutin, 100, 100, "Invalid: Greater than cutin"},
  };
  for (const Limit& l : limits) {
    // The old value 7 is not among the values tried, so reading it back means the put was refused.
    Db_raw_put(l.pnum, 7, 1, 2);
    Db_raw_put(l.partner, l.partner_value, 1, 2);
    // Cleared for each case, since an accepted value has to leave the line empty.
    edit_state.msg_line = msg_line_rec{};
    Field(l.pnum, 0, 0);
    Int(l.value);
    Put_leak_setpoint(0);
    EXPECT_EQ(Db_getval(l.pnum, 1, 2), l.refusal ? 7 : l.value) << l.pnum << " " << l.value;
    EXPECT_EQ(Msg(), l.refusal ? l.refusal : "") << l.pnum << " " << l.value;
  }
}

TEST_F(Settings, AuditPagingStaysAtBothEnds) {
  Db_raw_put(audt_lang_enabl, 1, 1);
  // Twelve entries give the view something to move through.
  for (int i = 0; i < 12; ++i) Audit_phrase(FPH_User_viewing_system, 0, nullptr);
  struct Case {
    // The first key goes to one end, and the second tries to go past it. 108 leaves the view at 0,
    // 0, where 106 and 107 change nothing; 101 leaves it at 0, 1, where 103 and 102 change
    // nothing.
    int first, then;
    int bnum, top;
  } cases[] = {{108, 106, 0, 0}, {108, 107, 0, 0}, {101, 103, 0, 1}, {101, 102, 0, 1}};
  for (const Case& c : cases) {
    Field(0, 0, c.first);
    Scroll_audit_trail(0);
    Field(0, 0, c.then);
    Scroll_audit_trail(0);
    EXPECT_EQ(Db_getval(audt_view_bnum), c.bnum) << c.first << " " << c.then;
    EXPECT_EQ(Db_getval(audt_view_top), c.top) << c.first << " " << c.then;
  }
  // One entry back from the newest end moves the view into the ring.
  Field(0, 0, 101);
  Scroll_audit_trail(0);
  Field(0, 0, 106);
  Scroll_audit_trail(0);
  EXPECT_NE(Db_getval(audt_view_bnum), 0);
  EXPECT_EQ(Db_getval(audt_view_top), 1);
}

TEST_F(Settings, AuditEntriesFitTheViewOrAreLeftOut) {
  Db_raw_put(audt_lang_enabl, 1, 1);
  Audit_phrase(FPH_User_viewing_system, 0, nullptr);
  const int e = Get_newest_audit_entry();
  ASSERT_NE(e, 0);
  EXPECT_EQ(Format_audit_entry_lines(e, 17), 0);
  const int used = Format_audit_entry_lines(e, 1);
  EXPECT_EQ(used, 3);  // heading, text, rule
  char t[48] = "";
  Db_gets(t, list_view, 2);
  EXPECT_STREQ(t, "User viewing system");
  Db_gets(t, list_view, 3);
  EXPECT_EQ(std::string(t), std::string(40, '_'));
  EXPECT_EQ(Format_audit_entry_lines(e + 1, 1), 0);  // not the start of an entry
}

}  // namespace
