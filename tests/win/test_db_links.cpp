// The database's readers behind the lower services' link tables, installed by
// the database start-up: user connections and the unit identity block.
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "slib/util.h"
#include "win_test_env.h"

namespace {

class Db_links : public Win_test {
 protected:
  void SetUp() override {
    Win_test::SetUp();
    saved = util_link;
    util_link = {};
    Db_startup_reset();
    Db_startup();
  }
  void TearDown() override {
    util_link = saved;
    Win_test::TearDown();
  }
  util_links saved{};
};

TEST_F(Db_links, UserConnectionsAreReadFromTheirParameters) {
  ASSERT_NE(util_link.uconn_info, nullptr);
  ASSERT_NE(util_link.auth_level, nullptr);
  ASSERT_NE(util_link.uconn_val, nullptr);
  // After the clear connection 1 is the unit's own; the others are unused.
  EXPECT_EQ(First_active_uconn(), 1);
  Db_raw_put(syst_uconn_info, 255, 1);
  EXPECT_EQ(First_active_uconn(), 0);
  // A connection in use counts only while someone is logged in on it.
  Db_raw_put(syst_uconn_info, 21, 3);
  Db_raw_put(syst_auth_level, 7, 3);
  EXPECT_EQ(First_active_uconn(), 0);
  Db_raw_put(syst_auth_level, 2, 3);
  EXPECT_EQ(First_active_uconn(), 3);
  Db_raw_put(syst_uconn_info, 22, 2);
  Db_raw_put(syst_auth_level, 0, 2);
  EXPECT_EQ(First_active_uconn(), 2);
  // Out of range: unused and logged out, never a read outside the row.
  EXPECT_EQ(util_link.uconn_info(0), 255);
  EXPECT_EQ(util_link.auth_level(5), 7);
  EXPECT_EQ(util_link.uconn_val(5, 2), 0);

  // Element 2 of a connection's values holds a / 10000 and a % 10000.
  EXPECT_FALSE(Uconn_value_match(1234, 5));
  Db_raw_put(syst_uconn_vals, 12340005, 4, 2);
  EXPECT_TRUE(Uconn_value_match(1234, 5));
  EXPECT_FALSE(Uconn_value_match(1234, 6));
}

TEST_F(Db_links, UnitIdentityBlockComesFromTheQuikParameters) {
  ASSERT_NE(util_link.unit_ident, nullptr);
  Db_raw_put(quik_rl_QX, 0x0102);
  Db_raw_put(quik_new_db_time, 0x0A0B0C0D);
  Db_raw_put(quik_first_JX_time, -2);
  for (int k = 1; k <= 6; ++k) Db_raw_put(quik_QX_neuron_id, 0xF0 + k, k);
  uint8_t body[UNIT_IDENT_SIZE + 1];
  memset(body, 0xEE, sizeof body);
  ASSERT_EQ(Get_unit_ident(body), UNIT_IDENT_SIZE);
  uint16_t rl;
  int32_t t1, t2;
  memcpy(&rl, body, 2);
  memcpy(&t1, body + 2, 4);
  memcpy(&t2, body + 6, 4);
  EXPECT_EQ(rl, 0x0102);
  EXPECT_EQ(t1, 0x0A0B0C0D);
  EXPECT_EQ(t2, -2);
  const uint8_t neuron[6] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6};
  EXPECT_EQ(memcmp(body + 10, neuron, 6), 0);
  EXPECT_EQ(body[UNIT_IDENT_SIZE], 0xEE);  // nothing past the block
}

TEST_F(Db_links, EntriesAlreadyWiredAreKept) {
  util_link.auth_level = [](int) { return 7; };
  auto mine = util_link.auth_level;
  Db_startup();
  EXPECT_EQ(util_link.auth_level, mine);
  Db_raw_put(syst_uconn_info, 21, 1);
  EXPECT_EQ(First_active_uconn(), 0);
}

}  // namespace
