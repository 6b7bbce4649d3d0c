// The site-wide calendar, communication and network settings: building hours,
// address and mask texts, the modem's UART speed, the name-service flags and
// the holiday reminder.
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/put_origin.h"
#include "hooks_fixture.h"
#include "platform/log.h"
#include "slib/util.h"

namespace {
// Kept at namespace scope so that the lambda in SetUp can reach it without a capture; SetUp
// empties it for each test.
std::vector<int> boxes;  // phrases shown in message boxes
}

// Records message boxes instead of showing them and starts each test with a default put origin, so
// that a put counts as the program's own unless a Put_origin_scope says otherwise.
class SiteHookTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    boxes.clear();
    hook_link.show_box = [](int phrase) { boxes.push_back(phrase); };
    db_put_origin = {};
  }
  void TearDown() override {
    // The origin is global state, so it is cleared here too and cannot influence tests that
    // follow.
    db_put_origin = {};
    RackHookTest::TearDown();
  }
  static std::string Stored(int32_t pnum) {
    char s[32] = {};
    Db_gets(s, pnum);
    return s;
  }
};

TEST(ParseIpv4, DottedDecimalOnly) {
  const struct {
    const char* text;
    int result;
    uint32_t addr;
    bool broadcast = false;
  } cases[] = {
      {"192.168.1.2", 0, 0xC0A80102u},
      {"192.168.1.20", 0, 0xC0A80114u},
      {"0.0.0.0", 0, 0},
      {"255.255.252.0", 0, 0xFFFFFC00u},
      {"192.168.1", -1, 0},
      {"192.168.1.2.3", -1, 0},
      {"1.2.3.4.5", -1, 0},
      {"255.255.255.255", -1, 0, true},
      {"256.1.1.1", -1, 0},
      {"1..2.3", -1, 0},
      {"010.1.1.1", -1, 0},
      {"1.2.3.4 ", -1, 0},
      {"1.2.3.1234", -1, 0},
      {"a.b.c.d", -1, 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.text);
    uint32_t a = 7;
    EXPECT_EQ(Parse_ipv4(t.text, &a), t.result);
    // Network order: the bytes in memory are the numbers in text order.
    const uint32_t want = t.result == 0 ? Ipv4_to_network(t.addr) : t.broadcast ? 0xFFFFFFFFu : 7u;
    EXPECT_EQ(a, want);
    if (t.result == 0) {
      uint8_t b[4];
      memcpy(b, &a, 4);
      EXPECT_EQ(b[0], t.addr >> 24);
      EXPECT_EQ(b[3], t.addr & 0xFF);
      // Fifteen characters for the longest dotted address plus the terminator.
      char text[16];
      ASSERT_EQ(Format_ipv4(t.addr, text, sizeof text), 0);
      // The round trip can be exact because the parser refuses other spellings of the same
      // address, such as a leading zero or a trailing space.
      EXPECT_STREQ(text, t.text);
    }
  }
  EXPECT_TRUE(Is_blank("   "));
  EXPECT_TRUE(Is_blank(""));
  EXPECT_FALSE(Is_blank("  x "));
}

TEST_F(SiteHookTest, AddressAndMaskTextsAreCheckedAndBadOnesKeepTheOldText) {
  const struct {
    int32_t pnum;
    const char* text;
    bool accepted;
  } cases[] = {
      {ethe_slave_ip_addr, "192.168.1.20", true},
      {ethe_slave_ip_addr, "192.168.1", false},
      {ethe_slave_ip_addr, "   ", true},  // blank: kept as it is
      {ethe_master_ip_addr, "10.0.0.300", false},
      {ethe_internet_ip_addr, "Error Address", true},
      {ethe_default_gateway, "ERROR", true},
      {ethe_default_gateway, "Error Address", false},
      {ethe_network_mask, "255.255.255.0", true},
      {ethe_network_mask, "255.255.252.0", true},
      {ethe_network_mask, "0.0.0.0", true},
      {ethe_network_mask, "255.0.255.0", false},
      {ethe_network_mask, "255.255.0.255", false},
      {ethe_network_mask, "255.255.255.255", false},
      {ethe_network_mask, "255.255.255.254", true},
      {ethe_network_mask, "0.255.255.0", false},
      {ethe_network_mask, "128.0.0.1", false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.text);
    const char* old = t.pnum == ethe_network_mask ? "255.0.0.0" : "1.2.3.4";
    ASSERT_EQ(Db_puts(old, t.pnum), DB_AOK);
    // An accepted text is stored exactly as given, even when blank. A refused one returns DB_VAL
    // and leaves the old text in place.
    EXPECT_EQ(Db_puts(t.text, t.pnum), t.accepted ? DB_AOK : DB_VAL);
    EXPECT_EQ(Stored(t.pnum), t.accepted ? t.text : old);
  }
}

TEST_F(SiteHookTest, BuildingHoursOpenBeforeTheyClose) {
  const struct {
    int32_t open, closed;  // put in this order; the second one is checked
    bool open_first;
    int result;
  } cases[] = {
      {800, 800, true, DB_VAL},    {800, 0, true, DB_AOK},     {800, 801, true, DB_AOK},
      {800, 0, false, DB_AOK},     {800, 1700, false, DB_AOK}, {1700, 1700, false, DB_VAL},
      {1800, 1700, false, DB_VAL},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t.open << " " << t.closed << " " << t.open_first);
    // Zero in both fields lets the first put of each case through, as a zero on the other side
    // switches the comparison off. The second put then meets a real value: 800 to 801 passes, 800
    // to 800 and 1800 to 1700 are refused.
    Db_raw_put(syst_building_hours_open, 0, 3);
    Db_raw_put(syst_building_hours_closed, 0, 3);
    if (t.open_first) {
      ASSERT_EQ(Db_putval(t.open, syst_building_hours_open, 3), DB_AOK);
      EXPECT_EQ(Db_putval(t.closed, syst_building_hours_closed, 3), t.result);
      // The field was zero before the put, so a refusal must leave zero.
      EXPECT_EQ(Db_getval(syst_building_hours_closed, 3), t.result == DB_AOK ? t.closed : 0);
    } else {
      ASSERT_EQ(Db_putval(t.closed, syst_building_hours_closed, 3), DB_AOK);
      EXPECT_EQ(Db_putval(t.open, syst_building_hours_open, 3), t.result);
      EXPECT_EQ(Db_getval(syst_building_hours_open, 3), t.result == DB_AOK ? t.open : 0);
    }
  }
}

TEST_F(SiteHookTest, ModemNameServiceAndTimeServerSettings) {
  // Brand 7 comes first and again after 6, so the speed code has to move in both directions: 7, 6,
  // 6, 6, 7, 6.
  for (int brand : {7, 3, 0, 6, 7, 8}) {
    ASSERT_EQ(Db_putval(brand, comm_modem_brand), DB_AOK);
    EXPECT_EQ(Db_getval(comm_uart_baud), brand == 7 ? 7 : 6) << brand;
  }
  Db_raw_put(ethe_ntp_server_by_name, 1);
  Db_raw_put(acfg_email_srv_byname, 1);
  ASSERT_EQ(Db_putval(1, ethe_using_dns), DB_AOK);
  // The sum checks two flags at once: 2 means both survived switching DNS on, 0 means both were
  // cleared by switching it off.
  EXPECT_EQ(Db_getval(ethe_ntp_server_by_name) + Db_getval(acfg_email_srv_byname), 2);
  ASSERT_EQ(Db_putval(0, ethe_using_dns), DB_AOK);
  EXPECT_EQ(Db_getval(ethe_ntp_server_by_name) + Db_getval(acfg_email_srv_byname), 0);

  ASSERT_EQ(Db_putval(0, ethe_ntp_server_update), DB_AOK);
  ASSERT_EQ(Db_putval(4, ethe_cfg_ntp_server_nm, 2), DB_AOK);
  // The update was switched off just before, so choosing a time server must have switched it on.
  EXPECT_EQ(Db_getval(ethe_ntp_server_update), 1);

  // Not preferring the host name clears this unit's own name only.
  for (int master : {0, 1}) {
    Db_puts("Front", ethe_master_name);
    Db_puts("Back", ethe_slave_name);
    Db_putval(master, ethe_master);
    // Set to 1 first so that the next put is a real change to 0. The names are written again on
    // each pass because the pass before has cleared one of them.
    Db_putval(1, ethe_preferred_hostname);
    ASSERT_EQ(Db_putval(0, ethe_preferred_hostname), DB_AOK);
    // ethe_master decides which name is this unit's own: with 1 the master name is cleared and the
    // slave name kept, with 0 the other way round.
    EXPECT_EQ(Stored(ethe_master_name), master ? "" : "Front");
    EXPECT_EQ(Stored(ethe_slave_name), master ? "Back" : "");
  }
}

TEST_F(SiteHookTest, HolidayReminderOnlyForTheUsersOwnRisingPut) {
  Log_capture(true);
  Log_capture_take();
  {
    Put_origin_scope user(ORIGIN_USER, 1);
    ASSERT_EQ(Db_putval(1, syst_hol_config, 3), DB_AOK);
    ASSERT_EQ(Db_putval(1, syst_hol_config, 3), DB_AOK);  // unchanged
    ASSERT_EQ(Db_putval(0, syst_hol_config, 3), DB_AOK);  // disabled
  }
  // Three puts give one box: only the change from 0 to 1 counts, not the repeated 1 or the return
  // to 0. The user's puts add nothing to the log.
  EXPECT_EQ(boxes, std::vector<int>{3870});
  EXPECT_EQ(Log_capture_take(), "");
  {
    Put_origin_scope peer(ORIGIN_PEER, 0);
    ASSERT_EQ(Db_putval(1, syst_hol_config, 4), DB_AOK);
  }
  // No scope is active here, so this put has the default origin. Like the peer's put it is
  // reported in the log, and the number of boxes stays at one.
  ASSERT_EQ(Db_putval(1, syst_hol_config, 5), DB_AOK);  // the program (a load)
  const std::string log = Log_capture_take();
  Log_capture(false);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_NE(log.find("Holiday 4 in use"), std::string::npos) << log;
  EXPECT_NE(log.find("Holiday 5 in use"), std::string::npos) << log;
}
