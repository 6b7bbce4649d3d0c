// Hooks of the alarm configuration: rooftop mirrors of the class-15 list,
// naming and release of output components, alarm rows released with a
// point's alarm count, the acknowledgement and the case setting copies.
#include <algorithm>
#include <string>
#include <vector>

#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrases.h"
#include "runtime_fixture.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

std::vector<int> cleared_rows;

class AlarmCfgHooks : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    hook_link = {};
    cleared_rows.clear();
    hook_link.clear_alarm_log_entry = [](int row) { cleared_rows.push_back(row); };
    Init_moi_names();
    hook_link.phrase_in_lang = Get_phrase_in_lang;
    hook_link.format_phrase_int = [](char* out, size_t size, int id, int lang, int v) {
      Phrase_format(out, size, Get_phrase_in_lang(id, lang), v);
    };
    this_QX_addr = 0;
  }
  void TearDown() override {
    hook_link = {};
    RuntimeTest::TearDown();
  }
  static std::string Text(int32_t pnum, int i) {
    char s[32] = {};
    Db_gets(s, pnum, i);
    return s;
  }
  // Configuration row r (1..500) of type t in the list of rooftop AHU a.
  static void Rooftop_row(int r, int t, int a) {
    Db_putval(15, list_class);
    Db_putval(a, list_dim1);
    Db_putval(t, acfg_lookup, r);
  }
};

TEST_F(AlarmCfgHooks, RooftopListMirrorsLevelSetpointAndDelay) {
  Rooftop_row(4, 90, 3);
  struct level_case {
    int level;
    bool bit;
  };
  for (const level_case& k : {level_case{2, true}, {0, false}, {3, true}, {5, false}}) {
    ASSERT_EQ(Db_putval(k.level, acfg_enable, 4), DB_AOK);
    EXPECT_EQ((Db_getval(rtc_init_alrm_enab_failure, 3) >> 4) & 1, k.bit ? 1 : 0) << k.level;
  }
  Rooftop_row(5, 100, 3);
  ASSERT_EQ(Db_putfval(85.0f, acfg_setpoint, 5), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(rtc_init_alrm_setpoint, 3, 15), 85.0f);
  ASSERT_EQ(Db_putval(7, acfg_time_count, 5), DB_AOK);
  EXPECT_EQ(Db_getval(rtc_init_alrm_time, 3, 15), 7);
  EXPECT_EQ(Db_getval(acfg_trip_timer, 5), 1000000);
  // Outside the rooftop list nothing is mirrored.
  Db_putval(3, list_class);
  ASSERT_EQ(Db_putfval(60.0f, acfg_setpoint, 5), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(rtc_init_alrm_setpoint, 3, 15), 85.0f);
}

TEST_F(AlarmCfgHooks, LevelFiveClearsOnlyThatRowsAlarms) {
  Db_putval(1, alog_status, 7);
  Db_putval(9, alog_config_index, 7);
  Db_putval(1, alog_status, 8);
  Db_putval(10, alog_config_index, 8);
  ASSERT_EQ(Db_putval(5, acfg_enable, 10), DB_AOK);  // configuration row 9
  EXPECT_EQ(cleared_rows, std::vector<int>{6});
}

TEST_F(AlarmCfgHooks, ComponentsAreNamedWhenFirstUsedAndReleasedWhenLast) {
  ASSERT_EQ(Db_putval(1, acfg_action_sel, 12, 1), DB_AOK);  // buzzer in action 1
  EXPECT_EQ(Text(acfg_action_use, 12), "Buzzer");
  EXPECT_EQ(Db_getval(acfg_action_stop, 12), 2);
  Db_putval(3, acfg_action_dly, 12);
  ASSERT_EQ(Db_putval(1, acfg_action_sel, 12, 4), DB_AOK);  // a second action keeps it
  EXPECT_EQ(Db_getval(acfg_action_dly, 12), 3);
  ASSERT_EQ(Db_putval(0, acfg_action_sel, 12, 1), DB_AOK);
  EXPECT_EQ(Text(acfg_action_use, 12), "Buzzer");
  ASSERT_EQ(Db_putval(0, acfg_action_sel, 12, 4), DB_AOK);  // the last one
  EXPECT_EQ(Text(acfg_action_use, 12), "");
  EXPECT_EQ(Db_getval(acfg_action_dly, 12), 0);
  EXPECT_EQ(Db_getval(acfg_action_dur, 12), 0);
  EXPECT_EQ(Db_getval(acfg_action_stop, 12), 0);
  // Numbered components: phone 3 is component 15 (destination 3), network 4
  // component 19; a destination that has a name keeps it.
  ASSERT_EQ(Db_putval(2, acfg_action_sel, 15, 2), DB_AOK);
  EXPECT_EQ(Text(acfg_action_use, 15), "Phone 3");
  EXPECT_EQ(Text(comm_phone_name, 3), "Phone 3");
  Db_puts("Office", comm_phone_name, 7);
  ASSERT_EQ(Db_putval(1, acfg_action_sel, 19, 2), DB_AOK);
  EXPECT_EQ(Text(acfg_action_use, 19), "Network 4");
  EXPECT_EQ(Text(comm_phone_name, 7), "Office");
}

TEST_F(AlarmCfgHooks, LoweringAnAlarmCountReleasesTheRowsAbove) {
  const int p = 7;
  for (int s = 1; s <= 3; ++s) {
    Db_putval(20 + s, almm_digi_alarm_index, p, s);
    Db_putval(2, acfg_enable, 21 + s);
  }
  Db_raw_put(digi_alarm_count, 3, p);
  Db_putval(1, alog_status, 2);
  Db_putval(23, alog_config_index, 2);  // slot 3's row is active in log row 2
  ASSERT_EQ(Db_putval(1, digi_alarm_count, IDX_BPINDEX, p), DB_AOK);
  EXPECT_EQ(Db_getval(almm_digi_alarm_index, p, 3), 0xFFFF);
  EXPECT_EQ(Db_getval(almm_digi_alarm_index, p, 2), 0xFFFF);
  EXPECT_EQ(Db_getval(almm_digi_alarm_index, p, 1), 21);
  EXPECT_EQ(Db_getval(acfg_enable, 24), 255);
  EXPECT_EQ(Db_getval(acfg_enable, 23), 255);
  EXPECT_EQ(Db_getval(acfg_enable, 22), 2);
  EXPECT_EQ(cleared_rows, std::vector<int>{1});
}

TEST_F(AlarmCfgHooks, CaseSettingsAreCopiedToTheCasePoint) {
  Db_raw_put(rfct_case_temp, 9, 2, 3, 4);
  ASSERT_EQ(Db_putval(17, almr_hi_case_temp, 2, 3, 4), DB_AOK);
  EXPECT_EQ(Db_getval(boot_data_7161, 9), 17);
  ASSERT_EQ(Db_putval(18, almr_hi_case_temp, 2, 3, 5), DB_AOK);  // no point: nothing
  EXPECT_EQ(Db_getval(boot_data_7161, 9), 17);
}

TEST_F(AlarmCfgHooks, AcknowledgementsAndTheTestTimer) {
  static std::vector<int> acked;
  acked.clear();
  hook_link.acknowledge_alarm_row = [](int row) { acked.push_back(row); };
  unit_type = QX;
  ASSERT_EQ(Db_putval(0x0205, alog_acknowledge, 3), DB_AOK);
  EXPECT_NE(Db_getval(alog_secs_acked, 3), 0);
  Db_putval(0, alog_secs_acked, 3);
  // Acknowledging again stamps the time, keeps the user and is refused.
  EXPECT_EQ(Db_putval(0xFFFF, alog_acknowledge, 3), DB_VAL);
  EXPECT_NE(Db_getval(alog_secs_acked, 3), 0);
  EXPECT_EQ(Db_getval(alog_acknowledge, 3), 0x0205);
  // A level-7 user (level code 8) is refused before anything happens; the
  // alarms level (6, code 7) is the one meant to acknowledge.
  Db_putval(0, alog_secs_acked, 4);
  EXPECT_EQ(Db_putval(0x0801, alog_acknowledge, 4), DB_VAL);
  EXPECT_EQ(Db_getval(alog_secs_acked, 4), 0);
  EXPECT_EQ(Db_putval(0x0701, alog_acknowledge, 5), DB_AOK);
  EXPECT_EQ(acked, (std::vector<int>{3, 3, 5}));
  Db_putval(30, acfg_test_time_count);
  Db_putval(1, acfg_test_time_unit);
  ASSERT_EQ(Db_putval(2, acfg_test_select_rate), DB_AOK);
  EXPECT_EQ(Db_getval(acfg_test_timer), 1800);
}

TEST_F(AlarmCfgHooks, FewerDestinationsLoseTheirSchedules) {
  struct dial_case {
    int32_t pnum, from, to;
    std::vector<int> cleared;  // destinations whose schedules go to 0
  };
  const dial_case cases[] = {
      {acfg_comm_num_phones, 3, 1, {2, 3}},
      {acfg_comm_num_phones, 1, 2, {}},  // more phones: nothing
      {acfg_comm_num_nets, 4, 2, {6, 7}},
      {acfg_comm_num_nets, 1, 0, {4, 5, 6, 7}},
      {acfg_comm_use_printer, 1, 0, {8}},
      {acfg_comm_use_printer, 0, 1, {}},
  };
  for (const dial_case& k : cases) {
    for (int d = 1; d <= 8; ++d)
      for (int s = 1; s <= 3; ++s) Db_putval(1, comm_phone_sched_type, d, s);
    Db_raw_put(k.pnum, k.from);
    ASSERT_EQ(Db_putval(k.to, k.pnum), DB_AOK);
    for (int d = 1; d <= 8; ++d) {
      const bool gone = std::find(k.cleared.begin(), k.cleared.end(), d) != k.cleared.end();
      for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(Db_getval(comm_phone_sched_type, d, s), gone ? 0 : 1)
            << Db_parm_name(Db_pidx(k.pnum)) << " " << k.from << "->" << k.to << " dest " << d
            << " sched " << s;
    }
  }
}

}  // namespace
