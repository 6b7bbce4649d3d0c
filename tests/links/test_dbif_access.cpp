// What a sender may do over the PC link: the login state only the unit sets,
// secrets and clears need level 0, most requests need a connection, and the
// frames of the PC front end are checked as they come in.
#include <gtest/gtest.h>

#include <algorithm>

#include "Database/hooks/hooks.h"
#include "Mmi/act/login.h"
#include "links/dde.h"
#include "links/dde_conv.h"
#include "links/dde_guard.h"
#include "links/quill_session.h"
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
    // Conversations are numbers here, every one open; node 3 is a peer that
    // speaks over conversation 1, which gave its key.
    dde_conv_open = [](int h) { return h != 0; };
    Dde_conv_reset();
    Dde_set_peer_units("3");
    Dde_set_peer_key(3, PEER_KEY);
    Dde_peer_connect(1, reinterpret_cast<const uint8_t*>(PEER_KEY), strlen(PEER_KEY));
  }
  static constexpr const char* PEER_KEY = "key-of-unit-3";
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
  // syst_uconn_vals[entry][k] = v, four bytes.
  static bytes Uconn_vals(int entry, int k, uint8_t v) {
    bytes b = Value(FORM_INT, syst_uconn_vals, entry, {v, 0, 0, 0});
    b[8] = uint8_t(k);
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
    int answer = 6;  // a refusal for level has a code of its own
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
      {"another entry's screen", 101, Uconn_vals(3, 2, 60)},
      {"a secret at level 7", 101, Value(FORM_INT, syst_auth_codes, 1, {1, 0, 0, 0}),
       LINK_NEEDS_LEVEL},
      {"a put without a connection", 104, Value(FORM_BYTE, refr_num_of_sctn_groups, 1, {2})},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Log_capture_take();
    EXPECT_EQ(Put_answer(r.node, r.body), r.answer);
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
  // What a window runs and shows (its version, screen, text update) at its
  // own entry, so a logged-out window's start refuses nothing.
  Log_capture_take();
  EXPECT_EQ(Put_answer(101, Uconn_vals(2, 2, 60)), 0);
  EXPECT_EQ(Db_getval(syst_uconn_vals, 2, 2), 60);
  EXPECT_EQ(Log_capture_take().find("refused"), std::string::npos);
}

// A logout request: the logged-out level at its own entry, taken at any
// level with one line and no login counted; any other level, another entry
// or a peer stays refused.
TEST_F(DbifAccess, AConnectionLogsItselfOutAndNothingElse) {
  Connected(102, 2, 1, 3);  // entry 3, logged in at level 3
  struct row {
    const char* what;
    int node;
    bytes body;
    int answer;
    int level2, level3;  // the entries' levels after it
  } rows[] = {
      {"another entry logged out", 101, Value(FORM_BYTE, syst_auth_level, 3, {7}), 6, 0, 3},
      {"a peer logs an entry out", 3, Value(FORM_BYTE, syst_auth_level, 3, {7}), 6, 0, 3},
      {"its own entry to level 2", 102, Value(FORM_BYTE, syst_auth_level, 3, {2}), 6, 0, 3},
      {"its own entry logged out", 102, Value(FORM_BYTE, syst_auth_level, 3, {7}), 0, 0, 7},
      {"again, as a word", 102, Value(FORM_WORD, syst_auth_level, 3, {7, 0}), 0, 0, 7},
      {"entry 2 logs itself out", 101, Value(FORM_INT, syst_auth_level, 2, {7, 0, 0, 0}), 0, 7, 7},
  };
  Db_putval(0, syst_auth_level, 2);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Log_capture_take();
    EXPECT_EQ(Put_answer(r.node, r.body), r.answer);
    EXPECT_EQ(Db_getval(syst_auth_level, 2), r.level2);
    EXPECT_EQ(Db_getval(syst_auth_level, 3), r.level3);
    const std::string log = Log_capture_take();
    if (r.answer) {
      EXPECT_NE(log.find("refused"), std::string::npos) << log;
    } else {
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_NE(log.find("logged out\n"), std::string::npos) << log;
      EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    }
  }
  // No failed login was counted.
  for (int entry : {2, 3}) EXPECT_EQ(Login_record(entry)->failures, 0) << entry;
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
    const bool for_level = !r.taken && strstr(r.line, "needs level");
    EXPECT_EQ(Put_answer(r.node, body), r.taken ? 0 : for_level ? LINK_NEEDS_LEVEL : 6);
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
  EXPECT_EQ(Put_answer(101, Value(FORM_INT, syst_auth_codes, 1, {}), CMD_READ), LINK_NEEDS_LEVEL);
  EXPECT_EQ(Body(Sent(FC_PARAM_STATUS).back()), bytes{0x01}) << "the levels that may: 0";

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
    uint8_t account;
    int answer;  // what the window hears
  } rows[] = {
      {"someone is logged in at the keypad", 0, 4321, 9, LINK_LOGIN_OTHER_USER},
      {"wrong code", 7, 4320, 9, LINK_LOGIN_WRONG_CODE},
      {"an account no level lists", 7, 4321, 77, LINK_LOGIN_UNKNOWN_ACCOUNT},
      {"nobody at the keypad", 7, 4321, 9, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Db_putval(r.keypad, syst_auth_level, 1);
    Db_putval(7, syst_auth_level, 2);
    Log_capture_take();
    const int rc = Put_answer(101, request(r.code, r.account));
    const std::string log = Log_capture_take();
    EXPECT_EQ(rc, r.answer);
    if (r.answer == 0) {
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
  // Five failures lock the connection out: the right code then hears so.
  Db_putval(7, syst_auth_level, 2);
  for (int k = 0; k < LOGIN_MAX_FAILURES; ++k)
    EXPECT_EQ(Put_answer(101, request(4320, 9)), LINK_LOGIN_WRONG_CODE);
  EXPECT_EQ(Put_answer(101, request(4321, 9)), LINK_LOGIN_LOCKED);
  EXPECT_EQ(Db_getval(syst_auth_level, 2), 7);
}

TEST_F(DbifAccess, FramesOfTheFrontEndAreCheckedOnTheWayIn) {
  unit_type = QX;
  // PC node 100 holds entry 2 here: unit 0 answers PC nodes 100 and 120 only.
  Connected(100);
  Dde_guard_reset();
  auto frame = [](int sndr_node, task_id task, func_code fc, int link) {
    const uint16_t sndr = Task_addr(sndr_node, DBIF_TASK_ID), rcvr = Task_addr(0, task);
    bytes f = {0,
               0,
               uint8_t(Fc_wire(fc)),
               uint8_t(Fc_wire(fc) >> 8),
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
    int level;         // of node 100's connection
    const char* line;  // part of the log
    int conv = 1;      // the conversation it comes over
  } rows[] = {
      {"a PC without a connection to the clock task", frame(120, RTIM_TASK_ID, FC_SET_TIME, 1),
       false, 7, "without a connection"},
      {"the connected PC logged out to the clock task", frame(100, RTIM_TASK_ID, FC_SET_TIME, 1),
       false, 7,
       "fc=790 from 100.200 (link 1) refused: setting the clock needs level 0 or 1 (level 7)"},
      {"the connected PC at level 2 to the clock task", frame(100, RTIM_TASK_ID, FC_SET_TIME, 1),
       false, 2, "setting the clock needs level 0 or 1 (level 2)"},
      {"the connected PC at level 1 to the clock task", frame(100, RTIM_TASK_ID, FC_SET_TIME, 1),
       true, 1, "fc=790 from 100.200 (link 1) accepted: level 1"},
      {"a listed peer to the clock task", frame(3, RTIM_TASK_ID, FC_SET_TIME, 1), true, 7,
       "fc=790 from 3.200 (link 1) accepted: level 0"},
      {"an unlisted peer to the clock task", frame(4, RTIM_TASK_ID, FC_SET_TIME, 1), false, 7,
       "Bad frame dropped: fc=790 claims peer node 4"},
      {"a listed peer over a conversation without its key", frame(3, DBIF_TASK_ID, FC_DB_CLEAR, 1),
       false, 7, "Bad frame dropped: fc=825 claims peer node 3", 2},
      {"the connected PC on another link", frame(100, RTIM_TASK_ID, FC_SET_TIME, 2), false, 0,
       "without a connection"},
      {"a PC without a connection to the database interface",
       frame(120, DBIF_TASK_ID, FC_CONNECT, 1), true, 7, ""},
      {"a PC node this unit does not serve", frame(104, DBIF_TASK_ID, FC_CONNECT, 1), false, 7,
       "Bad frames dropped: fc=821 from node 104, a PC node this unit does not serve"},
      {"a frame claiming this unit as sender", frame(0, DBIF_TASK_ID, FC_DB_CLEAR, 1), false, 7,
       "claims this unit as sender"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    runs().clear();
    Db_putval(r.level, syst_auth_level, 2);
    Log_capture_take();
    EXPECT_EQ(Dde_frame_poke(r.conv, r.f.data(), r.f.size()), r.taken);
    Run_pending_tasks();
    EXPECT_EQ(runs().size(), r.taken ? 1u : 0u);
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find(r.line), std::string::npos) << log;
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

}  // namespace

namespace {

// A frame as it travels: sender address, this unit's task, link 1.
bytes Frame(int sndr, int task, func_code fc, uint8_t cmdret, const bytes& body) {
  bytes f = {0,
             0,
             uint8_t(Fc_wire(fc)),
             uint8_t(Fc_wire(fc) >> 8),
             uint8_t(sndr),
             uint8_t(sndr >> 8),
             uint8_t(task),
             0,
             0,
             0,
             uint8_t(1 << 6 | 1),
             cmdret,
             uint8_t(body.size()),
             uint8_t(body.size() >> 8)};
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

// A request-server packet for unit 0 (header little-endian).
bytes Quill_packet(int subcode, const bytes& data) {
  bytes p = {0, 0, uint8_t(data.size() + 8), 0, uint8_t(subcode), 0, uint8_t(data.size()), 0};
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

// Login 13579 for account 1; the clock set to 2030 (seconds, big-endian).
const bytes LOGIN = {'1', '3', '5', '7', '9', '0', '0', '1'};
const bytes CLOCK_2030 = {0x71, 0x3F, 0xB3, 0x00};

// Every identity a frame can claim belongs to one conversation: the node a
// connection was accepted over, and the request-server sessions, each
// conversation's own whatever numbers its frames carry. Frames claiming
// another conversation's are dropped with one line; a frame that borrows
// nothing finds no session of another conversation.
TEST_F(DbifAccess, EveryIdentityBelongsToOneConversation) {
  Db_putval(13579, syst_auth_codes, 1);
  Db_putval(1, syst_acct_codes, 1, 1);
  Db_putval(7, syst_auth_level, 1);
  // Conversation 3 is the stand-alone request server's item: its login
  // makes a level-0 session of node 110 and its own task byte.
  const bytes login = Quill_packet(9, LOGIN);
  Dde_quill_poke(3, login.data(), login.size());
  const int t3 = Dde_quill_task(3, nullptr);
  ASSERT_NE(t3, 0);
  ASSERT_NE(Quill_session_of(static_cast<uint16_t>(110 * 256 + t3), 3), nullptr);
  // Conversation 5 logs in over the PC link as the unconnected node 120.
  const bytes l120 = Frame(120 * 256 + 200, 200, FC_QUILL, CMD_WRITE, Quill_packet(9, LOGIN));
  ASSERT_TRUE(Dde_frame_poke(5, l120.data(), l120.size()));
  Run_pending_tasks();
  ASSERT_NE(Quill_session_of(120 * 256 + 200, 5), nullptr);

  const bytes clock = Quill_packet(40, CLOCK_2030);
  const bytes version = {0, 0, 0x08, 0x35};  // 2101
  Dde_guard_reset();                         // the unserved node's flood is said anew
  struct row {
    const char* what;
    int conv;
    bytes frame;
    bool taken;
    const char* line;  // part of the log
  } rows[] = {
      {"node 110 with the task byte of conversation 3", 4,
       Frame(110 * 256 + t3, 200, FC_QUILL, CMD_WRITE, clock), false,
       "Bad frame dropped: fc=880 claims node 110 of another conversation\n"},
      {"node 110 with a byte nobody has, while the item is in use", 4,
       Frame(110 * 256 + (t3 % 255) + 1, 200, FC_QUILL, CMD_WRITE, clock), false,
       "Bad frame dropped: fc=880 claims node 110 of another conversation\n"},
      {"node 110 with another byte over the item's own conversation", 3,
       Frame(110 * 256 + (t3 % 255) + 1, 200, FC_QUILL, CMD_WRITE, clock), false,
       "Bad frame dropped: fc=880 claims node 110 of another conversation\n"},
      // The request server's node is its item's; over the PC link it is a
      // PC node like any other, which unit 0 does not serve.
      {"node 110 with its own byte over the item's conversation", 3,
       Frame(110 * 256 + t3, 200, FC_QUILL, CMD_WRITE, clock), false,
       "fc=880 from node 110, a PC node this unit does not serve"},
      {"node 120 as conversation 5 logged it in, over 6", 6,
       Frame(120 * 256 + 200, 200, FC_QUILL, CMD_WRITE, clock), true,
       "Quill: sub-code 40 refused (level 7)\n"},
      {"node 120 over its own conversation", 5,
       Frame(120 * 256 + 200, 200, FC_QUILL, CMD_WRITE, clock), true,
       "Quill: sub-code 40 from 120.200 set the clock (level 0)\n"},
      {"node 100 connects over conversation 7", 7,
       Frame(100 * 256 + 200, 200, FC_CONNECT, CMD_WRITE_NOREPLY, version), true, ""},
      {"node 100 over conversation 8 once connected", 8,
       Frame(100 * 256 + 200, 200, FC_KEEP_ALIVE, CMD_WRITE_NOREPLY, {}), false,
       "Bad frame dropped: fc=820 claims node 100 of another conversation\n"},
      {"node 100 over its connection's conversation", 7,
       Frame(100 * 256 + 200, 200, FC_KEEP_ALIVE, CMD_WRITE_NOREPLY, {}), true, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Log_capture_take();
    EXPECT_EQ(Dde_frame_poke(r.conv, r.frame.data(), r.frame.size()), r.taken);
    Run_pending_tasks();
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find(r.line), std::string::npos) << log;
    if (!r.taken) {
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
  }
  EXPECT_EQ(Dde_node_conv(100), 7);
  // Once node 100's connection ends, its conversation holds it no more.
  End_transfer();
  const bytes bye = Frame(100 * 256 + 200, 200, FC_DISCONNECT, CMD_WRITE_NOREPLY, {});
  ASSERT_TRUE(Dde_frame_poke(7, bye.data(), bye.size()));
  Run_pending_tasks();
  const bytes again = Frame(100 * 256 + 200, 200, FC_KEEP_ALIVE, CMD_WRITE_NOREPLY, {});
  EXPECT_TRUE(Dde_frame_poke(8, again.data(), again.size()));
  Run_pending_tasks();
  // The end of conversation 5 ends its session.
  Quill_end_conv_sessions(5);
  EXPECT_EQ(Quill_session_of(120 * 256 + 200, 5), nullptr);
}

}  // namespace
