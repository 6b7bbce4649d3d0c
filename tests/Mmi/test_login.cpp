// Logins and access checks: the level search of the two numbers, the login
// and logout puts with their messages, the count of failed attempts and its
// lock-out, a remote window's request, the refusal of access-level puts from
// elsewhere, the supervisor gates and the view code.
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/put_origin.h"
#include "Database/hooks/hooks.h"
#include "Mmi/act/login.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/objects/moi.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/util.h"
#include "tests/Mmi/mmi_env.h"

void Check_auth_code_entered(int);
void Put_auth_level_as_view_only(int);
void Is_user_supervisor(int);
void Check_view_code_entered(int);

namespace {

int64_t now_secs = 1000;
int uconn0 = 0;  // this program's connection, counted from 0

class LoginTest : public MmiTest {
 protected:
  v_fld f{};
  void SetUp() override {
    MmiTest::SetUp();
    saved_util_ = util_link;
    saved_hook_ = hook_link;
    saved_mmi_ = mmi_link;
    util_link.uconn_info = [](int k) { return static_cast<int>(Db_getval(syst_uconn_info, k)); };
    util_link.auth_level = [](int k) { return static_cast<int>(Db_getval(syst_auth_level, k)); };
    hook_link.this_uconn = [] { return uconn0 + 1; };
    mmi_link.uconn = [] { return uconn0; };
    uconn0 = 0;
    now_secs = 1000;
    login_clock = [] { return now_secs; };
    Reset_login_records();
    Login_install();
    unit_type = QX;
    for (int k = 1; k <= 4; ++k) {
      Db_raw_put(syst_uconn_info, k == 1 ? 0 : 255, k);
      Db_raw_put(syst_auth_level, 7, k);
    }
    // Level 3 (entry 3) opens with 300 for account 33; level 5 with 500 for
    // account 55 and 77.
    Db_raw_put(syst_auth_codes, 300, 3);
    Db_raw_put(syst_acct_codes, 33, 3, 1);
    Db_raw_put(syst_auth_codes, 500, 5);
    Db_raw_put(syst_acct_codes, 55, 5, 1);
    Db_raw_put(syst_acct_codes, 77, 5, 4);
    Go(50101);
    edit_state.global_v_fld = &f;
    edit_state.msg_line = msg_line_rec{};
  }
  void TearDown() override {
    edit_state.global_v_fld = nullptr;
    util_link = saved_util_;
    hook_link = saved_hook_;
    mmi_link = saved_mmi_;
    unit_type = QX;
    login_clock = Host_secs;
    Tasking_reset();
  }
  // The put of field o with the typed value v (o = 0: the "Yes" line).
  void Type(int o, int32_t v) {
    f = v_fld{};
    f.o = static_cast<uint16_t>(o);
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
    edit_state.global_v_fld = &f;  // moving the cursor points it at the screen's field
    Check_auth_code_entered(0);
  }
  void Log_in(int32_t code, int32_t account) {
    Type(1, code);
    Type(2, account);
  }
  // The message line without the blanks around it.
  static std::string Msg() {
    std::string t = edit_state.msg_line.text;
    const size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a, b - a + 1);
  }
  static int32_t Level(int u = 1) { return Db_getval(syst_auth_level, u); }
  util_links saved_util_;
  hook_links saved_hook_;
  mmi_links saved_mmi_;
};

TEST_F(LoginTest, LevelSearchTakesTheFirstLevelHoldingTheAccount) {
  struct Case {
    int32_t code3, code5, code, account;
    int32_t want;
  } cases[] = {
      {300, 500, 300, 33, 3 * 256 + 1},
      {300, 500, 500, 77, 5 * 256 + 4},
      {300, 500, 300, 55, 0},                  // the code of level 3, an account of level 5 only
      {300, 300, 300, 55, 5 * 256 + 1},        // level 5 has the same code: it holds the account
      {300, 300, 300, 33, 3 * 256 + 1},        // both match the code: the first level wins
      {300, 500, 300, 33 + 256, 3 * 256 + 1},  // accounts compare as a byte
      {300, 500, 0, 33, 0},
      {300, 500, 300, 0, 0},
      {300, 500, 301, 33, 0},
  };
  for (const Case& c : cases) {
    Db_raw_put(syst_auth_codes, c.code3, 3);
    Db_raw_put(syst_auth_codes, c.code5, 5);
    EXPECT_EQ(Verify_auth_code(c.code, c.account), c.want) << c.code << " " << c.account;
  }
}

TEST_F(LoginTest, TheCodeAloneMovesOnAndTheAccountLogsIn) {
  Type(1, 300);
  EXPECT_EQ(screen_state.lists.auth_code_entered[1], 300);
  EXPECT_EQ(Level(), 7);
  EXPECT_EQ(Msg(), "");
  Type(2, 33);
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Db_getval(syst_auth_acct_level, 1), 3 * 256 + 1);
  EXPECT_EQ(Msg(), "Access accepted");
  // Both numbers are gone after the attempt.
  EXPECT_EQ(screen_state.lists.auth_code_entered[1], 0);
  EXPECT_EQ(screen_state.lists.auth_code_entered[2], 0);
}

TEST_F(LoginTest, RefusalsSayWhyAndLeaveTheConnectionLoggedOut) {
  Log_in(300, 55);
  EXPECT_EQ(Msg(), "Access Denied! Improper authorization.");
  EXPECT_EQ(Level(), 7);
  // "Yes" right after the refusal: nothing typed, so it asks again.
  Type(0, 0);
  EXPECT_EQ(Msg(), "");
  EXPECT_EQ(Level(), 7);
  // Level 5 with the same code holds the account.
  Db_raw_put(syst_auth_codes, 300, 5);
  Log_in(300, 55);
  EXPECT_EQ(Level(), 4);
  // Another connection logged in.
  Put_auth_level_as_view_only(0);
  EXPECT_EQ(Level(), 7);
  Db_raw_put(syst_uconn_info, 3, 2);
  Db_raw_put(syst_auth_level, 1, 2);
  Log_in(300, 33);
  EXPECT_EQ(Msg(), "Access Denied! Other user authorized.");
  EXPECT_EQ(Level(), 7);
  EXPECT_EQ(Level(2), 1);
}

TEST_F(LoginTest, FiveFailuresLockTheConnectionOutForFiveMinutes) {
  for (int i = 0; i < 4; ++i) Log_in(300, 99);
  EXPECT_EQ(Login_record(1)->failures, 4);
  Log_in(300, 33);  // a success starts the count over
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Login_record(1)->failures, 0);
  Put_auth_level_as_view_only(0);
  for (int i = 0; i < 5; ++i) Log_in(300, 99);
  EXPECT_TRUE(Login_locked(1, now_secs));
  Log_in(300, 33);  // the right numbers, refused unchecked
  EXPECT_EQ(Level(), 7);
  EXPECT_EQ(Msg(), "Access Denied! Too many attempts.");
  EXPECT_FALSE(Login_locked(2, now_secs));  // other connections are not locked
  now_secs += 299;
  Log_in(300, 33);
  EXPECT_EQ(Level(), 7);
  now_secs += 1;
  Log_in(300, 33);
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Msg(), "Access accepted");
}

// Guessing from many nodes gains nothing: ten failed link logins within 300
// s, from whatever nodes and connections, refuse every link login for 300 s
// (the right numbers too) with one line; the keypad is not counted.
TEST_F(LoginTest, LinkLoginsOfAllNodesShareOneBudget) {
  // Ten failures k seconds apart (from 1000 s on), after first (0: none)
  // failures 400 s before.
  const struct {
    const char* what;
    int first;
    int64_t gap;
    bool locked;
  } cases[] = {
      {"ten at once", 0, 0, true},
      {"ten within 297 s", 0, 33, true},
      {"ten over 306 s", 0, 34, false},
      {"four long before, then ten at once", 4, 0, true},
      {"four long before, then ten over 306 s", 4, 34, false},
  };
  Log_capture(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset_login_records();
    Log_capture_take();
    int32_t level_code = 0;
    std::vector<int64_t> times;
    for (int k = 0; k < c.first; ++k) times.push_back(600);
    for (int k = 0; k < 10; ++k) times.push_back(1000 + k * c.gap);
    for (size_t k = 0; k < times.size(); ++k) {
      now_secs = times[k];
      // Nodes and connections in turn, none reaching its own five (account
      // 99 is listed by no level: the connection is told so).
      if (k % 2) EXPECT_EQ(Attempt_login(2 + int(k) % 3, 300, 99, now_secs), LOGIN_UNKNOWN_ACCOUNT);
      else
        EXPECT_EQ(Attempt_node_login(130 + int(k) % 5, 300, 99, now_secs, &level_code),
                  LOGIN_IMPROPER);
    }
    EXPECT_EQ(Link_logins_locked(now_secs), c.locked);
    const std::string log = Log_capture_take();
    EXPECT_EQ(
        log.find("Link logins of every node refused for 300 s after 10 failures within 300 s\n") !=
            std::string::npos,
        c.locked)
        << log;
    EXPECT_EQ(Attempt_node_login(241, 300, 33, now_secs, &level_code),
              c.locked ? LOGIN_LOCKED : LOGIN_ACCEPTED);
    EXPECT_EQ(Attempt_login(4, 500, 55, now_secs), c.locked ? LOGIN_LOCKED : LOGIN_ACCEPTED);
    Db_raw_put(syst_auth_level, 7, 4);
    // The keypad logs in whatever the link did.
    Log_in(300, 33);
    EXPECT_EQ(Level(), 2);
    Put_auth_level_as_view_only(0);
    if (!c.locked) continue;
    // The lock lasts 300 s and says itself once.
    now_secs += 299;
    EXPECT_EQ(Attempt_node_login(242, 300, 33, now_secs, &level_code), LOGIN_LOCKED);
    now_secs += 1;
    EXPECT_EQ(Attempt_node_login(242, 300, 33, now_secs, &level_code), LOGIN_ACCEPTED);
    EXPECT_EQ(Log_capture_take().find("Link logins"), std::string::npos);
  }
  Log_capture(false);
}

TEST_F(LoginTest, FailuresAndLockOutsAreAuditedWithoutTheNumbers) {
  Db_raw_put(audt_lang_enabl, 1, 1);
  const int before = Db_getval(audu_final_anum, 1);
  for (int i = 0; i < 5; ++i) Log_in(300, 98);
  // Five failures, the fifth also starts the lock-out.
  EXPECT_EQ(Db_getval(audu_final_anum, 1), before + 6);
  std::string all;
  for (int b = 1; b <= AUDIT_BLOCKS; ++b) {
    uint8_t raw[AUDIT_BLOCK_SIZE] = {};
    Db_geta(raw, audt_blocks, b);
    if (raw[0] != 0xFF) all.append(reinterpret_cast<const char*>(raw), AUDIT_BLOCK_SIZE);
  }
  EXPECT_NE(all.find("Improper"), std::string::npos);
  EXPECT_NE(all.find("Too many"), std::string::npos);
  EXPECT_EQ(all.find("300"), std::string::npos);
  EXPECT_EQ(all.find("98"), std::string::npos);
}

TEST_F(LoginTest, LogoutWithTheViewGateAsksForTheViewCodeAgain) {
  Log_in(300, 33);
  Db_raw_put(syst_auth_view_enable, 1);
  Db_raw_put(syst_auth_view_validated, 1);
  screen_state.view_code_entered = 5;
  Put_auth_level_as_view_only(0);
  EXPECT_EQ(Level(), 7);
  EXPECT_EQ(Db_getval(syst_auth_view_validated), 0);
  EXPECT_EQ(screen_state.view_code_entered, 0);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 3);
}

TEST_F(LoginTest, ViewCodeOpensOnlyWithTheStoredNonzeroPassword) {
  Db_raw_put(audt_lang_enabl, 1, 1);
  Db_raw_put(syst_auth_view_enable, 1);
  struct Case {
    int32_t stored, typed;
    bool opens;
  } cases[] = {{12345, 12345, true}, {12345, 54321, false}, {0, 0, false}, {12345, 0, false}};
  for (const Case& c : cases) {
    Db_raw_put(syst_auth_view_password, c.stored);
    Db_raw_put(syst_auth_view_validated, 0);
    Reset_login_records();
    const int before = Db_getval(audu_final_anum, 1);
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = c.typed;
    Check_view_code_entered(0);
    EXPECT_EQ(Db_getval(syst_auth_view_validated), c.opens ? 1 : 0) << c.typed;
    EXPECT_EQ(Db_getval(audu_final_anum, 1), before + 1) << c.typed;
    EXPECT_EQ(screen_state.view_code_entered, 0);
    if (!c.opens) {
      EXPECT_EQ(Msg(), "Access Denied! Improper authorization.");
    }
  }
}

TEST_F(LoginTest, SupervisorGateCancelsTheJumpEvenWithEnterFunctionsOff) {
  Db_raw_put(syst_auth_level, 2, 1);
  Tasking_reset();
  Go(90001);
  // The first line whose put is the gate.
  v_fld* gate = nullptr;
  for (int i = 0; i < Num_v_flds(); ++i)
    if (edit_state.v_flds[i].puf == PUF_Is_user_supervisor) gate = &edit_state.v_flds[i];
  ASSERT_NE(gate, nullptr);  // the access codes are for a supervisor only
  Set_location(static_cast<int>(gate - edit_state.v_flds));
  screen_state.disable_enter_functions = 1;
  const int shown = screen_state.current_screen_moi;
  Enter_key(1);
  screen_state.disable_enter_functions = 0;
  EXPECT_EQ(screen_state.current_screen_moi, shown);
  EXPECT_EQ(gate->enter, 0);
  EXPECT_EQ(Msg(), "Access Denied! Improper authorization.");
  // A supervisor goes on to the access codes.
  Db_raw_put(syst_auth_level, 0, 1);
  Go(90001);
  Set_location(static_cast<int>(gate - edit_state.v_flds));
  Enter_key(1);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 90301);
}

TEST_F(LoginTest, AccessLevelPutsFromElsewhereAreRefused) {
  Log_capture(true);
  Log_capture_take();
  struct Case {
    int32_t pnum, value;
    uint8_t kind, uconn;
    int want;
  } cases[] = {
      {syst_auth_acct_level, 257, ORIGIN_PEER, 0, DB_VAL},
      {syst_auth_acct_level, 257, ORIGIN_USER, 2, DB_VAL},
      {syst_auth_level, 0, ORIGIN_PEER, 0, DB_VAL},
      {syst_auth_level, 0, ORIGIN_USER, 2, DB_VAL},
      {syst_auth_level, 7, ORIGIN_USER, 2, DB_AOK},  // logging out is always allowed
      {syst_auth_view_validated, 1, ORIGIN_USER, 2, DB_VAL},
      {syst_auth_view_validated, 0, ORIGIN_PEER, 0, DB_AOK},
      {syst_auth_acct_level, 257, ORIGIN_USER, 1, DB_AOK},  // this program's own user
      {syst_auth_level, 0, ORIGIN_PROGRAM, 0, DB_AOK},
  };
  for (const Case& c : cases) {
    Db_raw_put(syst_auth_level, 7, 1);
    Db_raw_put(syst_auth_acct_level, 0, 1);
    Db_raw_put(syst_auth_view_validated, 0);
    const Put_origin_scope origin(c.kind, c.uconn);
    const int r = c.pnum == syst_auth_view_validated ? Db_putval(c.value, c.pnum)
                                                     : Db_putval(c.value, c.pnum, 1);
    EXPECT_EQ(r, c.want) << c.pnum << " from " << int(c.kind) << "/" << int(c.uconn);
    if (c.want == DB_VAL) {
      EXPECT_EQ(c.pnum == syst_auth_view_validated ? Db_getval(c.pnum) : Db_getval(c.pnum, 1),
                c.pnum == syst_auth_level ? 7 : 0);
    }
  }
  const std::string log = Log_capture_take();
  Log_capture(false);
  EXPECT_NE(log.find("only the unit"), std::string::npos);
  EXPECT_EQ(log.find("257"), std::string::npos) << log;
}

// The request's record as a remote window stores it on the unit.
void Store_request(int u, int32_t code, uint8_t account) {
  uint8_t rec[8] = {};
  std::memcpy(rec, &code, 4);
  rec[4] = account;
  Db_puta(rec, syst_auth_login_request, u);
}

TEST_F(LoginTest, TheUnitChecksARemoteWindowsRequestAndClearsIt) {
  Db_raw_put(syst_uconn_info, 3, 2);
  {
    const Put_origin_scope window(ORIGIN_USER, 2);
    Store_request(2, 300, 33);
  }
  EXPECT_EQ(Level(2), 2);
  EXPECT_EQ(Db_getval(syst_auth_acct_level, 2), 3 * 256 + 1);
  uint8_t rec[8];
  Db_geta(rec, syst_auth_login_request, 2);
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + 8), std::vector<uint8_t>(8, 0));
  // A request for another connection, or from a peer, is refused.
  Put_auth_level_as_view_only(0);
  Db_raw_put(syst_auth_level, 7, 2);
  {
    const Put_origin_scope window(ORIGIN_USER, 3);
    uint8_t r2[8] = {};
    const int32_t code = 300;
    std::memcpy(r2, &code, 4);
    r2[4] = 33;
    EXPECT_EQ(Db_puta(r2, syst_auth_login_request, 2), DB_VAL);
  }
  EXPECT_EQ(Level(2), 7);
  // Wrong numbers count for the requesting connection.
  {
    const Put_origin_scope window(ORIGIN_USER, 2);
    Store_request(2, 300, 99);
  }
  EXPECT_EQ(Login_record(2)->failures, 1);
  EXPECT_EQ(Level(2), 7);
}

std::vector<msg_buf> link_got;

TEST_F(LoginTest, ARemoteWindowSendsTheNumbersAndSetsNoLevel) {
  unit_type = JX;
  this_unit_addr = 105;  // the window's own node
  this_QX_addr = 3;
  this_QX_connport = 1;
  uconn0 = 1;  // connection 2
  Tasking_reset();
  // The Ethernet link task takes what goes to the unit.
  link_got.clear();
  Set_task_procedure(ROW_ETHR, [](msg_buf* m) {
    if (m) link_got.push_back(*m);
  });
  Log_in(300, 55);  // wrong numbers: the window does not judge them
  // The message went to the link task or waits in its queue.
  std::vector<msg_buf> got = link_got;
  for (int i = 0; i < tasking.task_queue_len; i++)
    if (tasking.task_queue[i].row == ROW_ETHR) got.push_back(*tasking.task_queue[i].msg);
  Set_task_procedure(ROW_ETHR, nullptr);
  this_unit_addr = this_QX_addr = this_QX_connport = 0;
  EXPECT_EQ(Level(2), 7);
  EXPECT_EQ(Db_getval(syst_auth_acct_level, 2), 0);
  EXPECT_EQ(Msg(), "Wait...sending request to Velkor");
  ASSERT_EQ(got.size(), 1u);
  const msg_buf& m = got[0];
  EXPECT_EQ(m.fc, FC_PARAM_STATUS);
  EXPECT_EQ(m.sndr, 105 * 256 + 201);
  EXPECT_EQ(m.rcvr, 3 * 256 + 200);
  EXPECT_EQ(m.flags >> 6, 1);
  EXPECT_EQ(m.len, 20);
  EXPECT_EQ(m.body[0], 6);
  uint16_t w = 0;
  std::memcpy(&w, m.body + 2, 2);
  EXPECT_EQ(w, syst_auth_login_request);
  std::memcpy(&w, m.body + 6, 2);
  EXPECT_EQ(w, 2);
  int32_t code = 0;
  std::memcpy(&code, m.body + 12, 4);
  EXPECT_EQ(code, 300);
  EXPECT_EQ(m.body[16], 55);
}

TEST_F(LoginTest, ARemoteWindowSendsNoLoginWhileTheUnitHasAnotherUser) {
  unit_type = JX;
  this_unit_addr = 105;
  this_QX_addr = 3;
  this_QX_connport = 1;
  uconn0 = 1;  // connection 2
  Tasking_reset();
  link_got.clear();
  Set_task_procedure(ROW_ETHR, [](msg_buf* m) {
    if (m) link_got.push_back(*m);
  });
  Db_raw_put(syst_auth_level, 0, 1);  // the unit's keypad, as the unit's puts show it here
  Log_in(300, 33);
  size_t queued = 0;
  for (int i = 0; i < tasking.task_queue_len; i++) queued += tasking.task_queue[i].row == ROW_ETHR;
  Set_task_procedure(ROW_ETHR, nullptr);
  this_unit_addr = this_QX_addr = this_QX_connport = 0;
  EXPECT_EQ(link_got.size() + queued, 0u);
  EXPECT_EQ(Msg(), "Access Denied! Other user authorized.");
  EXPECT_EQ(Level(2), 7);
}

TEST_F(LoginTest, ARemoteWindowShowsTheUnitsRefusalOfItsLogin) {
  unit_type = JX;
  const auto saved = mmi_task_link;
  mmi_task_link.is_role_unit = [] { return false; };
  Go(50101);
  // The unit's answers to the window's login request: accepted, then refused.
  for (uint8_t rc : {0, 6}) {
    edit_state.msg_line = msg_line_rec{};
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_TASK, &m));
    Msg_data_header(m, FC_PARAM_STATUS, 0 * 256 + 200, 105 * 256 + 201, 0, Msg_flags(1, 0));
    m->cmdret = rc;
    m->len = 20;
    std::memset(m->body, 0, 20);
    const uint16_t pnum = syst_auth_login_request;
    std::memcpy(m->body + 2, &pnum, 2);
    Mmi_task(m);
    EXPECT_EQ(Msg(), rc ? "Access Denied! Improper authorization." : "") << int(rc);
  }
  mmi_task_link = saved;
}

}  // namespace
