// Connections, logins and accounts: this program's place follows the
// connection table, one connection at a time logs in, each login opens an
// audit session, and account and level tables grow and shrink with defaults.
#include <string>
#include <vector>

#include "Database/engine/index_codes.h"
#include "hooks_fixture.h"
#include "slib/router.h"
#include "slib/util.h"

namespace {
// The connection number that the hooks are told is this program's own. It and the close counter
// stand at namespace scope so that lambdas without captures can use them.
int self_uconn = 1;
int closed = 0;
}  // namespace

// Connects the hooks and the utility functions to a small connection table in the database. Tests
// prepare rows with raw puts, make one real put, and then check the tables and the program's
// global addresses.
class UconnHookTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    self_uconn = 1;
    closed = 0;
    hook_link.this_uconn = [] { return self_uconn; };
    hook_link.close_application = [] { ++closed; };
    // The whole structure is saved before two of its functions are replaced, because TearDown has
    // to give it back.
    saved_util_ = util_link;
    // The utilities answer from the database, so a raw put to either table is enough to change
    // what they report.
    util_link.uconn_info = [](int k) { return static_cast<int>(Db_getval(syst_uconn_info, k)); };
    util_link.auth_level = [](int k) { return static_cast<int>(Db_getval(syst_auth_level, k)); };
    for (int k = 1; k <= 4; ++k) {
      // 255 marks a connection as not in use and level 7 marks it as logged out, so all four start
      // idle.
      Db_raw_put(syst_uconn_info, 255, k);
      Db_raw_put(syst_auth_level, 7, k);
    }
  }
  void TearDown() override {
    util_link = saved_util_;
    // The connection hook writes these globals; without the reset the addresses of one test would
    // be visible in the next.
    this_unit_addr = 0;
    this_QX_addr = 0;
    this_QX_connport = 0;
    RackHookTest::TearDown();
  }
  static std::vector<int> Block(int b) {
    // Copies the audit block as its 11 stored bytes, so tests can check positions directly.
    uint8_t raw[11] = {};
    Db_geta(raw, audt_blocks, b);
    return std::vector<int>(raw, raw + 11);
  }
  util_links saved_util_;
};

TEST_F(UconnHookTest, ConnectionTableMovesThisProgramAndCountsTheUnits) {
  self_uconn = 3;
  Db_raw_put(syst_uconn_info, 0, 1);
  Db_raw_put(syst_connect_origin, 4, 3);
  Db_raw_put(syst_uconn_vals, 60603, 3, 2);
  ASSERT_EQ(Db_putval(45, syst_uconn_info, 3), DB_AOK);
  EXPECT_EQ(this_unit_addr, 105);
  EXPECT_EQ(this_QX_connport, 2);
  // Connections 1 and 3 count, with the values 0 and 45; the two at 255 do not. A value of 0 is
  // thus a connected unit, not an empty row.
  EXPECT_EQ(Db_getval(syst_num_of_connected_units), 2);
  ASSERT_EQ(Db_putval(255, syst_uconn_info, 3), DB_AOK);  // the unit: data cleared
  EXPECT_EQ(Db_getval(syst_uconn_vals, 3, 2), 0);
  EXPECT_EQ(Db_getval(syst_connect_origin, 3), 0);
  EXPECT_EQ(Db_getval(syst_num_of_connected_units), 1);
  // This program's own connection was dropped, yet it goes on running; the close is expected only
  // when unit_type is JX, as below.
  EXPECT_EQ(closed, 0);
  ASSERT_EQ(Db_putval(9, syst_uconn_info, 1), DB_AOK);
  EXPECT_EQ(this_QX_addr, 9);
  EXPECT_EQ(this_unit_addr, 115);  // connection 1 is not this program's
  // A remote window whose own connection is dropped ends.
  unit_type = JX;
  Db_raw_put(syst_uconn_info, 45, 3);
  // The raw put of 45 restored the connection without its hook, so this is again a change from
  // connected to dropped.
  ASSERT_EQ(Db_putval(255, syst_uconn_info, 3), DB_AOK);
  // unit_type is global and TearDown does not restore it, so it is put back before the check.
  unit_type = QX;
  EXPECT_EQ(closed, 1);
}

TEST_F(UconnHookTest, OneLoginAtATimeEachOpeningAnAuditSession) {
  Db_raw_put(syst_uconn_info, 0, 1);
  Db_raw_put(syst_uconn_info, 30, 2);
  Db_raw_put(syst_connect_origin, 2, 1);
  Db_raw_put(audu_final_anum, 0x01FF, 1);
  Db_raw_put(audu_first_anum, 0x01F0, 1);
  Db_raw_put(audt_next_bnum, 40);
  Db_raw_put(syst_auth_level, 3, 2);  // connection 2 logged in
  // The code packs two numbers: 3 * 256 + 4 = 772 has 3 as the level part and 4 as the low part.
  // It is refused because connection 2 holds level 3, which is not the logged-out 7.
  EXPECT_EQ(Db_putval(3 * 256 + 4, syst_auth_acct_level, 1), DB_VAL);
  EXPECT_EQ(Db_getval(syst_auth_acct_level, 1), 0);
  // The refusal must come before any audit write, or a failed login would already have shifted the
  // session rows.
  EXPECT_EQ(Db_getval(audu_first_anum, 1), 0x01F0);     // no row written
  ASSERT_EQ(Db_putval(7, syst_auth_level, 2), DB_AOK);  // logs connection 2 out
  EXPECT_EQ(Db_getval(syst_auth_acct_level, 2), 0);
  ASSERT_EQ(Db_putval(3 * 256 + 4, syst_auth_acct_level, 1), DB_AOK);
  // The stored level is the level part less one, so 3 gives 2, and the later login with 1 gives 0.
  EXPECT_EQ(Db_getval(syst_auth_level, 1), 2);
  // The new session starts one past the last number of the former one: 0x01FF + 1 = 0x0200. It
  // takes row 1, and the former session moves down to row 2 with its range unchanged.
  EXPECT_EQ(Db_getval(audu_first_anum, 1), 0x0200);
  EXPECT_EQ(Db_getval(audu_first_anum, 2), 0x01F0);  // the former row 1
  EXPECT_EQ(Db_getval(audu_final_anum, 2), 0x01FF);
  EXPECT_EQ(Db_getval(audu_level, 1), 3 * 256 + 4);
  EXPECT_EQ(Db_getval(audu_origin, 1), 2);
  const std::vector<int> b = Block(40);
  // After the 0xFF byte comes the session's first number, 0x0200, high byte first.
  EXPECT_EQ((std::vector<int>(b.begin(), b.begin() + 3)), (std::vector<int>{0xFF, 0x02, 0x00}));
  // The last three bytes repeat the login: level part 3, low part 4, and connection origin 2.
  EXPECT_EQ((std::vector<int>(b.begin() + 8, b.end())), (std::vector<int>{3, 4, 2}));
  EXPECT_EQ(Db_getval(audt_next_bnum), 41);
  // The opening block is the session's only entry so far, so its first and final numbers are
  // equal.
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 0x0200);
  // The same connection may log in again; a level part outside 1..7 is refused.
  EXPECT_EQ(Db_putval(1 * 256 + 1, syst_auth_acct_level, 1), DB_AOK);
  EXPECT_EQ(Db_getval(syst_auth_level, 1), 0);
  // The level parts here are 0, 8 and 200, just below the range, just above it and far beyond it.
  for (int32_t code : {0 * 256 + 5, 8 * 256 + 1, 200 * 256})
    EXPECT_EQ(Db_putval(code, syst_auth_acct_level, 1), DB_VAL) << code;
}

TEST_F(UconnHookTest, AccountAndLevelTablesGrowAndShrinkWithDefaults) {
  hook_link.phrase_in_lang = [](int id, int) -> const char* {
    // Any other phrase id gives "?", so a default name taken from the wrong phrase would show in
    // the checks.
    return id == 3873 ? "Name" : id == 3876 ? "Custom" : "?";
  };
  Db_raw_put(syst_auth_cs_count, 2);
  Db_puts("Ann", syst_auth_cs_name, 2);
  Db_raw_put(syst_auth_cs_level, 5, 3);
  // Row 3 lies beyond the count of 2 and holds a stale level 5. Growing to 4 must replace it with
  // the default 2, while the name in row 2 stays.
  ASSERT_EQ(Db_putval(4, syst_auth_cs_count), DB_AOK);
  EXPECT_EQ(Db_getval(syst_auth_cs_level, 3), 2);
  EXPECT_EQ(Text(syst_auth_cs_name, 4), "Name");
  EXPECT_EQ(Text(syst_auth_cs_name, 2), "Ann");  // kept

  const int levels[] = {0, 1, 2, 3, 4, 5, 6};
  for (int a = 1; a <= 7; ++a) Db_raw_put(syst_auth_cs_level, levels[a - 1], a);
  Db_raw_put(syst_auth_cs_level_count, 5);
  Db_raw_put(syst_auth_cs_level_bits, 77, 4);
  Db_raw_put(syst_auth_cs_level_bits, 77, 3);
  // Levels count from 0, so three levels leave 0 to 2, and accounts at 3 or above fall back to 2.
  // All seven account rows are checked, including those past the account count of 4.
  ASSERT_EQ(Db_putval(3, syst_auth_cs_level_count), DB_AOK);
  for (int a = 1; a <= 7; ++a)
    EXPECT_EQ(Db_getval(syst_auth_cs_level, a), levels[a - 1] >= 3 ? 2 : levels[a - 1]) << a;
  // Level rows count from 1: row 4 is now past the count and gets its default bits back, while row
  // 3 is the last one in use and keeps its 77.
  EXPECT_EQ(Db_getval(syst_auth_cs_level_bits, 4), 1888000);
  EXPECT_EQ(Db_getval(syst_auth_cs_level_bits, 3), 77);
  EXPECT_EQ(Text(syst_auth_cs_level_name, 5), "Custom");
}

TEST_F(UconnHookTest, RescanStatusDialogOpensOnceForThePendingRequest) {
  // Static so that the lambda can use it without a capture. It outlives the test body, hence the
  // clear that follows.
  static std::vector<std::pair<int32_t, int>> queued;
  queued.clear();
  hook_link.queue_dialog = [](int32_t screen, int offset) { queued.emplace_back(screen, offset); };
  struct {
    int32_t pending, stored, value;
    bool opens;
  } cases[] = {
      {990207, 0, 990207, true},       // the answer to this program's request
      {990207, 990207, 990207, true},  // unchanged value: the request still waits
      {0, 0, 990207, false},           // no request pending
      {990206, 0, 990207, false},      // another dialog pending
      {990207, 0, 990206, false},      // another answer
      {990207, 990207, 0, false},      // the request's own clearing put
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t.pending << " " << t.stored << " <- " << t.value);
    queued.clear();
    hooks_state.pending_dialog_snum = t.pending;
    // The raw put sets the stored value without running the hook, so the real put below is the one
    // that may open the dialog.
    Db_raw_put(syst_pending_dialog_snum, t.stored);
    EXPECT_EQ(Db_putval(t.value, syst_pending_dialog_snum), DB_AOK);
    EXPECT_EQ(Db_getval(syst_pending_dialog_snum), t.value);  // the code is stored whole
    EXPECT_EQ(queued, (t.opens ? decltype(queued){{990207, 0}} : decltype(queued){}));
    // Opening the dialog uses up the request; in the other cases it stays pending as it was.
    EXPECT_EQ(hooks_state.pending_dialog_snum, t.opens ? 0 : t.pending);
  }
  // Once opened, a repeated answer does nothing.
  hooks_state.pending_dialog_snum = 990207;
  Db_putval(990207, syst_pending_dialog_snum);
  Db_putval(990207, syst_pending_dialog_snum);
  // The first put clears the pending request, so the second finds nothing to answer and the queue
  // keeps one entry.
  EXPECT_EQ(queued.size(), 1u);
  // hooks_state is global and this fixture does not reset it, so no request may be left pending.
  hooks_state.pending_dialog_snum = 0;
}

TEST_F(UconnHookTest, LogoutRedrawsTheAuthorizationScreenOrDialog) {
  static int32_t shown, dialog;
  static int refreshes;
  hook_link.current_screen = [] { return shown; };
  hook_link.open_dialog = [] { return dialog; };
  hook_link.request_refresh = [](int) { ++refreshes; };
  struct {
    int32_t screen, dialog;
    bool redrawn;
  } cases[] = {
      {50101, 0, true},       // the Authorization screen
      {10001, 990002, true},  // the F2 authorization dialog over another screen
      {10001, 0, false},
      {10001, 990003, false},  // another dialog
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t.screen << " " << t.dialog);
    shown = t.screen;
    dialog = t.dialog;
    refreshes = 0;
    // Logs in without the hook, so that the put of 0 is a real logout in each case.
    Db_raw_put(syst_auth_acct_level, 2 * 256 + 1, 1);
    ASSERT_EQ(Db_putval(0, syst_auth_acct_level, 1), DB_AOK);
    // Exactly one refresh is expected, and either condition is enough for it: screen 50101 itself,
    // or dialog 990002 over some other screen.
    EXPECT_EQ(refreshes, t.redrawn ? 1 : 0);
  }
}
