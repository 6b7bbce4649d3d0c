// The network services the screens reach through the installed table: what
// they do before anything is installed, and that calls pass through.
#include <gtest/gtest.h>

#include "Mmi/core/net_link.h"

namespace {

// Checks the Net_ wrappers against the global net_link table, first with its members empty and
// then with lambdas installed. The fixture copies the table before each test and puts it back
// afterwards, so neither the cleared table nor the lambdas leak into other tests.
class NetLink : public ::testing::Test {
 protected:
  void SetUp() override { saved = net_link; }
  void TearDown() override { net_link = saved; }
  net_links saved;
};

TEST_F(NetLink, NullMembersDoNothing) {
  net_link = {};
  EXPECT_EQ(Net_send_host_name("ctl1", 1, MMIT_TASK_ID, 0x0A000001), -1);
  EXPECT_FALSE(Net_dns_used());
  uint32_t types[16] = {7};
  // Starts non-zero so that the 0 expected below has to be written by the call itself.
  int count = 5;
  Net_get_object_types(types, &count);
  EXPECT_EQ(count, 0);
  const uint32_t v[1] = {3};
  EXPECT_EQ(Net_send_ip_list(v, 1, MMIT_TASK_ID, 12), -1);
}

TEST_F(NetLink, InstalledMembersAreCalledWithTheirArguments) {
  // Static, because the lambdas capture nothing and can still write to these.
  static int sent_mode, sent_node;
  net_link.send_net_host_name = [](const char*, int mode, task_id, uint32_t) {
    sent_mode = mode;
    return 0;
  };
  net_link.is_dns_used = [] { return true; };
  net_link.net_object_types = [](uint32_t* t, int* n) {
    t[0] = 42;
    *n = 1;
  };
  net_link.send_net_ip_list = [](const uint32_t*, int, task_id, int node) {
    sent_node = node;
    return 0;
  };
  EXPECT_EQ(Net_send_host_name("ctl1", 1, MMIT_TASK_ID, 1), 0);
  EXPECT_EQ(sent_mode, 1);
  EXPECT_TRUE(Net_dns_used());
  uint32_t types[16];
  int count = 0;
  Net_get_object_types(types, &count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(types[0], 42u);
  EXPECT_EQ(Net_send_ip_list(types, 1, MMIT_TASK_ID, 17), 0);
  EXPECT_EQ(sent_node, 17);
}

}  // namespace
