// Alarm text building blocks. Expected texts are built from the phrase calls,
// so they hold in any language; with the English phrases they read as given.
#include <string>

#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/vkind_ids.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "alarm_env.h"
#include "alarms/alarm_text.h"
#include "slib/datetime.h"

namespace {

class AlarmText : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    // It must follow the base SetUp and come before any test calls Alarm_phrase or
    // Alarm_list_item, since expected and actual texts both draw on the phrase table.
    Init_moi_names();  // the phrase table and its readers
    alm_lang = 0;
  }
  static uint32_t Secs(int year, int month, int day, int hour, int minute) {
    // The year goes in as two fields: 2024 gives 24 as the year of the century and 20 as the
    // century. The field between them is 1 whatever the date.
    date_time dt{0,
                 static_cast<uint8_t>(minute),
                 static_cast<uint8_t>(hour),
                 static_cast<uint8_t>(day),
                 static_cast<uint8_t>(month),
                 static_cast<uint8_t>(year % 100),
                 1,
                 static_cast<uint8_t>(year / 100)};
    return Secs_of_date(&dt);
  }
  static std::string P(int id) { return Alarm_phrase(id); }
  static std::string Temperature_unit() {
    return Alarm_list_item(LIST_UNITS, Units_selected(VK_F2DEGF));
  }
  char out[ALARM_TEXT_SIZE];
};

TEST_F(AlarmText, PhraseIdsAreThoseOfThePhraseTable) {
  const struct {
    int ours, table;
  } ids[] = {
      {PH_ABOVE, FPH_Alm_Alarm_if_above},
      {PH_BELOW, FPH_Alm_Alarm_if_below},
      {PH_IF_ON, FPH_Alm_Alarm_if_ON},
      {PH_IF_OFF, FPH_Alm_Alarm_if_OFF},
      {PH_TRIPPED, FPH_Alm_Alarm_if_tripped},
      {PH_IF_ERROR, FPH_Alm_Alarm_if_error},
      {PH_BREAKER_FAULT, FPH_Alm_Breaker_fault},
      {PH_DIMMER_FAULT, FPH_Alm_Dimmer_fault},
      {PH_IN, FPH_Alm_in},
      {PH_MINUTE, FPH_Alm_minute},
      {PH_HOUR, FPH_Alm_hour},
      {PH_HOURS, FPH_Alm_hours},
      {PH_TYPE_ERROR, FPH_Alm_type_error},
      {PH_HEAT_1_PROOF, FPH_Alm_Heat_1_proof_fail},
      {PH_CLOGGED_FILTER, FPH_Alm_Clogd_Filter_fail},
      {PH_CYCLES, FPH_Cycles},
      {PH_FOR, FPH_for},
      {PH_SECOND, FPH_second},
      {PH_SECONDS, FPH_seconds},
      {PH_MINUTES, FPH_minutes_2051},
      {PH_PPM, FPH_ppm},
      {PH_V, FPH_Letter_V},
      {PH_AMP, FPH_Units_Amp},
      {PH_KW, FPH_Units_kW},
      {PH_KWH, FPH_Units_kWh},
      {PH_FC, FPH_Units_fc},
      {PH_ERROR, FPH_Error_1210},
      {LIST_UNITS, LIS_UNITS},
      {LIST_ALARM_TYPE, LIS_ALARM_TYPE},
  };
  // The alarm code keeps its own phrase numbers. A renumbered phrase table makes the pair differ
  // here, where otherwise an alarm would quietly show another phrase.
  for (const auto& i : ids) EXPECT_EQ(i.ours, i.table);
  EXPECT_EQ(P(PH_PERCENT), "%");
  EXPECT_EQ(P(PH_ABOVE), "Alarm if above");
}

TEST_F(AlarmText, TimesAndDates) {
  const struct {
    int hour, minute, style;
    // Style 0 is the 12-hour clock, where hour 0 reads 12 AM and hour 12 reads 12 PM. Style 1 is
    // the 24-hour clock with two blanks in place of AM or PM, so both forms are seven characters
    // wide.
    const char* text;
  } times[] = {
      {0, 10, 0, "12:10AM"}, {0, 10, 1, "00:10  "}, {12, 0, 0, "12:00PM"},
      {8, 5, 0, "08:05AM"},  {20, 5, 1, "20:05  "}, {23, 59, 0, "11:59PM"},
  };
  for (const auto& t : times)
    EXPECT_STREQ(Format_alarm_time(out, Secs(2024, 1, 31, t.hour, t.minute), t.style), t.text)
        << t.hour << ":" << t.minute << " style " << t.style;
  // Styles 0 and 1 put the month first, 2 and 3 the day. Day 31 can't be a month, so a swapped
  // order shows.
  const char* dates[] = {"01/31/24", "01/31/24", "31/01/24", "31/01/24"};
  for (int style = 0; style < 4; ++style)
    EXPECT_STREQ(Format_alarm_date(out, Secs(2024, 1, 31, 9, 0), style), dates[style]) << style;
}

TEST_F(AlarmText, TypeNames) {
  EXPECT_STREQ(Alarm_type_name(out, 0, -1, 0), "Low case temp");
  EXPECT_STREQ(Alarm_type_name(out, 72, -1, 0), "Test Alarm");
  EXPECT_EQ(std::string(Alarm_type_name(out, 25, -1, 0)), Alarm_list_item(LIST_ALARM_TYPE, 25));
  EXPECT_STREQ(Alarm_type_name(out, 227, -1, 0), "Voltage PH A High");
  EXPECT_EQ(Alarm_type_name(out, 206, -1, 0), P(PH_TYPE_ERROR));
  EXPECT_STREQ(Alarm_type_name(out, 206, 3, 0), "***");
  // Cool 2 proof fail reads as heat when its air handler's third input is
  // configured so; without an editor entry the name stays.
  EXPECT_STREQ(Alarm_type_name(out, 112, -1, 0), "Cool 2 proof fail");
  // The call below passes neither list row 7 nor air handler 2. The name has to come from the row
  // holding type 112, then its first index 2, then that air handler's configuration value 1.
  Db_putval(112, list_lkup, 7);
  Db_putval(2, list_arg1, 7);
  Db_putval(1, rtc_oi_3_type_config, 2);
  EXPECT_EQ(Alarm_type_name(out, 112, -1, 0), P(PH_HEAT_1_PROOF));
  // Outside the table: the list's phrase 0.
  EXPECT_EQ(std::string(Alarm_type_name(out, 300, -1, 0)), Alarm_list_item(LIST_ALARM_TYPE, 300));
}

TEST_F(AlarmText, PointNamesAndAddresses) {
  EXPECT_STREQ(Alarm_point_address(out, PT_ZMX, 0), "  *");
  EXPECT_STREQ(Alarm_point_address(out, PT_SI, 0), "**-*.*");
  EXPECT_EQ(Alarm_point_name(out, 7, PT_RCO, 0), P(PH_ERROR) + " bpidx:7");
  EXPECT_STREQ(Alarm_point_name(out, 3, PT_RT, 0), " ");
  ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);
  ASSERT_EQ(Db_putval(30201, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);  // module 1, point 2
  ASSERT_EQ(Db_puts("Case 12", anlg_name, IDX_BPINDEX, 1), DB_AOK);
  EXPECT_STREQ(Alarm_point_name(out, 1, PT_SI, 0), "Case 12");
  EXPECT_STREQ(Alarm_point_address(out, PT_SI, 1), "01-2");  // the address form of the database
}

class LimitText : public AlarmText {
 protected:
  // Configuration row r of type t: setpoint, delay count and unit, cycles.
  static void Row(int r, int t, double setpoint, int count, int unit, int cycles = 0) {
    Config_row(r, t, 2, 0, setpoint, count, unit);
    // Config_row counts rows from 0 and the database index from 1, so row 3 has its cycles at
    // index 4.
    Db_putval(cycles, acfg_cycles, r + 1);
  }
};

TEST_F(LimitText, ValueCountAndFixedAlarms) {
  // Analog input 1 measures a temperature.
  ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);
  ASSERT_EQ(Db_putval(301, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);
  Db_putval(1, anlg_value_type, IDX_BPINDEX, 1);
  // Checked first because every expected limit below ends in this unit. If the input had another
  // unit, the texts would differ for a reason unrelated to the limit.
  ASSERT_EQ(Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, 1), Units_selected(VK_F2DEGF));

  Row(0, 73, 40.0, 15, 1);
  const std::string above = P(PH_ABOVE) + " 40.0" + Temperature_unit();
  EXPECT_EQ(Alarm_limit_text(out, 0, 73, 1, 0), above + " " + P(PH_FOR) + " 15 " + P(PH_MINUTES));
  EXPECT_EQ(std::string(out).substr(0, 19), "Alarm if above 40.0");
  // The tail is 15 characters, from the blank before "for" to the end. Together with the 19
  // characters at the front it leaves out just the unit, whose text depends on the units selected.
  EXPECT_EQ(std::string(out).substr(std::string(out).size() - 15), " for 15 minutes");

  Row(1, 73, 40.0, 0, 1);
  EXPECT_EQ(Alarm_limit_text(out, 1, 73, 1, 0), above + " ") << "no delay: one blank";
  Row(2, 74, 10.0, 1, 0);
  // A count of 1 takes the singular word: unit 0 with count 1 gives "1 second", while unit 1 with
  // count 15 above gives "15 minutes".
  EXPECT_EQ(Alarm_limit_text(out, 2, 74, 1, 0),
            P(PH_BELOW) + " 10.0" + Temperature_unit() + " " + P(PH_FOR) + " 1 " + P(PH_SECOND));

  // A count: above its cycles, in its window.
  Row(3, 25, 0, 1, 2, 5);
  // For a count the limit is the cycles, 5, and not the setpoint, which is 0 here. The delay
  // becomes the window: count 1 of unit 2 is "in 1 hour".
  EXPECT_EQ(Alarm_limit_text(out, 3, 25, 0, 0),
            P(PH_ABOVE) + " 5 " + P(PH_CYCLES) + " " + P(PH_IN) + " 1 " + P(PH_HOUR));
  EXPECT_STREQ(out, "Alarm if above 5 Cycles in 1 hour");

  // Fixed alarms by their check kind.
  EXPECT_EQ(Alarm_limit_text(out, 0, 72, 0, 0), P(PH_IF_ON));
  // Row 0 still holds type 73, so the wording follows the type passed in and not the one in the
  // row.
  EXPECT_EQ(Alarm_limit_text(out, 0, 67, 0, 0), P(PH_IF_ERROR));
}

TEST_F(LimitText, BuildersPutTheLanguageBack) {
  // The types take different ways through the builder: two with a phrase of their own, a fixed
  // one, a limit and a count. Each way out has to restore the language.
  for (int t : {191, 203, 72, 73, 25}) {
    alm_lang = 3;
    Alarm_limit_text(out, 0, t, 1, 5);
    EXPECT_EQ(alm_lang, 3) << t;
    Alarm_type_name(out, t, -1, 5);
    EXPECT_EQ(alm_lang, 3) << t;
  }
  // Back to language 0 before the phrases are compared, so that the builder and P read the same
  // language.
  alm_lang = 0;
  EXPECT_EQ(Alarm_limit_text(out, 0, 191, 0, 0), P(PH_BREAKER_FAULT));
  EXPECT_EQ(Alarm_limit_text(out, 0, 203, 0, 0), P(PH_DIMMER_FAULT));
}

}  // namespace
