// The communication status lists: which objects each kind and each filter
// lists, in which order, and what a remote window asks its unit for.
#include <vector>

#include "Database/engine/db.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/core/screen_lists.h"
#include "devices/node_reply.h"
#include "slib/tasks.h"
#include "tests/Mmi/mmi_env.h"

void Init_comm_offline(int);
void Init_receive_point_comm_status(int);

namespace {

struct row {
  int type, a, b, c;
  bool operator==(const row& o) const { return type == o.type && a == o.a && b == o.b && c == o.c; }
};

std::vector<row> Rows() {
  std::vector<row> v;
  const auto& l = screen_state.lists;
  for (int i = 0; i < l.bdpt_list_len; ++i)
    v.push_back(
        {l.bdpt_list[i].node_type, l.bdpt_list[i].idx1, l.bdpt_list[i].idx2, l.bdpt_list[i].idx3});
  return v;
}

class CommStatus : public MmiTest {
 protected:
  // A node of type t at address a: its point counts and its status.
  static void Node(int t, int a, int all, int own, int online) {
    Db_raw_put(dbsy_point_count, all, 1, t + 1, a);
    Db_raw_put(dbsy_point_count, own, 2, t + 1, a);
    if (t < 17) Db_raw_put(dbsy_node_status, online, t + 1, a);
  }
};

TEST_F(CommStatus, KindsListTheirObjects) {
  Node(7, 3, 2, 2, 1);
  Node(7, 1, 1, 1, 0);
  Node(14, 2, 1, 1, 1);
  Node(2, 5, 4, 4, 1);
  Db_raw_put(dbsy_cal_node_type, 2, 4);  // point 4 of node type 2; the rest unused
  for (int p = 1; p <= 96; ++p)
    if (p != 4) Db_raw_put(dbsy_cal_node_type, 0xFF, p);
  Node(20, 8, 3, 3, 0);
  Db_raw_put(dbsy_point_count_mod, 2, 1, 4, 8);
  Node(21, 150, 2, 2, 0);
  struct Case {
    point_type kind;
    std::vector<row> want;
  } cases[] = {
      {PT_LP, {{7, 1, 0, 0}, {7, 3, 0, 0}, {14, 2, 0, 0}}},  // panels, then panel controllers
      {PT_SI, {{2, 5, 0, 0}}},
      {PT_CAL, {{2, 0, 0, 4}}},
      {PT_RCO, {{20, 8, 4, 0}}},
      {PT_CTL, {{21, 150, 10, 0}}},
      {PT_CM, {}},
  };
  for (const Case& c : cases) {
    Build_comm_status_list(c.kind);
    EXPECT_EQ(Rows(), c.want) << Pt_row(c.kind);
    EXPECT_EQ(screen_state.flds_per_page, 8);
  }
}

TEST_F(CommStatus, FiltersOfTheStatusScreen) {
  for (int p = 1; p <= 96; ++p) Db_raw_put(dbsy_cal_node_type, 0xFF, p);
  Node(2, 5, 3, 0, 0);  // every point received from another unit, offline
  Node(2, 6, 2, 2, 0);  // offline
  Node(2, 7, 2, 2, 1);  // online
  Node(16, 150, 1, 1, 0);
  struct Case {
    int view;
    std::vector<row> want;
  } cases[] = {
      {0, {{2, 5, 0, 0}, {2, 6, 0, 0}, {2, 7, 0, 0}, {16, 150, 0, 0}}},
      {1, {{2, 7, 0, 0}}},
      {2, {{2, 6, 0, 0}, {16, 150, 0, 0}}},  // never the one whose points are all received
      {6 + 2, {{2, 5, 0, 0}, {2, 6, 0, 0}, {2, 7, 0, 0}}},
      {5, {}},
  };
  for (const Case& c : cases) {
    Db_raw_put(syst_node_stat_display, c.view);
    Init_comm_offline(0);
    EXPECT_EQ(Rows(), c.want) << c.view;
    EXPECT_EQ(screen_state.flds_per_page, 15);
  }
}

TEST_F(CommStatus, TheTableHoldsTwoHundredAndFiftyFiveRows) {
  for (int a = 1; a <= 99; ++a) Node(0, a, 1, 1, 0);
  for (int a = 1; a <= 99; ++a) Node(1, a, 1, 1, 0);
  for (int a = 1; a <= 99; ++a) Node(2, a, 1, 1, 0);
  Db_raw_put(syst_node_stat_display, 0);
  Init_comm_offline(0);
  ASSERT_EQ(screen_state.lists.bdpt_list_len, BDPT_LIST_MAX);
  EXPECT_EQ(Rows().back(), (row{2, 57, 0, 0}));
}

TEST_F(CommStatus, OnlyARemoteWindowAsksForTheNodeDatabase) {
  Go(80250);
  const uint8_t was = unit_type;
  for (uint8_t role : {QX, JX}) {
    unit_type = role;
    node_reply_state.mmi_node_request = node_request{};
    screen_state.previous_screen = nullptr;
    Init_comm_offline(0);
    EXPECT_EQ(node_reply_state.mmi_node_request.pending != 0, role == JX) << int(role);
  }
  unit_type = was;
  Tasking_reset();
}

TEST_F(CommStatus, ReceivedPointsOfBoards) {
  for (int p = 1; p <= 96; ++p) Db_raw_put(dbsy_cal_node_type, 0xFF, p);
  Node(1, 4, 3, 1, 1);  // two of its relay outputs are received
  Db_raw_put(dbsy_digi_ro_bp_index, 30, 4, 2);
  Db_raw_put(digi_bcast, 2, 30);
  Db_raw_put(dbsy_digi_ro_bp_index, 31, 4, 5);
  Db_raw_put(digi_bcast, 1, 31);
  Node(2, 4, 2, 2, 1);  // all its own: not looked at
  Db_raw_put(dbsy_anlg_si_bp_index, 40, 4, 1);
  Db_raw_put(anlg_bcast, 2, 40);
  Init_receive_point_comm_status(0);
  EXPECT_EQ(Rows(), (std::vector<row>{{1, 4, 0, 2}}));
}

}  // namespace
