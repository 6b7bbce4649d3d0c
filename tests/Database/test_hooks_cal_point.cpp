// A calculated point's units, style and value: units of another kind bring
// the Generic formula of that kind, a chosen style its template, a Receive
// style matches the board point's broadcast, and a new value is stamped,
// queues its dependants and reaches the board point that shows it.
#include <cstring>
#include <ostream>
#include <vector>

#include "Database/hooks/cal_formula.h"
#include "Database/image/db_startup.h"
#include "hooks_fixture.h"
#include "slib/router.h"

namespace {

// Code, word operand, byte operands 4 and 5 of a line (byte 1, the result
// type, is the formula check's).
struct line {
  // Operands left out stay 0, so {63} stands for a line with code 63 whose word and byte operands
  // must also read zero.
  int code, word = 0, b4 = 0, b5 = 0;
  bool operator==(const line&) const = default;
  // Googletest finds this function by argument-dependent lookup and uses it when a comparison
  // fails; without it the report would dump the struct as raw bytes.
  friend void PrintTo(const line& l, std::ostream* os) {
    *os << "{" << l.code << " w" << l.word << " " << l.b4 << " " << l.b5 << "}";
  }
};

constexpr int P = 7;  // the calculated point of the tests

class CalPointHookTest : public RackHookTest {
 protected:
  static std::vector<line> Lines(int n) {
    std::vector<line> out;
    for (int k = 1; k <= n; ++k) {
      const std::vector<uint8_t> b = Bytes(cal_formula_line, P, k);
      int16_t w;
      std::memcpy(&w, b.data() + 2, 2);
      out.push_back({b[0], w, b[4], b[5]});
    }
    return out;
  }
  // A formula of the tests' own, stored directly.
  static void Own_formula() {
    for (int k = 1; k <= 13; ++k) Set_raw_line(k, k <= 4 ? 80 + k : 0);
  }
  static void Set_raw_line(int k, int code) {
    const parm_def& d = Def(cal_formula_line);
    uint8_t* l = Db_elem_ptr(&d, Db_elem_of(&d, P, k));
    // The eight bytes are cleared first, so no operand of an earlier formula survives beside the
    // new code.
    std::memset(l, 0, 8);
    l[0] = static_cast<uint8_t>(code);
  }
  // A cleared formula is not thirteen blank lines: it reads 63, 140, 63 and then ten empty lines.
  static std::vector<line> Default_formula() {
    std::vector<line> f(13, line{0});
    f[0] = f[2] = line{63};
    f[1] = line{140};
    return f;
  }
  static void Point(int units, int style) {
    Db_raw_put(cal_formula_units, units, P);
    Db_raw_put(cal_formula_style, style, P);
  }
};

TEST_F(CalPointHookTest, UnitsOfAnotherKindBringTheGenericFormula) {
  const std::vector<line> digital_generic = {{71}, {63},       {140}, {144, 181},
                                             {63}, {145, 195}, {0},   {0}};
  const std::vector<line> analog_generic = {{75},  {75}, {71},       {63},
                                            {140}, {63}, {151, 183}, {152, 195}};
  struct {
    int from, to, style_before, style_after;
    const std::vector<line>* formula;  // null: the point's own formula kept
  } cases[] = {
      {7, 5, 41, 41, nullptr},           // analog to analog
      {7, 2, 42, 31, &digital_generic},  // analog to digital
      {0, 2, 0, 31, &digital_generic},   // configured
      {2, 5, 33, 41, &analog_generic},   // digital to analog: SI psi inputs
  };
  // The first row stays within one kind (7 to 5), so style 41 and the formula must survive. The
  // other rows change kind or start from units 0, so style and formula are both replaced: 7 to 2
  // turns style 42 into 31.
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t.from << " -> " << t.to);
    Point(t.from, t.style_before);
    Own_formula();
    // Taken before the units are written, so the row with a null formula compares the point with
    // its own earlier lines.
    const std::vector<line> own = Lines(8);
    ASSERT_EQ(Db_putval(t.to, cal_formula_units, P), DB_AOK);
    EXPECT_EQ(Db_getval(cal_formula_units, P), t.to);
    EXPECT_EQ(Db_getval(cal_formula_style, P), t.style_after);
    EXPECT_EQ(Lines(8), t.formula ? *t.formula : own);
  }
}

TEST_F(CalPointHookTest, UnitsRefusedForNonUnitCodesAndPointsInUse) {
  Point(7, 41);
  Db_puts("Suction avg", cal_formula_desc, P);
  EXPECT_EQ(Db_putval(3, cal_formula_units, P), DB_VAL);  // not a units code
  EXPECT_EQ(Db_getval(cal_formula_units, P), 7);
  // A nonzero index marks the point as used by a board point. Even 5 is then refused, although a
  // change from 7 to 5 is accepted for a free point, so the refusal depends on use and not on
  // kind.
  Db_raw_put(dbsy_cal_bp_index, 12, P);
  for (int u : {5, 2, 0}) EXPECT_EQ(Db_putval(u, cal_formula_units, P), DB_VAL) << u;
  EXPECT_EQ(Db_getval(cal_formula_units, P), 7);
  EXPECT_EQ(Text(cal_formula_desc, P), "Suction avg");
  // Without its board point the point may be taken out of use: the
  // description goes back to its default.
  Db_raw_put(dbsy_cal_bp_index, 0, P);
  ASSERT_EQ(Db_putval(0, cal_formula_units, P), DB_AOK);
  EXPECT_EQ(Text(cal_formula_desc, P), "");
}

// Each expected line is code, word, byte 4, byte 5. {145, 181, 238, 202} therefore means word 181
// with bytes 238 and 202, and {114, 0, 0, 127} sets nothing but byte 5.
TEST_F(CalPointHookTest, StyleTemplates) {
  struct {
    int units, style;
    std::vector<line> lines;
  } cases[] = {
      {2,
       32,
       {{77},
        {104, 800},
        {104, 700},
        {63},
        {140},
        {145, 181, 238, 202},
        {144, 181, 231, 203},
        {63}}},
      {2, 34, {{114, 0, 0, 127}, {115, 0, 0, 255}, {63}, {140}, {63}, {151, 195}}},
      {7, 42, {{77}, {77}, {124, 181, 202}, {63}, {140}, {63}, {153, 195}}},
      {24, 44, {{94}, {94}, {126, 181, 202}, {63}, {140}, {63}, {153, 195}}},
      {12, 47, {{82}, {63}, {140}, {63}, {151, 195}}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.style);
    Point(t.units, 0);
    Own_formula();
    for (int k = 9; k <= 13; ++k) Set_raw_line(k, 63);
    ASSERT_EQ(Db_putval(t.style, cal_formula_style, P), DB_AOK);
    EXPECT_EQ(Lines(static_cast<int>(t.lines.size())), t.lines);
    EXPECT_EQ(Lines(13)[12], line{0}) << "the rest of the formula is empty";
  }
}

// The style read back is worked out from the formula that was written, not just remembered. That
// is why 46 on units 7 comes back as 41 while the other rows return the style they were given.
TEST_F(CalPointHookTest, StylesReadBackAsTheShapeOfTheirTemplate) {
  struct {
    int units, style, reads_back;
  } cases[] =
      {
          {2, 31, 31},  {2, 32, 32}, {2, 33, 33}, {2, 34, 34}, {2, 36, 36},
          {7, 41, 41},  {7, 42, 42}, {5, 43, 43}, {8, 44, 44}, {7, 47, 47},
          {20, 41, 41}, {7, 46, 41},  // no output line names "True": classified as Generic
      };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "units " << t.units << " style " << t.style);
    Point(t.units, 0);
    Own_formula();
    // Starts at 0 so that the 2 expected after the put must have been written by it.
    Db_raw_put(dbsy_point_status_cal, 0, P);
    ASSERT_EQ(Db_putval(t.style, cal_formula_style, P), DB_AOK);
    EXPECT_EQ(Db_getval(cal_formula_style, P), t.reads_back);
    EXPECT_EQ(Db_getval(dbsy_point_status_cal, P), 2);
    // The kept copy, which a restart brings back, holds the same.
    const int32_t row = Db_pidx(cal_formula_style);
    // A style corrected in the live value alone would pass the first check, so the kept copy is
    // loaded over it and the style is read once more.
    Db_heap_to_home(row, row);
    EXPECT_EQ(Db_getval(cal_formula_style, P), t.reads_back) << "after a restart";
  }
  // The Cut In/Out constants survive the check: 80.0 and 70.0.
  Point(2, 31);
  ASSERT_EQ(Db_putval(32, cal_formula_style, P), DB_AOK);
  // The parentheses around the braced line are needed: the preprocessor would otherwise split the
  // macro's arguments at the comma between 104 and 800. The word holds tenths, so 800 is 80.0.
  EXPECT_EQ(Lines(3)[1], (line{104, 800}));
  EXPECT_EQ(Lines(3)[2], (line{104, 700}));
}

TEST_F(CalPointHookTest, UnitsZeroTakesThePointOutOfUse) {
  Point(7, 0);
  // Written through the hook rather than raw, so the point has a real template and a working
  // status that taking it out of use must undo.
  ASSERT_EQ(Db_putval(42, cal_formula_style, P), DB_AOK);
  Db_puts("Suction avg", cal_formula_desc, P);
  ASSERT_EQ(Db_putval(0, cal_formula_units, P), DB_AOK);
  EXPECT_EQ(Lines(13), Default_formula());
  EXPECT_EQ(Db_getval(cal_formula_style, P), 0);
  EXPECT_EQ(Text(cal_formula_desc, P), "");
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, P), 0);
}

TEST_F(CalPointHookTest, ClearingLineOneKeepsTheDefaultFormulaAndTheValue) {
  // The style the formula-line hook writes while it clears the formula is
  // not taken for a user's choice: no second clearing, the value stays.
  Point(2, 0);
  ASSERT_EQ(Db_putval(33, cal_formula_style, P), DB_AOK);
  // Set after the style, because a style choice may reset the value. If the style written during
  // the clearing were treated as a user's choice, this 1 would not survive.
  Db_raw_put(cal_point_value, 1, P);
  const uint8_t blank[8] = {};
  ASSERT_EQ(Db_puta(blank, cal_formula_line, P, 1), DB_AOK);
  EXPECT_EQ(Lines(13), Default_formula());
  EXPECT_EQ(Db_getval(cal_formula_style, P), 0);
  EXPECT_EQ(Db_getval(cal_point_value, P), 1);
}

// With board point 9 linked, broadcast 2 demands the Receive style of the kind (45 analog, 35
// digital) and broadcast 0 forbids it. With no board point, 35 is accepted for units 2. Styles of
// the other kind are refused, and so is 31 for units 0.
TEST_F(CalPointHookTest, StylesRefusedByKindAndBoardPointBroadcast) {
  struct {
    int units, bp, bcast, style;
    int result;
  } cases[] = {
      {2, 0, 0, 37, DB_VAL}, {7, 0, 0, 37, DB_VAL}, {7, 0, 0, 40, DB_VAL}, {2, 0, 0, 41, DB_VAL},
      {7, 0, 0, 31, DB_VAL}, {0, 0, 0, 31, DB_VAL}, {7, 9, 2, 41, DB_VAL}, {7, 9, 2, 45, DB_AOK},
      {7, 9, 0, 45, DB_VAL}, {7, 9, 0, 41, DB_AOK}, {2, 9, 2, 31, DB_VAL}, {2, 9, 2, 35, DB_AOK},
      {2, 9, 0, 35, DB_VAL}, {2, 9, 0, 31, DB_AOK}, {2, 0, 0, 35, DB_AOK},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "units " << t.units << " bp " << t.bp << " bcast " << t.bcast
                                    << " style " << t.style);
    // The starting styles 36, 47 and 0 appear nowhere among the styles being put, so an accepted
    // put is a real change and a refused one must leave a recognisable old style.
    Point(t.units, t.units == 2 ? 36 : t.units ? 47 : 0);
    Own_formula();
    const std::vector<line> own = Lines(13);
    Db_raw_put(dbsy_cal_bp_index, t.bp, P);
    // The two kinds keep their broadcast setting in separate tables, so the row's units decide
    // which one is filled for board point 9.
    Db_raw_put(t.units == 2 ? digi_bcast : anlg_bcast, t.bcast, 9);
    EXPECT_EQ(Db_putval(t.style, cal_formula_style, P), t.result);
    if (t.result != DB_AOK) {
      EXPECT_EQ(Db_getval(cal_formula_style, P), t.units == 2 ? 36 : t.units ? 47 : 0);
      EXPECT_EQ(Lines(13), own);
    } else {
      EXPECT_NE(Lines(13), own);
    }
  }
  Db_raw_put(dbsy_cal_bp_index, 0, P);
}

TEST_F(CalPointHookTest, ReceiveStyleEmptiesTheFormulaAndResetsTheValue) {
  Point(2, 31);
  Own_formula();
  Db_raw_put(cal_point_value, 200, P);
  // The stamp starts at 0 and the clock at 5000, so reading 5000 afterwards shows that the reset
  // to 0 passed through the value's hook and was not stored silently.
  Db_raw_put(cal_last_change, 0, P);
  Db_raw_put(syst_current_tot_sec, 5000);
  ASSERT_EQ(Db_putval(35, cal_formula_style, P), DB_AOK);
  EXPECT_EQ(Db_getval(cal_formula_style, P), 35);
  EXPECT_EQ(Lines(13), Default_formula());
  EXPECT_EQ(Db_getval(cal_point_value, P), 0);
  EXPECT_EQ(Db_getval(cal_last_change, P), 5000) << "the value's own hook ran";
}

TEST_F(CalPointHookTest, ValueStampedQueuedAndMirrored) {
  const int BP = 9;
  // The mirrored value is the calculated one plus calibration, held to the 16-bit limit: 200 - 15
  // gives 185, and 32760 + 100 = 32860 gives 32767. A digital point turns any nonzero value into
  // 1, so 7 arrives as 1. An override, or a received broadcast that is not ignored by the board
  // point's setting but taken, decides whether the board point is written.
  struct {
    const char* what;
    int role, node_type, override_status, bcast, ignore, calibration, value;
    int32_t mirrored;  // board point's current value afterwards; -99: untouched
    bool queued;
  } cases[] = {
      {"analog with calibration", QX, 2, 0, 0, 0, -15, 200, 185, true},
      {"analog overridden", QX, 2, 2, 0, 0, -15, 200, -99, true},
      {"analog override kind 5", QX, 2, 5, 0, 0, 0, 300, -99, true},
      {"analog at the top", QX, 2, 0, 0, 0, 100, 32760, 32767, true},
      {"digital on", QX, 0, 0, 0, 0, 0, 7, 1, true},
      {"digital off", QX, 0, 0, 0, 0, 0, 0, 0, true},
      {"digital overridden", QX, 0, 5, 0, 0, 0, 7, -99, true},
      {"digital received, ignored", QX, 0, 0, 2, 1, 0, 7, -99, true},
      {"digital received, taken", QX, 0, 0, 2, 0, 0, 7, 1, true},
      {"no board point kind", QX, 0xFF, 0, 0, 0, 0, 7, -99, true},
      {"operator window", JX, 2, 0, 0, 0, 0, 200, -99, false},
  };
  const parm_def& pend = Def(dbsy_calc_pt_pending);
  const parm_def& per = Def(cal_recalc_per_calpt);
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    // Node type 0 is digital. The row with 0xFF falls on the analog side, so its untouched board
    // point is checked in the analog table.
    const bool digital = t.node_type == 0;
    const int32_t cur = digital ? digi_current_value : anlg_current_value;
    std::memset(Db_elem_ptr(&pend, 0), 0, 4 * Db_elem_count(&pend));
    // Elements 1 and 3 of the point's dependants must land in pending words 1 and 3, read below
    // with zero-based indexes 0 and 2. Two words with different bits show that each one is copied
    // to its own place.
    Db_store_int(&per, Db_elem_of(&per, P, 1), 0x40);
    Db_store_int(&per, Db_elem_of(&per, P, 3), 0x1001);
    Db_raw_put(dbsy_cal_bp_index, BP, P);
    Db_raw_put(dbsy_cal_node_type, t.node_type, P);
    Db_raw_put(digital ? digi_override_status : anlg_override_status, t.override_status, BP);
    Db_raw_put(digi_bcast, t.bcast, BP);
    Db_raw_put(digi_ignore_broadcast, t.ignore, BP);
    Db_raw_put(anlg_calibration, t.calibration, BP);
    Db_raw_put(cur, digital ? 0 : -99, BP);
    if (digital && t.mirrored == 0) Db_raw_put(cur, 1, BP);  // must go to off
    // The start value always differs from the one put, because an unchanged value is neither
    // stamped nor passed on: a put of 0 starts from 1 and the others start from 0.
    Db_raw_put(cal_point_value, t.value == 0 ? 1 : 0, P);
    Db_raw_put(syst_current_tot_sec, 777);
    Db_raw_put(cal_last_change, 0, P);
    // The role applies to this one put and goes back to QX before the results are read. In role JX
    // the value is still stamped, but nothing is queued and the board point stays as it was.
    unit_type = static_cast<uint8_t>(t.role);
    ASSERT_EQ(Db_putval(t.value, cal_point_value, P), DB_AOK);
    unit_type = QX;
    EXPECT_EQ(Db_getval(cal_last_change, P), 777);
    EXPECT_EQ(Db_load_int(&pend, 0), t.queued ? 0x40 : 0);
    EXPECT_EQ(Db_load_int(&pend, 2), t.queued ? 0x1001 : 0);
    if (t.mirrored == -99) EXPECT_EQ(Db_raw_get(cur, BP), digital ? 0 : -99);
    else EXPECT_EQ(Db_raw_get(cur, BP), t.mirrored);
  }
  // An unchanged value is not stamped again.
  Db_raw_put(cal_last_change, 0, P);
  ASSERT_EQ(Db_putval(Db_getval(cal_point_value, P), cal_point_value, P), DB_AOK);
  EXPECT_EQ(Db_getval(cal_last_change, P), 0);
  Db_raw_put(dbsy_cal_bp_index, 0, P);
}

}  // namespace
