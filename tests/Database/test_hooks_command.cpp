// The command parameters: exact, bounded text commands, the command records,
// and who may run them by the origin of the put.
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/cal_codes.h"
#include "Database/engine/hist_link.h"
#include "Database/engine/put_origin.h"
#include "Database/image/db_startup.h"
#include "hooks_fixture.h"

namespace {
// Puts commands as text or as 32-byte records, then checks the result code, what stays stored and
// what ran. The fixture swaps the history command and the alarm log clearing for recorders that
// append to this vector, so a test can read which codes ran and in what order. The put origin is
// reset before and after each test, because the right to run a command depends on it. The last
// test covers the history display settings instead, where one accepted put can move related
// settings.
std::vector<int> runs;  // history codes run, cleared log rows as 100 + row
}

class CommandHookTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    runs.clear();
    // hist_link is global, so the whole struct is kept here before one member is replaced, and
    // TearDown puts it back.
    saved_hist_ = hist_link;
    hist_link.command = [](int32_t code, const int32_t*) {
      runs.push_back(code);
      return 1;
    };
    // Adding 100 keeps cleared rows apart from the history codes in the same vector: row 5 is
    // stored as 105.
    hook_link.clear_alarm_log_entry = [](int row) { runs.push_back(100 + row); };
    db_put_origin = {};
  }
  void TearDown() override {
    hist_link = saved_hist_;
    db_put_origin = {};
    RackHookTest::TearDown();
  }
  static int Text(const char* text) { return Db_puts(text, dbsy_simple_global_command); }
  static std::string Stored_text() {
    char s[48] = {};
    Db_gets(s, dbsy_simple_global_command);
    return s;
  }
  // Packs the words low byte first into a zeroed 32-byte record, so words left out are 0. At most
  // eight words fit. The cast to unsigned before the shift gives -4 the bytes FC FF FF FF.
  static int Record(std::vector<int32_t> words) {
    uint8_t rec[32] = {};
    for (size_t k = 0; k < words.size(); ++k)
      for (int b = 0; b < 4; ++b)
        rec[4 * k + b] = static_cast<uint8_t>(static_cast<uint32_t>(words[k]) >> (8 * b));
    return Db_puta(rec, dbsy_global_command);
  }
  static int32_t Word0() {
    uint8_t rec[32] = {};
    Db_geta(rec, dbsy_global_command);
    // The top byte is widened to uint32_t before its shift, since a byte of 0x80 or more shifted
    // by 24 would not fit a signed int. A negative first word therefore comes back negative.
    return static_cast<int32_t>(rec[0] | rec[1] << 8 | rec[2] << 16 | uint32_t{rec[3]} << 24);
  }
  hist_links saved_hist_;
};

TEST_F(CommandHookTest, OnlyExactTextCommandsRun) {
  // Two spaces before a known prefix are accepted, but a missing prefix, a wrong letter case, an
  // unknown prefix, or one extra character after CLEARAUDITTRAIL is refused.
  const struct {
    const char* text;
    int result;
    bool reinit;  // the syst_dst settings back to their defaults
  } cases[] = {
      {"DBINIT  syst_dst", DB_AOK, true}, {"DBINIT   ", DB_VAL, false},
      {"DBINIT", DB_VAL, false},          {"DBINIT s", DB_VAL, false},
      {"DBINIT Syst_", DB_VAL, false},    {"DBINIT zzq_", DB_VAL, false},
      {"DBINIT syst%s_", DB_VAL, false},  {"CLEARAUDITTRAILX", DB_VAL, false},
      {"clearaudittrail", DB_VAL, false}, {"CLEARAUDITTRAIL ", DB_VAL, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.text);
    // Values other than the defaults go in first, so that a reset shows as 4 to 2 and 300 to 200,
    // and a refused command shows as no change.
    Db_raw_put(syst_dst_sf_week, 4);
    Db_raw_put(syst_dst_fb_time, 300);
    Db_raw_put(syst_allow_unauth_man_defr, 99);
    EXPECT_EQ(Text(t.text), t.result);
    // The command text reads back empty after accepted and refused puts alike.
    EXPECT_EQ(Stored_text(), "");
    EXPECT_EQ(Db_getval(syst_dst_sf_week), t.reinit ? 2 : 4);
    EXPECT_EQ(Db_getval(syst_dst_fb_time), t.reinit ? 200 : 300);
    EXPECT_EQ(Db_raw_get(syst_allow_unauth_man_defr), 99);  // not of the prefix
  }
}

TEST_F(CommandHookTest, ClearingTheAuditTrailKeepsTheLogin) {
  const uint8_t when[5] = {26, 12, 14, 20, 30};
  Db_puta(when, audu_ymdhm_auth, 1);
  Db_putval(3, audu_level, 1);
  Db_putval(2, audu_origin, 1);
  Db_putval(0, audt_lang_enabl, 2);
  Db_putval(40, audu_final_anum, 1);
  // 17 stands for a trail already in use; after the clearing the next block number is 2, because
  // block 1 is written again with the login.
  Db_putval(17, audt_next_bnum);
  ASSERT_EQ(Text("CLEARAUDITTRAIL"), DB_AOK);
  EXPECT_EQ(Db_getval(audt_next_bnum), 2);
  uint8_t block[11] = {};
  Db_geta(block, audt_blocks, 1);
  // Bytes 3 to 7 repeat the login time put above, and the last two are the level 3 and origin 2 of
  // connection 1.
  const uint8_t header[11] = {0xFF, 0, 1, 26, 12, 14, 20, 30, 0, 3, 2};
  EXPECT_EQ(std::memcmp(block, header, 11), 0);
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 1);
  EXPECT_EQ(Db_getval(audu_first_anum, 1), 1);
  EXPECT_EQ(Db_getval(audu_level, 1), 3);
  // The 0 put into entry 2 survives the clearing, so these enables are not set back with the
  // trail.
  EXPECT_EQ(Db_getval(audt_lang_enabl, 2), 0);
  EXPECT_EQ(Db_getval(audt_lang_enabl, 1), 1);
}

TEST_F(CommandHookTest, AccessByOrigin) {
  // who: 0 program, 1 user, 2 peer; level of connection 1; what; result.
  const struct {
    // A lower level number grants more: level 3 may clear the node statuses but not run DBINIT,
    // which level 0 may. A peer is refused DBINIT even at level 0, while the program may run it at
    // level 7.
    int who, level;
    const char* text;
    std::vector<int32_t> record;
    int result;
  } cases[] = {
      {1, 0, "DBINIT syst_dst", {}, DB_AOK},   {1, 3, "DBINIT syst_dst", {}, DB_VAL},
      {1, 7, "CLEARNODESTATUSES", {}, DB_VAL}, {1, 3, "CLEARNODESTATUSES", {}, DB_AOK},
      {2, 0, "DBINIT syst_dst", {}, DB_VAL},   {2, 0, "CLEARAUDITTRAIL", {}, DB_VAL},
      {2, 0, "CLEARNODESTATUSES", {}, DB_VAL}, {2, 0, "SENDTESTALARM", {}, DB_AOK},
      {0, 7, "DBINIT syst_dst", {}, DB_AOK},   {2, 0, nullptr, {4, 17}, DB_AOK},
      {2, 0, nullptr, {31}, DB_VAL},           {1, 3, nullptr, {1, 2}, DB_VAL},
      {1, 3, nullptr, {3, 1}, DB_AOK},         {1, 7, nullptr, {4, 1}, DB_VAL},
      {1, 0, nullptr, {31}, DB_AOK},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message()
                 << t.who << "/" << t.level << " " << (t.text ? t.text : "record"));
    Db_raw_put(syst_auth_level, t.level, 1);
    // With the account level at 0, the outcome for a user rests on syst_auth_level until the last
    // case below.
    Db_raw_put(syst_auth_acct_level, 0, 1);
    // Wipes the record of the case before. It has to come ahead of the origin scope, or it would
    // be put under the origin being tested.
    Record({0});
    Put_origin_scope origin(static_cast<uint8_t>(t.who), 1);
    EXPECT_EQ(t.text ? Text(t.text) : Record(t.record), t.result);
  }
  // The window's own supervisor level counts as level 0.
  Db_raw_put(syst_auth_level, 7, 1);
  // Level 7 alone is too weak, as the table shows for CLEARNODESTATUSES, yet with this account
  // level even DBINIT is accepted.
  Db_raw_put(syst_auth_acct_level, 257, 1);
  Put_origin_scope origin(ORIGIN_USER, 1);
  EXPECT_EQ(Text("DBINIT syst_dst"), DB_AOK);
}

TEST_F(CommandHookTest, RecordsRunOnceEachAndRefuseBadCalculatedPoints) {
  ASSERT_EQ(Record({4, 17}), DB_AOK);
  // A command that ran leaves its code negated in word 0, and putting the same record again runs
  // it again.
  EXPECT_EQ(Word0(), -4);
  ASSERT_EQ(Record({4, 17}), DB_AOK);
  EXPECT_EQ(Word0(), -4);
  EXPECT_EQ(runs, (std::vector<int>{4, 4}));

  ASSERT_EQ(Record({11, 20, 5}), DB_AOK);
  // Row 5, the third word, is the last one cleared and is recorded as 100 + 5.
  EXPECT_EQ(runs.back(), 105);
  EXPECT_EQ(Word0(), -11);

  // Finds the first code of each kind by its class in column 0, so the test does not depend on
  // table positions. A value still at -1 fails the asserts below.
  int units = -1, style = -1;
  for (int k = 1; k <= 248; ++k) {
    if (units < 0 && cal_code_table[k][0] == 9) units = k;
    if (style < 0 && cal_code_table[k][0] == 10) style = k;
  }
  ASSERT_GT(units, 0);
  ASSERT_GT(style, 0);
  // Point numbers 97 and 0 are refused, then a units code in the style word, a style code in the
  // units word, and the command codes 7, 32 and -3.
  for (const std::vector<int32_t>& bad : {std::vector<int32_t>{21, 97, 0, 0},
                                          {21, 0, 0, 0},
                                          {21, 5, units, units},
                                          {21, 5, style, style},
                                          {7},
                                          {32},
                                          {-3}}) {
    // Labels a failure by code and point, 21097 for the first case. The size check keeps one-word
    // records from being read past their end.
    SCOPED_TRACE(bad[0] * 1000 + (bad.size() > 1 ? bad[1] : 0));
    EXPECT_EQ(Record(bad), DB_VAL);
    EXPECT_EQ(Word0(), -11);  // the record as it was
  }
  // A staged formula copied into point 5 with its units; the line hook
  // derives the style from the copy (a digital Generic shape).
  Db_puts("Suction avg", cal_restore_desc);
  const uint8_t lines[6][8] = {{71}, {63}, {140}, {144, 0, 181}, {63}, {145, 0, 195}};
  for (int k = 0; k < 6; ++k) Db_puta(lines[k], cal_restore_line, k + 1);
  // The fourth word asks for style 33, but 31 is read back below, because the style derived from
  // the copied lines wins.
  ASSERT_EQ(Record({21, 5, units, 33}), DB_AOK);
  EXPECT_EQ(Db_getval(cal_formula_units, 5), units);
  EXPECT_EQ(Db_getval(cal_formula_style, 5), 31);
  char desc[24] = {};
  Db_gets(desc, cal_formula_desc, 5);
  EXPECT_STREQ(desc, "Suction avg");
  uint8_t copied[8] = {};
  Db_geta(copied, cal_formula_line, 5, 1);
  EXPECT_EQ(copied[0], 71);
}

TEST_F(CommandHookTest, HistoryDisplayWindowKeepsWholeSteps) {
  const struct {
    // Starts are rounded down to a whole step of the rate. Rate 3 steps by 60 s, so 1000 becomes
    // 16 * 60 = 960.
    int rate, start, aligned;
  } starts[] = {{3, 1000, 960}, {11, 1000, 0}, {1, 1003, 1000}, {7, 7300, 7200}};
  for (const auto& t : starts) {
    SCOPED_TRACE(t.rate);
    Db_raw_put(hist_disp_display_rate, t.rate);
    ASSERT_EQ(Db_putval(t.start, hist_disp_start_time), DB_AOK);
    EXPECT_EQ(Db_getval(hist_disp_start_time), t.aligned);
  }
  // A finer rate keeps the window's end: 29 steps of 60 s become 29 of 30 s.
  Db_raw_put(hist_disp_display_rate, 3);
  Db_raw_put(hist_disp_scroll_rate, 4);
  Db_raw_put(hist_disp_graph_num_of_samples, 30);
  Db_raw_put(hist_disp_start_time, 6000);
  ASSERT_EQ(Db_putval(2, hist_disp_display_rate), DB_AOK);
  EXPECT_EQ(Db_getval(hist_disp_start_time), 6000 + 29 * 30);
  // Scroll rate 4 does not lie above display rate 5, so it is moved to 14. Putting it back to 5,
  // equal to the display rate, is refused.
  ASSERT_EQ(Db_putval(5, hist_disp_display_rate), DB_AOK);  // at the scroll rate
  EXPECT_EQ(Db_getval(hist_disp_scroll_rate), 14);
  EXPECT_EQ(Db_putval(5, hist_disp_scroll_rate), DB_VAL);
  Db_raw_put(hist_disp_start_time, 6000);
  // Ten more samples at 600 s each move the start back and keep the end: 6000 + 29 * 600 and 0 +
  // 39 * 600 are both 23400.
  ASSERT_EQ(Db_putval(40, hist_disp_graph_num_of_samples), DB_AOK);
  EXPECT_EQ(Db_getval(hist_disp_start_time), 6000 - 10 * 600);

  Db_raw_put(hist_disp_graph_max, 100);
  // Graph limits are cut to tens toward zero, so -35 becomes -30 and not -40.
  ASSERT_EQ(Db_putval(-35, hist_disp_graph_min), DB_AOK);
  EXPECT_EQ(Db_getval(hist_disp_graph_min), -30);
  ASSERT_EQ(Db_putval(-25, hist_disp_graph_max), DB_AOK);
  EXPECT_EQ(Db_getval(hist_disp_graph_max), -20);
  EXPECT_EQ(Db_getval(hist_disp_graph_min), -30);
  // -17 is cut to -10, which would lie above the maximum of -20, so the maximum is moved to 0, ten
  // above the new minimum.
  ASSERT_EQ(Db_putval(-17, hist_disp_graph_min), DB_AOK);
  EXPECT_EQ(Db_getval(hist_disp_graph_min), -10);
  EXPECT_EQ(Db_getval(hist_disp_graph_max), 0);
  // The kept copies, which a restart brings back, hold what the hooks wrote.
  for (int32_t pnum : {hist_disp_graph_min, hist_disp_graph_max, hist_disp_start_time}) {
    const int32_t row = Db_pidx(pnum);
    Db_heap_to_home(row, row);
  }
  EXPECT_EQ(Db_getval(hist_disp_graph_min), -10);
  EXPECT_EQ(Db_getval(hist_disp_graph_max), 0);
  EXPECT_EQ(Db_getval(hist_disp_start_time), 0);
}
