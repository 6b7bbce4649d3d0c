// The display text of a calculated point.
#include "control/calc/cal_desc.h"

#include <string>

#include "cal_env.h"
#include "devices/point_address.h"

namespace {

using CalDesc = CalTest;

// The expected prefix comes from the address formatter itself, so the tests fix only what the
// description adds to it.
std::string Name(int n) {
  char name[POINT_ADDRESS_MAX + 1] = "";
  const uint8_t index[3] = {static_cast<uint8_t>(n), 0, 0};
  Format_point_address(name, 22, cal_point_value, index);
  return name;
}

std::string Text(int n, bool with_source = false) {
  char out[CAL_DESC_SIZE];
  // The result becomes a string while the local buffer still exists.
  return Cal_formula_desc_text(out, n, with_source);
}

TEST_F(CalDesc, TypeAndUnitTexts) {
  struct tc {
    int units, style;
    const char* tail;
  };
  // Units 2 give the OI texts, the other units here SI. A style without a text for its kind shows
  // "?", and units without a text leave the blank before the bracket.
  const tc cases[] = {
      {2, 31, " (OI)"},
      {2, 33, " (OI Latch)"},
      {2, 32, " (OI Cut In/Out)"},
      {7, 41, " (SI °F)"},
      {5, 44, " (SI Average psi)"},
      {9, 41, " (SI %)"},
      {4, 41, " (SI )"},
      {24, 41, " (SI fc)"},
      {7, 30, " (SI ? °F)"},
      {8, 42, " (SI Minimum °C)"},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << "/" << c.style);
    Db_raw_put(cal_formula_units, c.units, 3);
    Db_raw_put(cal_formula_style, c.style, 3);
    EXPECT_EQ(Text(3), Name(3) + c.tail);
  }
  // The pressure setting changes the text of units 5 from psi to Bar.
  Db_raw_put(syst_mmiunits_pres, 2, 1);
  Db_raw_put(cal_formula_units, 5, 3);
  Db_raw_put(cal_formula_style, 41, 3);
  EXPECT_EQ(Text(3), Name(3) + " (SI Bar)");
}

TEST_F(CalDesc, DescriptionSourceAndUnusedPoints) {
  EXPECT_EQ(Text(4), Name(4));  // units 0
  EXPECT_EQ(Text(0), Name(0));
  EXPECT_EQ(Text(97), Name(97));
  // Once there is a description it replaces the type and unit text.
  Db_raw_put(cal_formula_units, 7, 4);
  ASSERT_EQ(Db_puts("Room temp", cal_formula_desc, 4), DB_AOK);
  EXPECT_EQ(Text(4), Name(4) + "  Room temp");
  // Point 33 gets address 300 + 0 + 1 + 400 = 701. Its name replaces the point's own description
  // only when the source is asked for.
  Board_point(2, 33);
  ASSERT_EQ(Db_puts("SUPPLY AIR", anlg_name, IDX_BPINDEX, 33), DB_AOK);
  Db_raw_put(dbsy_cal_bp_index, 33, 4);
  Db_raw_put(dbsy_cal_node_type, 2, 4);
  EXPECT_EQ(Text(4), Name(4) + "  Room temp");
  EXPECT_EQ(Text(4, true), Name(4) + "  SUPPLY AIR");
}

}  // namespace
