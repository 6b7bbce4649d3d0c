// The request server's history configuration: the logged points of a board
// point or node (22).
#include <gtest/gtest.h>

#include "quill_env.h"

namespace {

class QuillHistory : public QuillTest {
 protected:
  // Logged point i of node type nt recording pnum with its arguments.
  static void Logged(int i, int nt, int32_t pnum, std::vector<uint8_t> args) {
    Db_raw_put(hist_ldp_create_time, 1000 + i, i);
    Db_raw_put(hist_ldp_node_type, nt, i);
    Db_raw_put(hist_ldp_param_num, pnum, i);
    args.resize(3);
    ASSERT_EQ(Db_puta(args.data(), hist_ldp_param_args, i), DB_AOK);
    Db_raw_put(hist_num_of_ldps, Db_raw_get(hist_num_of_ldps) + 1);
  }
  static answer Ask22(const bp_addr& a, int extra = 0) {
    return Ask(22, {0, 0, 0, static_cast<uint8_t>(Pt_row(a.ptype)), a.node, a.board, a.point,
                    static_cast<uint8_t>(extra)});
  }
  // The logged-point numbers of the answer's records.
  static std::vector<int> Numbers(const answer& a) {
    std::vector<int> n;
    int at = 16;
    for (int r = 0; r < a.p[15]; ++r) {
      n.push_back(a.p[at] | a.p[at + 1] << 8);
      at += 5;
      at += static_cast<int>(strlen(reinterpret_cast<const char*>(a.p.data() + at))) + 1;
    }
    return n;
  }
};

TEST_F(QuillHistory, RelayLoggedThreeTimes) {
  Point(PT_RO, 2, 301);
  Point(PT_RO, 3, 401);
  bp_addr a{};
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_RO, 2));
  EXPECT_EQ(Ask22(a).length(), 1);  // nothing logged at all
  Logged(4, 1, digi_current_value, {2});
  Logged(9, 1, digi_current_value, {3});
  Logged(11, 1, digi_current_value, {2});
  Logged(30, 1, digi_current_value, {2});
  const answer ans = Ask22(a);
  EXPECT_EQ(ans.p[15], 3);
  EXPECT_EQ(Numbers(ans), (std::vector<int>{4, 11, 30}));
  EXPECT_LE(ans.length(), 520);
  // A point that is not configured, another unit, a wrong length.
  EXPECT_EQ(Ask(22, {0, 0, 0, 1, a.node, a.board, static_cast<uint8_t>(a.point + 3), 0}).length(),
            0);
  EXPECT_EQ(Ask(22, {0, 0, 1, 1, a.node, a.board, a.point, 0}).length(), 0);
  EXPECT_EQ(Ask(22, {0, 0, 0, 1, a.node, a.board, a.point}).length(), 0);
  EXPECT_EQ(Log_capture_take(), "Quill_HIST_CFG length wrong: 7\n");
}

TEST_F(QuillHistory, SensorWithItsCircuit) {
  Point(PT_SI, 5, 301);
  bp_addr a{};
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_SI, 5));
  Db_raw_put(boot_anlg_pnum, rfct_case_temp, 5);
  Db_raw_put(boot_anlg_dim1, 1, 5);
  Db_raw_put(boot_anlg_dim2, 3, 5);
  Db_raw_put(boot_anlg_dim3, 1, 5);
  for (int i = 1; i <= 9; ++i) Logged(i, 0xFF, rfct_target_temp, {1, 3, 0});
  Logged(10, 0xFF, rfct_target_temp, {1, 4, 0});  // another circuit
  Logged(12, 2, anlg_current_value, {5});
  Logged(13, 2, anlg_current_value, {5});  // only the first of its own
  // Without byte 15: its own logged point only.
  EXPECT_EQ(Numbers(Ask22(a)), (std::vector<int>{12}));
  // With it: its own first, then seven of its circuit.
  const answer ans = Ask22(a, 1);
  EXPECT_EQ(ans.p[15], 8);
  EXPECT_EQ(Numbers(ans), (std::vector<int>{12, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
