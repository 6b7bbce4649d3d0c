// The network configuration requests: the object list and host-name
// requests as they leave the unit, and the name helpers.
#include <gtest/gtest.h>

#include <string>

#include "links/net_config.h"
#include "tests/links/dbif_env.h"

namespace {

// Checks the configuration messages byte by byte as they are recorded, without asking a real name
// server. The fixture puts Stub_resolves in the net_name_resolves hook; the stub keeps the last
// name it was asked for in this variable and decides by the name's start whether it is in use.
// Tests then send a request, run the pending tasks and read the FC_GN messages back.
std::string asked;
bool Stub_resolves(const char* name) {
  asked = name;
  // rfind with position 0 can match only at the start, so "taken.shop.example" counts as in use
  // and "case7.shop.example" as free.
  return std::string(name).rfind("taken.", 0) == 0;
}

uint32_t Be32(const uint8_t* p) {
  // The casts come before the shifts because a byte of 0x80 or more, shifted by 24 as an int,
  // would not fit.
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

class NetConfigTest : public DbifEnv {
 protected:
  void SetUp() override {
    DbifEnv::SetUp();
    saved_ = net_name_resolves;
    net_name_resolves = Stub_resolves;
    asked.clear();
    this_unit_addr = 3;
    this_QX_addr = 3;
    this_QX_connport = 2;
    Db_puts("shop.example", ethe_domain_name_stack);
  }
  void TearDown() override {
    // The hook is a global, so a stub left in it would answer for later tests too.
    net_name_resolves = saved_;
    DbifEnv::TearDown();
  }
  bool (*saved_)(const char*) = nullptr;
};

TEST_F(NetConfigTest, ObjectListRequestCarriesTheSixteenTypesBigEndian) {
  uint32_t types[NET_OBJECT_TYPES];
  int n = 0;
  Net_object_types(types, &n);
  ASSERT_EQ(n, 16);
  EXPECT_EQ(types[5], 0x10007u);
  EXPECT_EQ(types[15], 0x3000Eu);
  ASSERT_EQ(Send_net_ip_list(types, n, MMIT_TASK_ID, 17), 0);
  Run_pending_tasks();
  const auto sent = Sent(FC_GN);
  ASSERT_EQ(sent.size(), 1u);
  const msg_buf& m = sent[0];
  // Two leading bytes, 7 and the count, then 16 types of 4 bytes: 2 + 64 = 66.
  EXPECT_EQ(m.len, 66);
  EXPECT_EQ(m.sndr, 3 * 256 + 201);
  EXPECT_EQ(m.rcvr, 3 * 256 + 17);
  EXPECT_EQ(m.flags, Msg_flags(2, 0));
  EXPECT_EQ(m.cmdret, CMD_WRITE_NOREPLY);
  EXPECT_EQ(m.body[0], 7);
  EXPECT_EQ(m.body[1], 16);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Be32(m.body + 2 + 4 * k), types[k]) << k;
  // A list longer than one body holds is refused whole.
  std::vector<uint32_t> many(NET_LIST_MAX + 1, 1);
  EXPECT_EQ(Send_net_object_types(many.data(), NET_LIST_MAX + 1, MMIT_TASK_ID, 17), -1);
}

// The domain is used only for the checks: "case7" is looked up as case7.shop.example, but the
// message carries the bare host name. A name that resolves and one whose joined form is too long
// both give -1 and send nothing.
TEST_F(NetConfigTest, HostNameGoesOutOnlyWhenTheJoinedNameIsFree) {
  const struct {
    const char* host;
    int result;
  } cases[] = {
      {"taken", -1},  // resolves: in use, nothing sent
      {"case7", 0},
      {"a-name-that-makes-the-joined-name-too-long-xx", -1},  // 45 + 1 + 12 > 49
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    runs().clear();
    EXPECT_EQ(Send_net_host_name(c.host, 1, MMIT_TASK_ID, 0xC0A80102u), c.result);
    Run_pending_tasks();
    const auto sent = Sent(FC_GN);
    ASSERT_EQ(sent.size(), c.result == 0 ? 1u : 0u);
    if (c.result != 0) continue;
    EXPECT_EQ(asked, std::string(c.host) + ".shop.example");
    const msg_buf& m = sent[0];
    EXPECT_EQ(m.rcvr, Task_addr(3, SMGS_TASK_ID));
    EXPECT_EQ(m.flags, Msg_flags(2, 3));
    EXPECT_EQ(m.body[0], 9);
    EXPECT_EQ(m.body[1], 1);
    EXPECT_EQ(Be32(m.body + 2), 0xC0A80102u);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.body + 6), c.host);
    // Six bytes before the name plus its closing NUL: for "case7" 6 + 5 + 1 = 12.
    EXPECT_EQ(m.len, 6 + strlen(c.host) + 1);
  }
}

TEST(JoinHostDomain, NeverPassesItsBuffer) {
  char out[NET_HOST_JOINED];
  // Filled with x so that the zero found in the last byte must have been written by the call, far
  // behind the short name.
  memset(out, 'x', sizeof out);
  ASSERT_EQ(Join_host_domain("ctl1", "shop", out, sizeof out), 0);
  EXPECT_STREQ(out, "ctl1.shop");
  EXPECT_EQ(out[sizeof out - 1], 0);
  const std::string h(24, 'h'), d(24, 'd');  // 24 + 1 + 24 = 49: fits with the NUL
  EXPECT_EQ(Join_host_domain(h.c_str(), d.c_str(), out, sizeof out), 0);
  EXPECT_EQ(strlen(out), 49u);
  // One letter more makes 25 + 1 + 24 = 50, which leaves no room for the NUL. The result is then
  // an empty string, neither a shortened name nor the earlier one.
  EXPECT_EQ(Join_host_domain((h + "h").c_str(), d.c_str(), out, sizeof out), -1);
  EXPECT_STREQ(out, "");
}

TEST_F(NetConfigTest, DnsIsUsedOnlyWithTheSettingAtOne) {
  for (int v : {0, 1, 2}) {
    Db_putval(v, ethe_using_dns);
    // Compared with the stored value, not with v, so the check holds whatever the database keeps
    // when 2 is written.
    EXPECT_EQ(Is_dns_used(), Db_getval(ethe_using_dns) == 1) << v;
  }
}

}  // namespace
