// Conversations and their sender nodes: a node belongs to the first
// conversation that spoke for it until that conversation ends (or is found
// gone), the peer list names the units taken, and each conversation of the
// request server's item is a requester of its own.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "links/dde_conv.h"
#include "platform/ipc.h"
#include "platform/log.h"

namespace {

std::set<int> open_convs;

class DdeConv : public ::testing::Test {
 protected:
  void SetUp() override {
    open_convs = {1, 2, 3};
    dde_conv_open = [](int h) { return open_convs.count(h) != 0; };
    Dde_conv_reset();
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Dde_set_peer_units("");
    Dde_conv_reset();
    dde_conv_open = Ipc_conv_open;
    Log_capture(false);
  }
};

TEST_F(DdeConv, ANodeBelongsToTheFirstConversationUntilItEnds) {
  EXPECT_TRUE(Dde_bind_node(101, 1));
  EXPECT_TRUE(Dde_bind_node(101, 1));
  EXPECT_FALSE(Dde_bind_node(101, 2));  // borrowing another's node
  EXPECT_TRUE(Dde_bind_node(100, 1));   // a front end may speak for several
  EXPECT_TRUE(Dde_bind_node(102, 2));
  EXPECT_EQ(Dde_node_conv(101), 1);
  EXPECT_EQ(Dde_node_conv(102), 2);
  EXPECT_EQ(Dde_node_conv(103), 0);
  EXPECT_FALSE(Dde_bind_node(-1, 1));
  EXPECT_FALSE(Dde_bind_node(256, 1));
  EXPECT_FALSE(Dde_bind_node(104, 0));

  // The end of conversation 1 frees its nodes, each told once.
  static std::vector<int> told;
  told.clear();
  Dde_release_conv(1, [](int node) { told.push_back(node); });
  EXPECT_EQ(told, (std::vector<int>{100, 101}));
  EXPECT_EQ(Dde_node_conv(101), 0);
  EXPECT_TRUE(Dde_bind_node(101, 2));
  EXPECT_EQ(Dde_node_conv(102), 2);

  // A holder that is gone without its end heard counts as none.
  open_convs.erase(2);
  EXPECT_EQ(Dde_node_conv(102), 0);
  EXPECT_TRUE(Dde_bind_node(102, 3));
}

TEST_F(DdeConv, ThePeerListNamesUnitsAndLeavesBadWordsOut) {
  struct row {
    const char* text;
    std::vector<int> peers;
    const char* line;  // part of the log, "" none
  } rows[] = {
      {"", {}, ""},
      {"1", {1}, ""},
      {"1,2, 7  99", {1, 2, 7, 99}, ""},
      {"3,x9,100,-1,,4", {3, 4}, "PeerUnits: word 2 is not a node 0..99; left out\n"},
      {"5 123", {5}, "PeerUnits: word 2 is not"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    Dde_set_peer_units(r.text);
    std::vector<int> got;
    for (int n = -1; n <= 100; ++n)
      if (Dde_peer_unit(n)) got.push_back(n);
    EXPECT_EQ(got, r.peers);
    const std::string log = Log_capture_take();
    if (*r.line) EXPECT_NE(log.find(r.line), std::string::npos) << log;
    else EXPECT_EQ(log, "");
  }
  // The text itself never reaches the log.
  Dde_set_peer_units("1,\x1b[2Jevil");
  EXPECT_EQ(Log_capture_take().find("evil"), std::string::npos);
}

TEST_F(DdeConv, EachRequestServerConversationIsItsOwnRequester) {
  bool fresh = false;
  EXPECT_FALSE(Dde_quill_in_use());
  const int t1 = Dde_quill_task(1, &fresh);
  EXPECT_TRUE(Dde_quill_in_use());
  EXPECT_EQ(Dde_quill_task_of(1), t1);
  EXPECT_EQ(Dde_quill_task_of(3), 0) << "asking gives nothing";
  EXPECT_EQ(Dde_quill_task_of(3), 0);
  EXPECT_TRUE(fresh);
  EXPECT_EQ(Dde_quill_task(1, &fresh), t1);
  EXPECT_FALSE(fresh);
  const int t2 = Dde_quill_task(2, &fresh);
  EXPECT_TRUE(fresh);
  EXPECT_NE(t1, t2);
  EXPECT_GE(t1, 1);
  EXPECT_LE(t2, 255);
  EXPECT_EQ(Dde_quill_conv(t2), 2);
  EXPECT_EQ(Dde_release_conv(2, nullptr), t2);
  EXPECT_EQ(Dde_quill_conv(t2), 0);
  // The next conversation gets a byte not given out just now.
  EXPECT_NE(Dde_quill_task(3, &fresh), t2);
  EXPECT_EQ(Dde_quill_task(0, &fresh), 0);

  // 255 open conversations take every byte; the next gets none.
  for (int h = 10; h < 10 + 255; ++h) open_convs.insert(h);
  Dde_conv_reset();
  std::set<int> tasks;
  for (int h = 10; h < 10 + 255; ++h) tasks.insert(Dde_quill_task(h, nullptr));
  EXPECT_EQ(tasks.size(), 255u);
  EXPECT_EQ(tasks.count(0), 0u);
  open_convs.insert(300);
  EXPECT_EQ(Dde_quill_task(300, nullptr), 0);
  open_convs.erase(20);  // one of them is gone: its byte is free again
  EXPECT_NE(Dde_quill_task(300, nullptr), 0);
}

// A message's tag names its conversation while that conversation is open,
// and a tag is not given again at once; a connection holds its node for the
// conversation that carried it, whoever held it before.
TEST_F(DdeConv, TagsAndHeldNodesFollowTheirConversations) {
  const uint16_t t1 = Dde_conv_tag(1), t2 = Dde_conv_tag(2);
  EXPECT_NE(t1, 0);
  EXPECT_NE(t1, t2);
  EXPECT_EQ(Dde_conv_tag(1), t1);
  EXPECT_EQ(Dde_conv_tag(0), 0);
  EXPECT_EQ(Dde_tag_conv(t1), 1);
  EXPECT_EQ(Dde_tag_conv(0), 0);
  EXPECT_EQ(Dde_tag_conv(DDE_TAGS), 0);
  open_convs.erase(1);  // gone before its end was heard
  EXPECT_EQ(Dde_tag_conv(t1), 0);
  open_convs.insert(4);
  EXPECT_NE(Dde_conv_tag(4), t1) << "a tag of one just gone is not given again at once";
  Dde_release_conv(2, nullptr);
  EXPECT_EQ(Dde_tag_conv(t2), 0);

  EXPECT_TRUE(Dde_bind_node(101, 3));
  Dde_hold_node(101, 4);
  EXPECT_EQ(Dde_node_conv(101), 4);
  EXPECT_FALSE(Dde_bind_node(101, 3));
}

}  // namespace
