// What a sender may do over the PC link: the login state only the unit sets,
// secrets and clears need level 0, most requests need a connection, and the
// frames of the PC front end are checked as they come in.
#include <gtest/gtest.h>

#include <algorithm>

#include "Database/hooks/hooks.h"
#include "links/dde.h"
#include "links/dde_conv.h"
#include "platform/ipc.h"
#include "tests/links/dbif_env.h"

namespace {

using bytes = std::vector<uint8_t>;

class DbifAccess : public DbifEnv {
 protected:
  void SetUp() override {
    DbifEnv::SetUp();
    Reset_login_records();
    Login_install();
    Connected(101);  // entry 2, logged out
    // Conversations are numbers here, every one open; node 3 is a peer.
    dde_conv_open = [](int h) { return h != 0; };
    Dde_conv_reset();
    Dde_set_peer_units("3");
  }
  void TearDown() override {
    Dde_set_peer_units("");
    Dde_conv_reset();
    dde_conv_open = Ipc_conv_open;
    hook_link.login_request = nullptr;
    DbifEnv::TearDown();
  }
  // A parameter value message: form, pnum, three indices, value.
  static bytes Value(int form, int32_t pnum, int i1, const bytes& value) {
    bytes b = {
        uint8_t(form), 0, uint8_t(pnum), uint8_t(pnum >> 8), 0, 0, uint8_t(i1), 0, 0, 0, 0, 0};
    b.insert(b.end(), value.begin(), value.end());
    return b;
  }
  static int Put_answer(int node, const bytes& body, uint8_t cmdret = CMD_WRITE) {
    runs().clear();
    From(node, FC_PARAM_STATUS, cmdret, body);
    const auto a = Sent(FC_PARAM_STATUS);
    return a.empty() ? -1 : a.back().cmdret;
  }
};

TEST_F(DbifAccess, RemotePutsOfTheLoginStateAreRefused) {
  struct row {
    const char* what;
    int node;
    bytes body;
  } rows[] = {
      {"257 into the account level of its entry", 101,
       Value(FORM_WORD, syst_auth_acct_level, 2, {1, 1})},
      {"level 0 into its entry", 101, Value(FORM_BYTE, syst_auth_level, 2, {0})},
      {"level 0 from a peer", 3, Value(FORM_BYTE, syst_auth_level, 2, {0})},
      {"another entry's login request", 101,
       Value(FORM_RAW, syst_auth_login_request, 3, {1, 0, 0, 0, 1, 0, 0, 0})},
      {"another connection entry", 101, Value(FORM_BYTE, syst_uconn_info, 3, {25})},
      {"its own entry changed", 101, Value(FORM_BYTE, syst_uconn_info, 2, {25})},
      {"another entry's origin", 101, Value(FORM_BYTE, syst_connect_origin, 3, {4})},
      {"a secret at level 7", 101, Value(FORM_INT, syst_auth_codes, 1, {1, 0, 0, 0})},
      {"a put without a connection", 104, Value(FORM_BYTE, refr_num_of_sctn_groups, 1, {2})},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Log_capture_take();
    EXPECT_EQ(Put_answer(r.node, r.body), 6);
    EXPECT_EQ(Db_getval(syst_auth_level, 2), 7);
    EXPECT_EQ(Db_getval(syst_auth_acct_level, 2), 0);
    EXPECT_EQ(Entry(1), 21);
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 0);
    EXPECT_NE(Log_capture_take().find("refused"), std::string::npos);
  }
  // Its own entry unchanged, and the origin of its own connection, are
  // taken logged in or not.
  EXPECT_EQ(Put_answer(101, Value(FORM_BYTE, syst_uconn_info, 2, {21})), 0);
  EXPECT_EQ(Put_answer(101, Value(FORM_BYTE, syst_connect_origin, 2, {4})), 0);
  EXPECT_EQ(Db_getval(syst_connect_origin, 2), 4);
}

TEST_F(DbifAccess, AWriteNeedsALoginWhoseLevelMayChangeTheParameter) {
  const int32_t hvac_config = hvac_ahu_exists, hvac_setting = hvcl_target;
  struct row {
    int node;
    int level;  // of node 101's connection
    int32_t pnum;
    int form;
    bytes value;
    bool taken;
    const char* line;  // part of the refusal's line
  } rows[] = {
      {101,
       7,
       rfct_target_temp,
       FORM_SWORD,
       {35, 0},
       false,
       "fc=828 from 101.200 (link 1) refused: parameter 1306 needs level 0..3 (level 7)"},
      {101,
       7,
       syst_allow_unauth_man_defr,
       FORM_BYTE,
       {1},
       false,
       "refused: parameter 4810 needs level 0 (level 7)"},
      {101, 3, rfct_target_temp, FORM_SWORD, {30, 0}, true, nullptr},
      {101,
       3,
       refr_num_of_sctn_groups,
       FORM_BYTE,
       {2},
       false,
       "refused: parameter 1002 needs level 0..2 (level 3)"},
      {101,
       3,
       syst_auth_cs_level,
       FORM_BYTE,
       {0},
       false,
       "refused: parameter 4903 needs level 0 (level 3)"},
      {101,
       3,
       syst_auth_cs_level_bits,
       FORM_INT,
       {0xFF, 0xFF, 0xFF, 0},
       false,
       "refused: parameter 4915 needs level 0 (level 3)"},
      {101, 3, syst_acct_codes, FORM_BYTE, {5}, false, "parameter 4827 needs level 0 (level 3)"},
      {101, 3, hvac_config, FORM_BYTE, {1}, false, "needs level 0, 1 or 4 (level 3)"},
      {101, 3, hvac_setting, FORM_SWORD, {70, 0}, false, "needs level 0, 1, 4 or 5 (level 3)"},
      {101, 2, refr_num_of_sctn_groups, FORM_BYTE, {2}, true, nullptr},
      {101, 5, hvac_setting, FORM_SWORD, {70, 0}, true, nullptr},
      {101, 5, hvac_config, FORM_BYTE, {1}, false, "needs level 0, 1 or 4 (level 5)"},
      {101, 6, acfg_setpoint, FORM_SWORD, {5, 0}, false, "needs level 0, 1, 2 or 4 (level 6)"},
      {101, 0, syst_auth_cs_level, FORM_BYTE, {1}, true, nullptr},
      {3, 7, refr_num_of_sctn_groups, FORM_BYTE, {4}, true, nullptr},  // a listed peer
      {4, 7, refr_num_of_sctn_groups, FORM_BYTE, {2}, false, "fc=828 from 4.200 (link 1) refused"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.pnum) + " at level " + std::to_string(r.level) + " from " +
                 std::to_string(r.node));
    Db_putval(r.level, syst_auth_level, 2);
    bytes body = Value(r.form, r.pnum, 1, r.value);
    body[8] = 1;  // index 2 (of the parameters that have one)
    const int32_t before = Db_raw_get(r.pnum, 1, 1);
    Log_capture_take();
    EXPECT_EQ(Put_answer(r.node, body), r.taken ? 0 : 6);
    const std::string log = Log_capture_take();
    if (r.taken) {
      EXPECT_NE(Db_raw_get(r.pnum, 1, 1), before) << "stored";
      EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    } else {
      EXPECT_EQ(Db_raw_get(r.pnum, 1, 1), before) << "nothing changed";
      EXPECT_NE(log.find(r.line), std::string::npos) << log;
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
  }
}

TEST_F(DbifAccess, SecretsAndClearsNeedLevelZero) {
  Db_putval(3, refr_num_of_sctn_groups);
  From(101, FC_DB_CLEAR, CMD_WRITE_NOREPLY, {});
  EXPECT_TRUE(Sent(FC_RESET_NOTICE).empty());
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  EXPECT_EQ(Put_answer(101, Value(FORM_INT, syst_auth_codes, 1, {}), CMD_READ), 6);

  // A secret by global put at level 3 is skipped.
  Db_putval(3, syst_auth_level, 2);
  Db_putval(1234, syst_auth_codes, 1);
  From(101, GLPUT, CMD_WRITE_NOREPLY,
       {uint8_t(syst_auth_codes), uint8_t(syst_auth_codes >> 8), 0x31, 1, 0, 0x39, 0x30});
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), 1234);

  // Level 0 writes a secret; reading one answers zeros (secrets never
  // leave the unit).
  Db_putval(0, syst_auth_level, 2);
  EXPECT_EQ(Put_answer(101, Value(FORM_INT, syst_auth_codes, 1, {0x39, 0x30, 0, 0})), 0);
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), 12345);
  EXPECT_EQ(Put_answer(101, Value(FORM_INT, syst_auth_codes, 1, {}), CMD_READ), 0);
  const auto a = Sent(FC_PARAM_STATUS);
  ASSERT_EQ(a.back().len, PV_VALUE + 4);
  EXPECT_EQ(Body(a.back()), Value(FORM_INT, syst_auth_codes, 1, {0, 0, 0, 0}));
}

TEST_F(DbifAccess, ALoginRequestAtItsOwnEntrySetsItsLevelOrAnswersRefused) {
  Db_putval(4321, syst_auth_codes, 3);
  Db_putval(9, syst_acct_codes, 3, 1);
  auto request = [](int32_t code, uint8_t account) {
    bytes rec(8, 0);
    memcpy(rec.data(), &code, 4);
    rec[4] = account;
    return Value(FORM_RAW, syst_auth_login_request, 2, rec);
  };
  struct row {
    const char* what;
    int keypad;  // level of the unit's own keypad
    int32_t code;
    bool accepted;
  } rows[] = {
      {"someone is logged in at the keypad", 0, 4321, false},
      {"wrong code", 7, 4320, false},
      {"nobody at the keypad", 7, 4321, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Db_putval(r.keypad, syst_auth_level, 1);
    Db_putval(7, syst_auth_level, 2);
    Log_capture_take();
    const int rc = Put_answer(101, request(r.code, 9));
    const std::string log = Log_capture_take();
    if (r.accepted) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(Db_getval(syst_auth_level, 2), 2);  // level code 3
      EXPECT_EQ(Db_getval(syst_auth_acct_level, 2), 3 * 256 + 1);
    } else {
      EXPECT_NE(rc, 0);  // the window hears it
      EXPECT_EQ(Db_getval(syst_auth_level, 2), 7);
      EXPECT_NE(log.find("the login was refused"), std::string::npos) << log;
      EXPECT_EQ(log.find("4321"), std::string::npos) << log;
    }
  }
}

TEST_F(DbifAccess, FramesOfTheFrontEndAreCheckedOnTheWayIn) {
  unit_type = QX;
  auto frame = [](int sndr_node, int task, uint16_t fc, int link) {
    const uint16_t sndr = static_cast<uint16_t>(sndr_node * 256 + 200),
                   rcvr = static_cast<uint16_t>(0 * 256 + task);
    bytes f = {0,
               0,
               uint8_t(fc),
               uint8_t(fc >> 8),
               uint8_t(sndr),
               uint8_t(sndr >> 8),
               uint8_t(rcvr),
               uint8_t(rcvr >> 8),
               0,
               0,
               uint8_t(link << 6 | 1),
               2,
               12,
               0};
    f.resize(f.size() + 12, 0);
    return f;
  };
  struct row {
    const char* what;
    bytes f;
    bool taken;
    int level;         // of node 101's connection
    const char* line;  // part of the log
  } rows[] = {
      {"a PC without a connection to the clock task", frame(104, RTIM_TASK_ID, FC_SET_TIME, 1),
       false, 7, "without a connection"},
      {"the connected PC logged out to the clock task", frame(101, RTIM_TASK_ID, FC_SET_TIME, 1),
       false, 7,
       "fc=790 from 101.200 (link 1) refused: setting the clock needs level 0 or 1 (level 7)"},
      {"the connected PC at level 2 to the clock task", frame(101, RTIM_TASK_ID, FC_SET_TIME, 1),
       false, 2, "setting the clock needs level 0 or 1 (level 2)"},
      {"the connected PC at level 1 to the clock task", frame(101, RTIM_TASK_ID, FC_SET_TIME, 1),
       true, 1, "fc=790 from 101.200 (link 1) accepted: level 1"},
      {"a listed peer to the clock task", frame(3, RTIM_TASK_ID, FC_SET_TIME, 1), true, 7,
       "fc=790 from 3.200 (link 1) accepted: level 0"},
      {"an unlisted peer to the clock task", frame(4, RTIM_TASK_ID, FC_SET_TIME, 1), false, 7,
       "Bad frame dropped: fc=790 claims peer node 4"},
      {"the connected PC on another link", frame(101, RTIM_TASK_ID, FC_SET_TIME, 2), false, 0,
       "without a connection"},
      {"a PC without a connection to the database interface", frame(104, 200, FC_CONNECT, 1), true,
       7, ""},
      {"a frame claiming this unit as sender", frame(0, 200, FC_DB_CLEAR, 1), false, 7,
       "claims this unit as sender"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    runs().clear();
    Db_putval(r.level, syst_auth_level, 2);
    Log_capture_take();
    EXPECT_EQ(Dde_frame_poke(1, r.f.data(), r.f.size()), r.taken);
    Run_pending_tasks();
    EXPECT_EQ(runs().size(), r.taken ? 1u : 0u);
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find(r.line), std::string::npos) << log;
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

}  // namespace
