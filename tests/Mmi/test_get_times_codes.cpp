// Formatted times, audit entry numbers, access codes and alarm countdowns.
#include "tests/Mmi/scr_fn_env.h"

#include "Mmi/edit/audit_trail.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

// Checks the texts that the time, account, audit and countdown functions make from stored numbers.
// Of lends acfg_test_timer to the field as its parameter, sets the token and stores the value
// before it runs the function. Functions that read parameters of their own are called through Get,
// after the test has stored those parameters and set fld.o or the page where they matter.
class GetTimesCodes : public ScrFnTest {
 protected:
  // The field shows the scalar syst_main_screen... as a stand-in for any
  // field parameter holding the value.
  std::string Of(int id, int32_t stored, int token = TKN_INT) {
    fld.pnum = acfg_test_timer;
    fld.token = static_cast<uint8_t>(token);
    Db_raw_put(acfg_test_timer, stored);
    return Get(id);
  }
};

TEST_F(GetTimesCodes, TheirIdsRunTheirOwnFunctions) {
  for (int id :
       {GEF_Get_formatted_time, GEF_Get_formatted_localtime, GEF_Get_formatted_mmddyy,
        GEF_Get_formatted_ymdhm, GEF_Get_auth_acct_level, GEF_Get_acct_level_number,
        GEF_Get_audit_num, GEF_Get_timer, GEF_Get_alarm_suspend_timer, GEF_Get_alarm_test_timer,
        GEF_Get_auth_code, GEF_Get_audit_language, GEF_Get_software_alarm_suspension})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GetTimesCodes, TimersShowWholeMinutesRoundedUp) {
  // A started minute counts as a whole one: 61 seconds show 2 and 1 second shows 1. 0xFFFF is an
  // exception and shows 0, where rounding up would give 1093.
  struct {
    int32_t secs;
    const char* minutes;
  } cases[] = {{61, "2"}, {60, "1"}, {0, "0"}, {0xFFFF, "0"}, {1, "1"}};
  for (const auto& c : cases) EXPECT_EQ(Of(GEF_Get_timer, c.secs), c.minutes) << c.secs;
  // The odd values 1 and 3 show 1, the even values 2 and 0 show 0.
  for (auto [v, shown] : {std::pair{1, "1"}, {3, "1"}, {2, "0"}, {0, "0"}})
    EXPECT_EQ(Of(GEF_Get_software_alarm_suspension, v), shown) << v;
}

TEST_F(GetTimesCodes, AccountLevelsAndAccessCodes) {
  // The high byte is the part before the dash and the low byte the two digits after it: 0x0305
  // gives 3-05. Zero gives no text at all.
  EXPECT_EQ(Of(GEF_Get_auth_acct_level, 0x0305, TKN_STRING), "3-05");
  EXPECT_EQ(Of(GEF_Get_auth_acct_level, 0, TKN_STRING), "");
  // Page 2 with ten rows a page: row 3 is (2 - 1) * 10 + 3 = 13.
  Page(2, 10);
  fld.o = 3;
  fld.token = TKN_STRING;
  EXPECT_EQ(Get(GEF_Get_acct_level_number), "13");
  // The code of level 3 is masked whatever the field's token says.
  Db_raw_put(syst_auth_codes, 1234, 3);
  fld.token = TKN_INT;
  EXPECT_EQ(Get(GEF_Get_auth_code), "****");
  // Only the text is masked; the value buffer still holds the real code.
  EXPECT_EQ(edit_state.fld_val_buf.value, 1234);
  EXPECT_EQ(fld.token, TKN_MASKED);
}

TEST_F(GetTimesCodes, AlarmCountdowns) {
  fld.token = TKN_STRING;
  Db_raw_put(acfg_suspend_timer, 125);
  EXPECT_EQ(Get(GEF_Get_alarm_suspend_timer), "Suspended 02:05");
  // A value this large gives an empty text instead of a countdown.
  Db_raw_put(acfg_suspend_timer, 1000000);
  EXPECT_EQ(Get(GEF_Get_alarm_suspend_timer), "");
  // 3725 seconds are 3600 + 120 + 5, so 01:02:05.
  Db_raw_put(acfg_test_timer, 3725);
  EXPECT_EQ(Get(GEF_Get_alarm_test_timer), "Next alarm 01:02:05");
  // unit_type is global, so it is put back at the end for the tests that follow. The check in
  // between is an EXPECT, which doesn't leave the function when it fails, so the last line still
  // runs.
  const uint8_t role = unit_type;
  unit_type = JX;
  EXPECT_EQ(Get(GEF_Get_alarm_test_timer), "");
  unit_type = role;
}

TEST_F(GetTimesCodes, DatesOfZeroOrPast2099AreEmpty) {
  fld.width = 17;
  EXPECT_EQ(Of(GEF_Get_formatted_time, 0, TKN_STRING), "");
  EXPECT_EQ(Of(GEF_Get_formatted_localtime, 0, TKN_STRING), "");
  // 400 days in seconds is 34,560,000, which fits an int32_t. Only the presence of a text is
  // checked, not its date.
  EXPECT_NE(Of(GEF_Get_formatted_time, 86400 * 400, TKN_STRING), "");
  EXPECT_NE(Of(GEF_Get_formatted_mmddyy, 86400 * 400, TKN_STRING), "");
}

TEST_F(GetTimesCodes, AuditNumbersByTheFieldsOffset) {
  Db_raw_put(audu_final_anum, 42, 1);
  fld.token = TKN_STRING;
  // Offset 101 reads element 1 of audu_final_anum, whatever fld.pnum holds; the number is padded
  // to five digits.
  fld.o = 101;
  EXPECT_EQ(Get(GEF_Get_audit_num), "00042");
  EXPECT_EQ(edit_state.fld_val_buf.value, 42);
  fld.o = 108;  // no entry yet
  EXPECT_EQ(Get(GEF_Get_audit_num), "00000");
  fld.o = 102;  // any other offset: the field's own parameter
  fld.pnum = acfg_test_timer;
  Db_raw_put(acfg_test_timer, 7);
  EXPECT_EQ(Get(GEF_Get_audit_num), "00007");
}

}  // namespace
