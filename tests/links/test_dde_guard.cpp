// What the unit keeps away before any handler: frames from PC nodes it does
// not serve (its address rule) are dropped with one line a flood, so
// rotating the sender node reaches no handler and no login count; the
// account lists, account levels and level permissions are read over the
// link only at level 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/act/login.h"
#include "links/dde.h"
#include "links/dde_conv.h"
#include "links/dde_guard.h"
#include "platform/clock.h"
#include "platform/ipc.h"
#include "tests/links/dbif_env.h"

namespace {

using bytes = std::vector<uint8_t>;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class DdeGuard : public DbifEnv {
 protected:
  void SetUp() override {
    DbifEnv::SetUp();
    Reset_login_records();
    dde_conv_open = [](int h) { return h != 0; };
    Dde_conv_reset();
    Dde_guard_reset();
    unit_type = QX;
  }
  void TearDown() override {
    this_unit_addr = this_QX_addr = 0;
    Dde_conv_reset();
    Dde_guard_reset();
    dde_conv_open = Ipc_conv_open;
    DbifEnv::TearDown();
  }
  // A frame as it travels from node.200 to this unit's task 200: fc 880,
  // a request-server login (sub-code 9) with code "13333" and account "001".
  static bytes Login_frame(int node) {
    const std::string digits = "13333001";
    bytes body = {0, 0, 0, 0, 9, 0, 8, 0};
    for (const auto c : digits) body.push_back(static_cast<uint8_t>(c));
    const int sndr = node * 256 + 200, rcvr = this_unit_addr * 256 + 200;
    bytes f = {0,
               0,
               0x70,
               0x03,  // 880
               uint8_t(sndr),
               uint8_t(sndr >> 8),
               uint8_t(rcvr),
               uint8_t(rcvr >> 8),
               0,
               0,
               0x41,
               0,
               uint8_t(body.size()),
               0};
    for (const auto c : body) f.push_back(static_cast<uint8_t>(c));
    return f;
  }
};

TEST_F(DdeGuard, AUnitServesThePcNodesOfItsAddressOnly) {
  const struct {
    int address;
    std::vector<int> served, not_served;
  } cases[] = {
      {0, {100, 120}, {99, 101, 105, 110, 111, 119, 121, 130, 200, 241, 255}},
      {5, {105, 125}, {100, 110, 120, 145}},
      {10, {110}, {100, 111, 130}},
      {19, {119}, {100, 139}},
      {20, {}, {100, 120, 140}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    this_QX_addr = static_cast<uint8_t>(c.address);
    for (int n : c.served) EXPECT_TRUE(Dde_pc_node_served(n)) << n;
    for (int n : c.not_served) EXPECT_FALSE(Dde_pc_node_served(n)) << n;
  }
}

// 690 guesses from nodes 101..255 in turn, none of them served: no handler
// sees one (no task runs, no node counts a login), one line says it; the
// served node is heard as before.
TEST_F(DdeGuard, RotatingNodesReachNoHandlerAndTheFloodIsOneLine) {
  Db_putval(13579, syst_auth_codes, 1);
  Db_putval(1, syst_acct_codes, 1, 1);
  Log_capture_take();
  int node = 101;
  for (int k = 0; k < 690; ++k) {
    if (Dde_pc_node_served(node)) node = node == 255 ? 101 : node + 1;
    const bytes f = Login_frame(node);
    runs().clear();
    EXPECT_FALSE(Dde_frame_poke(1 + k % 7, f.data(), f.size()));
    Run_pending_tasks();
    EXPECT_TRUE(runs().empty()) << node;
    node = node == 255 ? 101 : node + 1;
  }
  for (int n = 0; n < 256; ++n) EXPECT_EQ(Node_login_record(n)->failures, 0) << n;
  const std::string log = Log_capture_take();
  EXPECT_EQ(Count(log, "\n"), 1) << log;
  EXPECT_EQ(Count(log, "a PC node this unit does not serve"), 1) << log;
  // A served node is heard as before.
  const bytes f = Login_frame(100);
  EXPECT_TRUE(Dde_frame_poke(9, f.data(), f.size()));
}

// pcfront finds its node by asking all units for their list from nodes 100
// on: the nodes another unit serves get no answer here, and no line.
TEST_F(DdeGuard, AFrontEndsProbeForItsNodeIsDroppedWithoutALine) {
  this_unit_addr = this_QX_addr = 3;
  Log_capture_take();
  for (int node = 100; node < 103; ++node) {
    bytes probe = Login_frame(node);
    probe.resize(14);
    probe[2] = uint8_t(Fc_wire(FC_UNIT_LIST)), probe[3] = uint8_t(Fc_wire(FC_UNIT_LIST) >> 8);
    probe[7] = ALL_UNITS_NODE;
    probe[11] = CMD_READ;
    probe[12] = 0;
    runs().clear();
    EXPECT_FALSE(Dde_frame_poke(1, probe.data(), probe.size())) << node;
    Run_pending_tasks();
    EXPECT_TRUE(runs().empty()) << node;
  }
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(DdeGuard, AFloodIsSaidAgainOnlyAfterAQuietMinute) {
  flood_line l{};
  const struct {
    uint32_t at;
    bool said;
    uint32_t before;  // unsaid events of the flood before, when said
  } events[] = {
      {1000, true, 0},   {1500, false, 0},   {30000, false, 0}, {89999, false, 0},
      {150000, true, 3}, {150001, false, 0}, {210001, true, 1},
  };
  for (const auto& e : events) {
    SCOPED_TRACE(e.at);
    uint32_t before = 99;
    EXPECT_EQ(l.Say(e.at, &before), e.said);
    if (e.said) {
      EXPECT_EQ(before, e.before);
    }
  }
  // The tick counter wraps.
  l = {};
  EXPECT_TRUE(l.Say(0xFFFFFF00u, nullptr));
  EXPECT_FALSE(l.Say(0x00000100u, nullptr));
  EXPECT_TRUE(l.Say(0x00000100u + flood_line::QUIET_MS, nullptr));
}

// An 828 read of an account list, an account's level or a level's
// permissions needs a level-0 connection, as a secret does; at level 0 they
// read as they are (a secret still reads as zeros).
TEST_F(DdeGuard, AccountsAndLevelsAreReadOnlyAtLevelZero) {
  Db_putval(42, syst_acct_codes, 2, 3);
  Db_putval(0x123456, syst_auth_cs_level_bits, 2);
  Connected(100);
  const struct {
    int32_t pnum;
    int form, i1, i2;
    int level;
    int result;
    uint32_t value;
    const char* line;
  } cases[] = {
      {syst_acct_codes, FORM_BYTE, 2, 3, 7, LINK_NEEDS_LEVEL, 0,
       "parameter 4827 needs level 0 (level 7)"},
      {syst_acct_codes, FORM_BYTE, 2, 3, 1, LINK_NEEDS_LEVEL, 0,
       "parameter 4827 needs level 0 (level 1)"},
      {syst_auth_cs_level_bits, FORM_INT, 2, 0, 3, LINK_NEEDS_LEVEL, 0,
       "parameter 4915 needs level 0 (level 3)"},
      {syst_auth_cs_level, FORM_BYTE, 1, 0, 6, LINK_NEEDS_LEVEL, 0,
       "parameter 4903 needs level 0 (level 6)"},
      {syst_acct_codes, FORM_BYTE, 2, 3, 0, 0, 42, nullptr},
      {syst_auth_cs_level_bits, FORM_INT, 2, 0, 0, 0, 0x123456, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pnum) + " at level " + std::to_string(c.level));
    Db_putval(c.level, syst_auth_level, 2);
    Log_capture_take();
    runs().clear();
    bytes body(PV_VALUE, 0);  // host order: form, pnum, board-point type, indices
    body[PV_FORM] = static_cast<uint8_t>(c.form);
    body[PV_PNUM] = static_cast<uint8_t>(c.pnum);
    body[PV_PNUM + 1] = static_cast<uint8_t>(c.pnum >> 8);
    body[PV_INDEX] = static_cast<uint8_t>(c.i1);
    body[PV_INDEX + 2] = static_cast<uint8_t>(c.i2);
    From(100, FC_PARAM_STATUS, CMD_READ, body);
    const auto answers = Sent(FC_PARAM_STATUS);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].cmdret, c.result);
    const std::string log = Log_capture_take();
    if (c.line) {
      EXPECT_NE(log.find("DBIF: fc=828 from 100.200 (link 1) refused: " + std::string(c.line)),
                std::string::npos)
          << log;
      // The answer names the levels that may: level 0 alone.
      ASSERT_EQ(answers[0].len, 1);
      EXPECT_EQ(answers[0].body[0], 1);
    } else {
      uint32_t v = 0;
      memcpy(&v, answers[0].body + PV_VALUE, c.form == FORM_BYTE ? 1 : 4);
      EXPECT_EQ(v, c.value);
    }
  }
}

}  // namespace
