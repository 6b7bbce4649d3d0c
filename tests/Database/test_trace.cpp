// The trace line, value printing, the failure record and the dictionary query.
#include <string>

#include "engine_fixture.h"
#include "platform/log.h"

// The fixture captures the log so that each test can compare trace lines as text. A test sets the
// monitor level in iPcMon, makes engine calls and then takes the captured lines; taking them also
// empties the capture, so each check sees only what was written since the last one. The later
// tests call the value printer, the failure record, the dictionary query and the default fill
// directly, on the same database set up by EngineTest.
class TraceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Lines here show bare values: no list texts left by a test that loaded the screen names.
    Db_list_text_hook = nullptr;
    // Every element goes back to its default, so a level set by one test does not carry over to
    // the next.
    Db_putdefault(syst_param_monitor_level, IDX_ALL);
    Log_capture(true);
    // Lines already captured are dropped, so the first check in a test starts from nothing.
    Log_capture_take();
  }
  void TearDown() override {
    Log_capture(false);
    EngineTest::TearDown();
  }
  static std::string Name32(int32_t pnum) {
    char buf[40];
    // The format both pads and cuts the name to 32 characters, which is the width of the name
    // column in a trace line.
    std::snprintf(buf, sizeof buf, "%-32.32s", Db_parm_name(Db_pidx(pnum)));
    return buf;
  }
};

TEST_F(TraceTest, PutvalLineShowsNameCodeIndicesAndValue) {
  iPcMon = 100;
  // This put triggers a hook that stores 100 in rfcd_max_sat_temp_sp, so one call gives two lines.
  ASSERT_EQ(Db_putval(5, refr_refrigerant, 1), DB_AOK);
  const std::string line = Log_capture_take();
  // The put its hook makes comes first: a line is written when its put ends.
  EXPECT_EQ(line, Name32(rfcd_max_sat_temp_sp) + " PIV (" + std::to_string(rfcd_max_sat_temp_sp) +
                      ",1) = 100\n" + Name32(refr_refrigerant) + " PIV (" +
                      std::to_string(refr_refrigerant) + ",1) = 5\n");
  // The worked example: 5 into element 1 of 1126.
  ASSERT_EQ(rfsg_current_capacity, 1126);
  ASSERT_EQ(Db_putval(5, rfsg_current_capacity, 1), DB_AOK);
  EXPECT_EQ(Log_capture_take(), Name32(rfsg_current_capacity) + " PIV (1126,1) = 5\n");
}

TEST_F(TraceTest, NothingIsTracedWhileTheMonitorIsOff) {
  ASSERT_EQ(Db_putval(5, refr_refrigerant, 1), DB_AOK);
  EXPECT_EQ(Db_getval(refr_refrigerant, 1), 5);
  EXPECT_EQ(Log_capture_take(), "");
  iPcMon = 100;
  // Level 100 alone does not trace this read: with MonReads at 0 it leaves no line.
  MonReads = 0;
  EXPECT_EQ(Db_getval(refr_refrigerant, 1), 5);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(TraceTest, ErrorsAndIndexCodes) {
  iPcMon = 50;  // errors only
  // 1020 has no dictionary row. The read returns 0, and the line shows the bare number because
  // there is no name to print.
  EXPECT_EQ(Db_getval(1020), 0);
  EXPECT_EQ(Log_capture_take(), "ERROR(BAD_PNUM): GEIV(1020..)\n");
  ASSERT_EQ(Db_putval(1, refr_refrigerant, 1), DB_AOK);
  EXPECT_EQ(Log_capture_take(), "");  // level 100 lines are not due at 50
  // The error line shows the refused value, and IDX_ALL is printed as ALL instead of as a number.
  EXPECT_EQ(Db_putval(9, refr_rack_exists, IDX_ALL), DB_VAL);
  EXPECT_EQ(Log_capture_take(), "ERROR(VAL): " + Name32(refr_rack_exists) + " PIV (" +
                                    std::to_string(refr_rack_exists) + ",ALL) = 9\n");
  iPcMon = 100;
  uint8_t out[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(Db_getb(out, refr_refrigerant, IDX_RANGE, 2, 3), DB_AOK);
  EXPECT_EQ(Log_capture_take(), Name32(refr_refrigerant) + " GETB(" +
                                    std::to_string(refr_refrigerant) + ",RANGE(2,3)) = 0 0\n");
}

TEST_F(TraceTest, BoardPointSearchLines) {
  iPcMon = 100;
  uint8_t list[256];
  // A search that finds nothing is still a success and is traced with the count 0.
  ASSERT_EQ(Db_getbp(list, PT_SI, "#"), DB_AOK);  // nothing configured
  EXPECT_EQ(Log_capture_take(), Name32(anlg_name) + " GEBP(SI, \"#\") = 0\n");
  EXPECT_EQ(Db_getbp(list, Pt_of_row(17), nullptr, ""), DB_PNUM);
  EXPECT_EQ(Log_capture_take(), "ERROR(BAD_PNUM): GEBP(17..)\n");
  // The search text is one character over a hundred. The call fails with DB_DIM, yet the line
  // shows the text in full.
  const std::string longtext(101, 'x');
  EXPECT_EQ(Db_getbp(list, PT_SI, "%s", longtext.c_str()), DB_DIM);
  EXPECT_EQ(Log_capture_take(),
            "ERROR(DIM): " + Name32(anlg_name) + " GEBP(SI, \"" + longtext + "\") = 0\n");
}

TEST_F(TraceTest, AtMostTenValues) {
  iPcMon = 100;
  uint8_t out[255];
  ASSERT_EQ(Db_getb(out, refr_sctn_grp_index, IDX_ALL, IDX_ALL), DB_AOK);
  const std::string line = Log_capture_take();
  // The three dots mark that more values were read than are printed.
  EXPECT_NE(line.find(",ALL,ALL) = 0 0 0 0 0 0 0 0 0 0...\n"), std::string::npos) << line;
}

TEST_F(TraceTest, ForcedLinesAreExactlyTheOnesTheEngineSkips) {
  const db_arg one[] = {1};
  iPcMon = 0;
  int32_t v = 5;
  // The leading 1 forces the line. It appears at level 0, where the engine writes none for such a
  // put, and is dropped at level 100, where the engine writes its own; otherwise the line would
  // appear twice.
  Db_trace(1, FORM_INT, Db_pidx(refr_refrigerant), DB_AOK, OP_PUTVAL, &v, refr_refrigerant, one, 1,
           "");
  EXPECT_NE(Log_capture_take(), "");
  iPcMon = 100;
  Db_trace(1, FORM_INT, Db_pidx(refr_refrigerant), DB_AOK, OP_PUTVAL, &v, refr_refrigerant, one, 1,
           "");
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(TraceTest, SecretsAreMasked) {
  const char pass[] = "80731";
  char out[64];
  // The same bytes are printed under two parameter numbers, so masking depends on the parameter
  // and not on the text.
  EXPECT_EQ(Db_format_value(out, sizeof out, pass, FORM_TEXT, 16, 0, syst_auth_cs_pass), 0);
  EXPECT_STREQ(out, "****");
  EXPECT_EQ(Db_format_value(out, sizeof out, pass, FORM_TEXT, 16, 0, syst_auth_cs_name), 0);
  // The terminator is printed as a backslash and a zero.
  EXPECT_STREQ(out, "80731\\0");
  iPcMon = 500;
  Db_puts(pass, syst_auth_cs_pass, 1);
  char back[64];
  Db_gets(back, syst_auth_cs_pass, 1);
  const std::string lines = Log_capture_take();
  EXPECT_EQ(lines.find("80731"), std::string::npos) << lines;
  // Finding the mask proves that lines were written at all; without this, the check above would
  // also pass on an empty log.
  EXPECT_NE(lines.find("****"), std::string::npos) << lines;
  // Access codes are numbers: masked too.
  Db_putval(4321, syst_auth_codes, 2);
  Db_getval(syst_auth_codes, 2);
  Db_putval(9876, syst_auth_view_password);
  const std::string more = Log_capture_take();
  EXPECT_EQ(more.find("4321"), std::string::npos) << more;
  EXPECT_EQ(more.find("9876"), std::string::npos) << more;
  EXPECT_NE(more.find("****"), std::string::npos) << more;
  EXPECT_TRUE(Db_is_secret(Db_pidx(syst_auth_codes)));
  EXPECT_FALSE(Db_is_secret(Db_pidx(hvac_bypass_damper)));
  // Account codes are not secret, although their name is close to that of the access codes.
  EXPECT_FALSE(Db_is_secret(Db_pidx(syst_acct_codes)));
}

TEST_F(TraceTest, ValuePrinting) {
  char out[64];
  const int16_t t = -215;
  // The stored -215 is in tenths: the text shows -21.5, and the returned whole number rounds the
  // half away from zero to -22.
  EXPECT_EQ(Db_format_value(out, sizeof out, &t, FORM_FLOAT, 2, 1, acfg_setpoint), -22);
  EXPECT_STREQ(out, "-21.5");
  const float f = 2.25f;
  EXPECT_EQ(Db_format_value(out, sizeof out, &f, FORM_FLOAT, 4, 0, acfg_setpoint), 2);
  // 2.25 is exact in binary, so one decimal is a tie, and it goes to the even digit.
  EXPECT_STREQ(out, "2.2");
  const uint8_t raw[3] = {1, 20, 255};
  Db_format_value(out, sizeof out, raw, FORM_RAW, 3, 0, dbsy_module_list);
  EXPECT_STREQ(out, " 1 20 255( 1 20 255 )");
  // A record with a descriptor: the bytes, then the fields by type.
  const int16_t dew[6] = {215, -5, 0, 1, 2, 3};
  char rec[200];
  Db_format_value(rec, sizeof rec, dew, FORM_RAW, 12, 0, refr_suct_dewpt);
  EXPECT_STREQ(rec, " 215 0 251 255 0 0 1 0 2 0 3 0( 21.5 -0.5 0.0 0.1 0.2 0.3 )");
}

TEST_F(TraceTest, FailureRecord) {
  const int32_t a = Db_pidx(refr_refrigerant), b = Db_pidx(dbsy_digi_oi_bdpt_num);
  Db_note_error(a, b, DB_BPALLO, OP_GETI, 3, 0, 0);
  // Two different parameters share one number: the first times 10000 plus the second.
  EXPECT_EQ(Db_raw_get(erro_latest_pnum),
            static_cast<int32_t>(refr_refrigerant) * 10000 + dbsy_digi_oi_bdpt_num);
  // Dictionary positions start at 0 and the counter elements at 1, hence the + 1.
  EXPECT_EQ(Db_raw_get(erro_read_count, a + 1), 1);
  EXPECT_EQ(Db_raw_get(erro_read_count, b + 1), 1);
  EXPECT_EQ(Db_raw_get(erro_write_count, a + 1), 0);
  for (int i = 0; i < 300; ++i) Db_note_error(a, a, DB_DIM, OP_GETB, 9, 0, 0);
  // The counter stops at 255 instead of wrapping, while the total goes on to 301, the first error
  // plus 300.
  EXPECT_EQ(Db_raw_get(erro_read_count, a + 1), 0xFF);
  EXPECT_EQ(Db_raw_get(erro_total_count), 301);
  // When both positions are the same, the plain parameter number is recorded.
  EXPECT_EQ(Db_raw_get(erro_latest_pnum), refr_refrigerant);
  EXPECT_EQ(Db_raw_get(erro_latest_dimensions, 1), 9);
  EXPECT_EQ(Db_raw_get(erro_bad_pnum_count), 0);
}

TEST_F(TraceTest, DictionaryQueries) {
  char text[40];
  EXPECT_EQ(Db_parm_info(20, 6, text, sizeof text), 0);
  EXPECT_STREQ(text, "VAL");
  // An unknown code returns -1 but still fills the text with a placeholder, so the caller has
  // something to print.
  EXPECT_EQ(Db_parm_info(20, 19, text, sizeof text), -1);
  EXPECT_STREQ(text, "??????");
  EXPECT_EQ(Db_parm_info(18, 29, text, sizeof text), 0);
  EXPECT_STREQ(text, "Db_putdefault");
  EXPECT_EQ(Db_parm_info(18, 51, text, sizeof text), -1);
  EXPECT_STREQ(text, "Db_????");
  EXPECT_EQ(Db_parm_info(19, 26, text, sizeof text), 0);
  EXPECT_STREQ(text, "PIV ");
  EXPECT_EQ(Db_parm_info(14, refr_refrigerant, text, sizeof text), 0);
  EXPECT_STREQ(text, "refr_refrigerant");
  EXPECT_EQ(Db_parm_info(14, 1020, text, sizeof text), -1);
  EXPECT_STREQ(text, "?????");
  EXPECT_EQ(Db_parm_info(17, refr_sctn_grp_index, text, sizeof text, 1), 0);
  EXPECT_STREQ(text, "RK");
  EXPECT_EQ(Db_parm_info(2, refr_rack_exists), 1);
  // Queries 4 and 5 return a letter as its character code.
  EXPECT_EQ(Db_parm_info(4, refr_rack_exists), 'C');
  EXPECT_EQ(Db_parm_info(4, anlg_current_value), 'R');
  EXPECT_EQ(Db_parm_info(5, erro_latest_fnc), 'L');
  EXPECT_EQ(Db_parm_info(11, refr_sctn_grp_index), 2);
  EXPECT_EQ(Db_parm_info(12, refr_sctn_grp_index, 2), 5);
  EXPECT_EQ(Db_parm_info(1, 1020), -1);
  EXPECT_EQ(Db_parm_info(21, refr_rack_exists), -1);
  const void* p = nullptr;
  EXPECT_EQ(Db_parm_info(15, refr_refrigerant, &p), 0);
  // Query 15 hands out the address inside the database image, not a copy of the value.
  EXPECT_EQ(p, db_image + Def(refr_refrigerant).storage);
}

TEST_F(TraceTest, DefaultFill) {
  uint8_t b[4] = {9, 9, 9, 9};
  // A u16 default that does not fit a byte gives 0.
  const int32_t pidx = Db_pidx(dbsy_anlg_si_bdpt_num);  // default 65500
  // The fill starts at element 1 and covers two elements, so b[0] must keep its 9.
  Db_fill_default(b, 1, pidx, 2, FORM_BYTE);
  EXPECT_EQ(b[0], 9);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], 0);
  uint16_t w[2] = {};
  Db_fill_default(w, 0, pidx, 2, FORM_WORD);
  EXPECT_EQ(w[1], 65500);
  int32_t i = 1;
  // Position -1 stands for no parameter, and the fill then writes 0.
  Db_fill_default(&i, 0, -1, 1, FORM_INT);
  EXPECT_EQ(i, 0);
}
