// A dictionary row's point type is a point_type: one byte, as the row always
// held it, that no number converts to or compares with, so the engine
// speaks of types by name. The rows' types are the named rows of the
// board-point type table.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "Database/engine/dict.h"
#include "slib/point_types.h"

namespace {

template <class T>
concept Compares_with_a_number = requires(T t) {
  t == 16;
};
template <class T>
concept Orders_with_a_number = requires(T t) {
  t > 16;
};

static_assert(std::is_same_v<decltype(parm_def::ptype), point_type>);
static_assert(sizeof(point_type) == 1, "the row keeps its one byte");
static_assert(!Compares_with_a_number<point_type> && !Orders_with_a_number<point_type>);
static_assert(!std::is_convertible_v<int, point_type> && !std::is_convertible_v<point_type, int>);
static_assert(Compares_with_a_number<int>, "the concept itself holds of a number");

TEST(PointTypeNames, EveryRowNamesATypeOfTheTable) {
  int typed = 0;
  for (int i = 0; i < parm_count; ++i) {
    const point_type t = parm_defs[i].ptype;
    if (t == PT_NONE) continue;
    ++typed;
    ASSERT_LT(Pt_row(t), NUM_BPTYPES) << parm_defs[i].pnum;
    EXPECT_STRNE(bptype_defs[Pt_row(t)].name, "--") << parm_defs[i].pnum;
  }
  EXPECT_GT(typed, 0);
}

// The node types are the rows with a class: the engine's one test of "a
// type with address, tag, value and name parameters".
TEST(PointTypeNames, NodeTypesAreTheRowsWithAClass) {
  for (int row = 0; row < NUM_BPTYPES; ++row) {
    const bool has_class = bptype_defs[row].pclass <= PC_NODE;
    EXPECT_EQ(Pt_is_node_type(Pt_of_row(row)), has_class) << bptype_defs[row].name;
  }
  EXPECT_FALSE(Pt_is_node_type(PT_NONE));
  EXPECT_TRUE(Pt_is_node_type(PT_OI));
  EXPECT_TRUE(Pt_is_node_type(PT_GN));
  EXPECT_FALSE(Pt_is_node_type(PT_RCO));
  EXPECT_FALSE(Pt_is_node_type(PT_CAL));
}

}  // namespace
