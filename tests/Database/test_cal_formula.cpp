// Formula lines: the check of a whole formula, the editing operation of a
// single line write with its renumbering and tidy walk, and the style that
// the formula's shape gives.
#include <cstring>
#include <string>
#include <vector>

#include "Database/hooks/cal_formula.h"
#include "platform/str_cat.h"
#include "runtime_fixture.h"

namespace {

// A line as the tests write it; the result type (byte 1) is compared only
// where a case names it (type >= 0).
struct ln {
  // The fields follow the bytes of a stored line: code is byte 0, type byte 1, word the signed
  // 16-bit value in bytes 2 and 3, and b4 to b7 the last four operand bytes. Trailing members may
  // be left out of a braced list, so {72, 3} is code 72 with word 3, zero operands and an unnamed
  // type.
  int code = 0, word = 0, b4 = 0, b5 = 0, b6 = 0, b7 = 0, type = -1;
};
using formula = std::vector<ln>;

// An unnamed type (-1) goes in as 0, so an input line starts without a result type and a type
// found after a check was worked out by that check. The word is copied with memcpy because the
// line is a plain byte buffer with no promise of 16-bit alignment.
void Put_line(uint8_t* l, const ln& s) {
  std::memset(l, 0, CAL_LINE_SIZE);
  l[0] = static_cast<uint8_t>(s.code);
  l[1] = static_cast<uint8_t>(s.type < 0 ? 0 : s.type);
  const int16_t w = static_cast<int16_t>(s.word);
  std::memcpy(l + 2, &w, 2);
  l[4] = static_cast<uint8_t>(s.b4);
  l[5] = static_cast<uint8_t>(s.b5);
  l[6] = static_cast<uint8_t>(s.b6);
  l[7] = static_cast<uint8_t>(s.b7);
}

// {72, 3} prints as "{72 t0 w3 0 0 0 0}". The word is read back as signed, so a line naming
// calculated point 3 shows w-3.
std::string Show(const uint8_t* l) {
  int16_t w;
  std::memcpy(&w, l + 2, 2);
  return Str_cat({"{", std::to_string(l[0]), " t", std::to_string(l[1]), " w", std::to_string(w),
                  " ", std::to_string(l[4]), " ", std::to_string(l[5]), " ", std::to_string(l[6]),
                  " ", std::to_string(l[7]), "}"});
}

// The lines as text, types only where the expectation names them, so that a
// difference shows the whole formula.
std::string Show(const cal_lines& f, const formula& like) {
  std::string s;
  for (int k = 0; k < CAL_LINE_COUNT; ++k) {
    uint8_t l[CAL_LINE_SIZE];
    std::memcpy(l, f[k], sizeof l);
    // An unnamed type is blanked here and written as 0 by Put_line on the expected side, so both
    // texts show t0 and agree. Lines past the end of the expectation lose only their type: their
    // other bytes are still shown, and a leftover line there makes the comparison fail.
    if (k >= static_cast<int>(like.size()) || like[k].type < 0) l[1] = 0;
    s += Show(l);
  }
  return s;
}
// The expectation takes the same route as a real formula: it is laid into zeroed lines and printed
// with itself as the mask. A short expectation therefore also demands that the remaining lines are
// empty.
std::string Show(const formula& like) {
  cal_lines f{};
  for (size_t k = 0; k < like.size(); ++k) Put_line(f[k], like[k]);
  return Show(f, like);
}

// Board points: 1..9 digital inputs, 10..19 relays, 20..29 analog inputs;
// calculated point q has units q % 3 == 0 ? 2 : 5.
bool Fake_board(int kind, int bp) {
  // Everything below 10 falls into kind 0, including zero and negative numbers, so the bp >= 1
  // test below is what refuses them. Point 12 is kind 1: in the cases code 71 keeps it, while code
  // 72 has it replaced by 0.
  const int k = bp < 10 ? 0 : bp < 20 ? 1 : bp < 30 ? 2 : 3;
  return bp >= 1 && kind == k;
}
// A negative word names a calculated point. Point 3 has units 2, so {72, -3} stays; point 2 has
// units 5, so {72, -2} loses its operand while {74, -2} keeps it. Point 97 also has units 5, so it
// is not the units that cost {74, -97} its operand.
int Fake_units(int q) { return q % 3 == 0 ? 2 : 5; }
const cal_point_env fake_env = {Fake_board, Fake_units};

// The lines of a formula, in a record so that they can be returned.
struct lines_of {
  cal_lines l;
};
// Nothing bounds the copy, so a formula passed in must not have more than CAL_LINE_COUNT lines.
lines_of Lines(const formula& in) {
  lines_of f{};
  for (size_t k = 0; k < in.size(); ++k) Put_line(f.l[k], in[k]);
  return f;
}

TEST(CalFormulaCheck, LinesCodesAndOperands) {
  const struct {
    const char* what;
    formula in, out;
  } cases[] = {
      {"default formula", {{63}, {140}, {63}}, {{63}, {140}, {63}}},
      {"a line reading itself or a later line is blanked; an earlier one stays",
       {{101, 10}, {101, 20}, {140}, {131, 0, 204}, {131, 0, 205}, {131, 0, 202, 245, 201}},
       {{101, 10, 0, 0, 0, 0, 4}, {101, 20}, {140}, {}, {}, {131, 0, 202, 245, 201, 0, 4}}},
      {"word references as well", {{131, 181}, {131, 182}, {131, 181}}, {{}, {}, {131, 181}}},
      {"no line codes: unknown, a word choice, a style",
       {{99}, {181}, {41}, {250}, {140}},
       {{}, {}, {41}, {}, {140}}},
      {"unit result types; Delta F is 8",
       {{75}, {104}, {108}, {72}, {73}, {140}, {145, 195}},
       {{75, 0, 0, 0, 0, 0, 5},
        {104, 0, 0, 0, 0, 0, 7},
        {108, 0, 0, 0, 0, 0, 8},
        {72, 0, 0, 0, 0, 0, 2},
        {73, 0, 0, 0, 0, 0, 9},
        {140},
        {145, 195, 0, 0, 0, 0, 2}}},
      {"a line value takes the type of its line; a later line is blanked",
       {{77}, {140}, {151, 195}, {154}},
       {{77}, {140}, {151, 195, 0, 0, 0, 0, 7}, {}}},
      {"True clears the byte operands of the codes that allow it",
       {{72}, {140}, {145, 195, 234, 215, 201}, {144, 181, 234, 215}},
       {{72}, {140}, {145, 195}, {144, 181, 234, 215}}},
      {"refrigerant: psi gives F, F gives psi, anything else a plain number",
       {{75}, {77}, {101}, {121, 50, 7, 201, 9, 9}, {121, 3, 0, 202}, {121, 39, 0, 203}},
       {{75},
        {77},
        {101},
        {121, 3, 0, 201, 0, 0, 7},
        {121, 3, 0, 202, 0, 0, 5},
        {121, 3, 0, 0, 0, 0, 4}}},
      {"Calc agrees the units of its operands; F - F is a difference",
       {{77},
        {77},
        {131, 0, 201, 246, 202},
        {131, 181, 0, 245, 203},
        {75},
        {131, 0, 201, 245, 205}},
       {{77},
        {77},
        {131, 0, 201, 246, 202, 0, 8},
        {131, 181, 0, 245, 203, 0, 7},
        {75},
        {131, 0, 201, 245, 205, 0, 4}}},
      {"point operands must name a point of the code's type",
       {{72, 3}, {72, 12}, {71, 12}, {74, 300}, {74, -2}, {72, -2}, {72, -3}, {74, -97}},
       {{72, 3}, {72, 0}, {71, 12}, {74, 0}, {74, -2}, {72, 0}, {72, -3}, {74, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines_of f = Lines(c.in);
    // The check works in place, blanking lines, clearing operands and filling in result types, so
    // each case gets its own freshly built formula.
    Cal_check_lines(f.l, fake_env);
    EXPECT_EQ(Show(f.l, c.out), Show(c.out));
  }
}

TEST(CalFormulaTidy, OnePlaceholderAfterTheOutputsAndNoHolesAbove) {
  const struct {
    const char* what;
    formula in, out;
  } cases[] = {
      {"default", {{63}, {140}, {63}}, {{63}, {140}, {63}}},
      {"trailing placeholders go, one stays to add the next output",
       {{72}, {140}, {144, 181}, {63}, {63}, {63}},
       {{72}, {140}, {144, 181}, {63}}},
      {"an output with True ends the formula",
       {{72}, {140}, {145, 195}, {63}},
       {{72}, {140}, {145, 195}}},
      {"holes above the separator become placeholders",
       {{72}, {}, {72}, {}, {140}},
       {{72}, {63}, {72}, {63}, {140}, {63}}},
      {"a second separator above becomes a placeholder",
       {{72}, {140}, {72}, {140}, {145, 195}},
       {{72}, {63}, {72}, {140}, {145, 195}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lines_of f = Lines(c.in);
    Cal_tidy_lines(f.l);
    EXPECT_EQ(Show(f.l, c.out), Show(c.out));
  }
}

// The database side: the hook on real puts, the style and the status.
class CalFormulaTest : public RuntimeTest {
 protected:
  // The refusal test looks for "cal_formula_line[7," in the log, so that text must change together
  // with this number.
  static constexpr int P = 7;
  void SetUp() override {
    RuntimeTest::SetUp();
    // Units 0 mean a point that is not configured; 2 makes it a configured digital one.
    Db_raw_put(cal_formula_units, 2, P);
  }
  // A formula as a loaded database holds it, checked as the loader does.
  static void Store(const formula& f, int units, int style = 0) {
    // The raw puts and the direct copies into the line storage go round the line write. Through
    // Db_puta each line would count as an edit of its own and could move, renumber or refuse the
    // lines around it.
    Db_raw_put(cal_formula_units, units, P);
    Db_raw_put(cal_formula_style, style, P);
    // Every line is written, the unused ones as zeros, so nothing of the previous case's formula
    // remains.
    for (int k = 1; k <= CAL_LINE_COUNT; ++k)
      Put_line(Line_ptr(k), k <= static_cast<int>(f.size()) ? f[k - 1] : ln{});
    Cal_check_formula(P);
  }
  static uint8_t* Line_ptr(int k) {
    const parm_def& d = Def(cal_formula_line);
    return Db_elem_ptr(&d, Db_elem_of(&d, P, k));
  }
  static lines_of Stored() {
    lines_of f;
    std::memcpy(f.l, Line_ptr(1), sizeof f.l);
    return f;
  }
  static int Write(int k, const ln& l) {
    uint8_t b[CAL_LINE_SIZE];
    Put_line(b, l);
    return Db_puta(b, cal_formula_line, P, k);
  }
  // Line 1 written again as it stands: the formula is checked and classified.
  static int Recheck() {
    uint8_t b[CAL_LINE_SIZE];
    // The line is copied out first, so the put does not take its value from the very storage it
    // writes.
    std::memcpy(b, Line_ptr(1), sizeof b);
    const db_arg ix[2] = {P, 1};
    return Db_put_engine(OP_FORCEVAL, FORM_RAW, b, cal_formula_line, ix, 2);
  }
  static int Style() { return Db_raw_get(cal_formula_style, P); }
};

const formula kDefault = {{63}, {140}, {63}};
// Lines 1 and 2 hold constants, line 3 a Calc of them, line 4 the output.
const formula kCalc = {{101, 25}, {101, 40}, {131, 181, 0, 247, 202}, {140}, {153, 195}};

TEST_F(CalFormulaTest, LineWritesAreEditingOperations) {
  const struct {
    const char* what;
    formula before;
    int line;
    ln written;
    // An empty list can stand for a refusal because an accepted write always leaves at least a
    // separator.
    formula after;  // empty: refused, the formula unchanged
  } cases[] = {
      {"a separator on line 11 is refused", kDefault, 11, {140}, {}},
      {"a separator on line 5 moves there; the old one is a placeholder",
       {{72}, {140}, {63}},
       5,
       {140},
       {{72}, {63}, {63}, {63}, {140}, {63}}},
      {"the separator is not overwritten", kDefault, 2, {72}, {}},
      {"the second schedule line is not edited",
       {{114, 0, 0, 127}, {115, 0, 0, 255}, {140}},
       2,
       {72},
       {}},
      {"no insert when every line below is used",
       {{72},
        {140},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181},
        {144, 181}},
       3,
       {62, 181},
       {}},
      {"no insert that would push the separator below line 10",
       {{101}, {101}, {101}, {101}, {101}, {101}, {101}, {101}, {101}, {140}, {63}},
       1,
       {62},
       {}},
      {"above the separator only codes up to 140", kDefault, 1, {145}, {}},
      {"below it only 140 and above", kDefault, 3, {72}, {}},
      {"a schedule stands above the separator", kDefault, 3, {114}, {}},
      {"a code that is no line code", kDefault, 1, {5}, {}},
      {"SI Bar is stored as SI psi, with its operands cleared",
       kDefault,
       1,
       {76},
       {{75, 0, 0, 0, 0, 0, 5}, {140}, {63}}},
      {"Number C is stored as Number F, keeping the written constant",
       kDefault,
       1,
       {105, 200},
       {{104, 200, 0, 0, 0, 0, 7}, {140}, {63}}},
      {"Refrig below an SI psi line reads it",
       {{75}, {63}, {63}, {140}, {63}},
       3,
       {121},
       {{75}, {63}, {121, 3, 0, 201, 0, 0, 7}, {140}, {63}}},
      {"Refrig below a converting Refrig still reads the pressure",
       {{75}, {121, 3, 0, 201}, {63}, {140}, {63}},
       3,
       {121},
       {{75}, {121, 3, 0, 201}, {121, 3, 0, 201, 0, 0, 7}, {140}, {63}}},
      {"Dewpoint takes the nearest temperature and humidity above",
       {{77}, {79}, {77}, {63}, {140}, {63}},
       4,
       {122},
       {{77}, {79}, {77}, {122, 183, 0, 202, 0, 0, 7}, {140}, {63}}},
      {"deleting line 2 renumbers the lines below",
       {{101, 10}, {101, 20}, {101, 30}, {63}, {131, 0, 203, 247, 202}, {140}, {63}},
       2,
       {61},
       {{101, 10}, {101, 30}, {63}, {131, 0, 202, 247, 0}, {140}, {63}}},
      {"inserting moves the block down and renumbers it",
       kCalc,
       2,
       {62, 40},
       {{101, 25}, {63}, {101, 40}, {131, 181, 0, 247, 203}, {140}, {154, 195}}},
      {"inserting on the separator pushes it down",
       kCalc,
       4,
       {62},
       {{101, 25}, {101, 40}, {131, 181, 0, 247, 202}, {63}, {140}, {153, 195}}},
      {"clearing a used line leaves a placeholder; its references go",
       kCalc,
       1,
       {63},
       {{63}, {101, 40}, {131, 0, 0, 247, 202}, {140}, {153, 195}}},
      {"a reference pushed past line 9 goes",
       {{101}, {101}, {101}, {101}, {101}, {101}, {101}, {140}, {144, 181}, {144, 189}},
       1,
       {62, 0, 0, 0, 0, 0},
       {{63}, {101}, {101}, {101}, {101}, {101}, {101}, {101}, {140}, {144, 182}, {144, 0}, {63}}},
      {"a schedule takes two lines",
       {{72}, {140}, {63}},
       1,
       {114},
       {{114, 0, 0, 127}, {115, 0, 0, 255}, {140}, {63}}},
      {"deleting a schedule deletes both lines",
       {{114, 0, 0, 127}, {115, 0, 0, 255}, {140}, {63}},
       1,
       {61},
       kDefault},
      {"replacing a schedule removes its second line",
       {{101, 5},
        {114, 0, 0, 127},
        {115, 0, 0, 255},
        {101, 7},
        {131, 0, 201, 245, 204},
        {140},
        {63}},
       2,
       {72},
       {{101, 5}, {72}, {101, 7}, {131, 0, 201, 245, 203}, {140}, {63}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.before, 2);
    // The snapshot is taken after Store, whose check may already have filled in result types, so
    // it and not c.before is what a refused write must leave.
    const lines_of before = Stored();
    const int r = Write(c.line, c.written);
    if (c.after.empty()) {
      EXPECT_EQ(r, DB_VAL);
      EXPECT_EQ(Show(Stored().l, {}), Show(before.l, {}));
      // A refusal must also be logged with the parameter and the point. Taking the log empties it,
      // so the next refused case has to produce its own line.
      EXPECT_NE(Log_capture_take().find("cal_formula_line[7,"), std::string::npos);
    } else {
      EXPECT_EQ(r, DB_AOK);
      EXPECT_EQ(Show(Stored().l, c.after), Show(c.after));
    }
  }
}

TEST_F(CalFormulaTest, StyleFollowsTheShape) {
  // Digital points (units 2) get styles in the thirties and analog ones in the forties, so the
  // same default formula gives 33 or 46 depending on the units. A Clone needs a single input: with
  // a second one, the otherwise similar digital formula is classified as 31.
  const struct {
    const char* what;
    int units;
    formula f;
    int style;
  } cases[] = {
      {"not configured", 0, kDefault, 0},
      {"digital default", 2, kDefault, 33},
      {"analog default: nothing after the separator", 7, kDefault, 46},
      {"digital Generic", 2, {{71}, {63}, {140}, {144, 181}, {63}, {145, 195}}, 31},
      {"Cut In/Out",
       2,
       {{77},
        {104, 800},
        {104, 700},
        {63},
        {140},
        {145, 181, 238, 202},
        {144, 181, 231, 203},
        {63}},
       32},
      {"digital Latch", 2, {{72}, {71}, {63}, {140}, {144, 181, 234, 215}, {145, 182}, {63}}, 33},
      {"Schedule", 2, {{114, 0, 0, 127}, {115, 0, 0, 255}, {63}, {140}, {63}, {151, 195}}, 34},
      {"digital Clone", 2, {{71}, {63}, {140}, {63}, {151, 195}}, 36},
      {"two inputs are no Clone", 2, {{71}, {72}, {140}, {63}, {151, 195}}, 31},
      {"analog Generic", 7, {{77}, {77}, {71}, {63}, {140}, {63}, {151, 183}, {152, 195}}, 41},
      {"Minimum", 7, {{77}, {77}, {124, 181, 202}, {63}, {140}, {63}, {153, 195}}, 42},
      {"Maximum", 5, {{75}, {75}, {125, 181, 202}, {63}, {140}, {63}, {153, 195}}, 43},
      {"Average", 7, {{77}, {77}, {126, 181, 202}, {63}, {140}, {63}, {153, 195}}, 44},
      {"analog Latch reads back as Generic", 7, {{77}, {71}, {63}, {140}, {63}, {151, 182}}, 41},
      {"analog Clone", 7, {{77}, {63}, {140}, {63}, {151, 195}}, 47},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Style 31 is put in beforehand, so a case that expects another style passes only if the style
    // has really been rewritten.
    Store(c.f, c.units, 31);
    ASSERT_EQ(Recheck(), DB_AOK);
    EXPECT_EQ(Style(), c.style);
    EXPECT_EQ(Db_raw_get(dbsy_point_status_cal, P), c.units ? 2 : 0);
  }
}

TEST_F(CalFormulaTest, ClearingLineOneRestoresTheDefault) {
  // Clearing with code 0 differs from writing placeholder 63: it throws the whole formula away and
  // sets the style to 0, although the same default formula is classified as 33 or 46 when
  // rechecked. Styles 35 and 45 are the exceptions and survive the clearing.
  const struct {
    int units, style, after;
  } cases[] = {{2, 31, 0}, {7, 41, 0}, {2, 35, 35}, {7, 45, 45}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // The point starts with kCalc, so the default formula found afterwards must have been written
    // by the clearing.
    Store(kCalc, c.units, c.style);
    ASSERT_EQ(Write(1, {}), DB_AOK);
    EXPECT_EQ(Show(Stored().l, kDefault), Show(kDefault));
    EXPECT_EQ(Style(), c.after);
    EXPECT_EQ(Db_raw_get(dbsy_point_status_cal, P), c.units ? 2 : 0);
  }
}

TEST_F(CalFormulaTest, ReceivePointsRefuseEveryOtherWrite) {
  for (int style : {35, 45}) {
    SCOPED_TRACE(style);
    Store(kDefault, style == 35 ? 2 : 7, style);
    // The same write is accepted on a digital point without a receive style, as the loader test
    // below shows, so here the refusal comes from the style.
    EXPECT_EQ(Write(1, {72}), DB_VAL);
    EXPECT_EQ(Write(3, {145, 195}), DB_VAL);
    EXPECT_EQ(Show(Stored().l, kDefault), Show(kDefault));
    EXPECT_EQ(Write(1, {}), DB_AOK);
    EXPECT_EQ(Style(), style);
  }
}

TEST_F(CalFormulaTest, TheLoaderCheckMarksTheTablesStale) {
  Store(kDefault, 2);
  // Store runs the check itself and may set the flag, so it is reset here to see only what the
  // next check does.
  cal_formula_changed = false;
  Cal_check_formula(P);
  EXPECT_FALSE(cal_formula_changed) << "nothing to change";
  Put_line(Line_ptr(1), {131, 181});
  Cal_check_formula(P);
  EXPECT_EQ(Line_ptr(1)[0], 0) << "a line reading itself";
  EXPECT_TRUE(cal_formula_changed);
  // A line write rebuilds the tables itself.
  ASSERT_EQ(Write(1, {72}), DB_AOK);
  // The flag was still set from the check above, so finding it false shows that the write cleared
  // it.
  EXPECT_FALSE(cal_formula_changed);
}

}  // namespace

namespace {

// Random line writes, accepted or refused, always leave a formula the
// interpreter can run: one separator on line 2..10, no empty line above it,
// and every line reference pointing to an earlier line.
TEST_F(CalFormulaTest, RandomEditsKeepTheFormulaSound) {
  // The list mixes the editing codes, ordinary line codes for both sides of the separator, and
  // values such as 5 and 250 that are no line codes, so refusals are exercised along with edits.
  const int codes[] = {0,   61,  62,  63,  72,  75,  76,  101, 105, 108, 114, 115, 121, 122,
                       124, 126, 131, 133, 140, 144, 145, 151, 153, 155, 159, 5,   97,  250};
  // The fixed seed makes every run repeat the same writes, so a failure can be reproduced.
  uint32_t seed = 20261215;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    // The unsigned arithmetic wraps by definition. The low eight bits are dropped because in a
    // generator of this kind they repeat after short periods; the result lies in 0..n-1, and n
    // must be above 0.
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int units : {2, 7}) {
    // The formula is stored once per unit and the edits then pile up on it, which reaches states
    // that single writes to a fresh formula would not. The seed runs on, so the second unit gets a
    // different sequence.
    Store(kDefault, units);
    for (int n = 0; n < 5000; ++n) {
      ln l;
      l.code = codes[next(static_cast<int>(sizeof codes / sizeof codes[0]))];
      const int w = next(4);
      // A quarter of the words each are 0, a line reference from 181 to 189, True (195), or a
      // number from -300 to 299. References are not fitted to the written line, so many point at
      // the line itself or below it.
      l.word = w == 0 ? 0 : w == 1 ? 181 + next(9) : w == 2 ? 195 : next(600) - 300;
      l.b4 = next(3) ? 0 : 201 + next(9);
      l.b5 = next(2) ? 245 : 201 + next(9);
      l.b6 = next(3) ? 0 : 201 + next(9);
      const int k = 1 + next(CAL_LINE_COUNT);
      const int r = Write(k, l);
      ASSERT_TRUE(r == DB_AOK || r == DB_VAL);
      const lines_of f = Stored();
      int separators = 0, s = 0;
      for (int i = 1; i <= CAL_LINE_COUNT; ++i)
        if (f.l[i - 1][0] == 140) ++separators, s = i;
      // The text is made before the assertions so that each failure shows the whole formula, with
      // types blanked.
      const std::string shown = Show(f.l, {});
      ASSERT_EQ(separators, 1) << shown;
      ASSERT_TRUE(s >= 2 && s <= 10) << shown;
      for (int i = 1; i < s; ++i) ASSERT_NE(f.l[i - 1][0], 0) << shown;
      for (int i = 1; i <= CAL_LINE_COUNT; ++i) {
        const uint8_t* x = f.l[i - 1];
        // Codes below 121 are passed over because their word is not a line reference: a constant
        // line {101, 185} simply holds the number 185.
        if (x[0] < 121 || x[0] == 140) continue;
        if (x[0] >= 151 && x[0] <= 159) {
          ASSERT_LT(x[0] - 150, i) << shown;
        }
        int16_t word;
        std::memcpy(&word, x + 2, 2);
        if (x[0] != 121 && word >= 181 && word <= 189) {
          ASSERT_LT(word - 180, i) << shown;
        }
        // Operand bytes outside 201..209, such as 245, are not line references and are skipped.
        // The test is of order alone, so a reference to an earlier placeholder passes.
        for (int b = 4; b < 8; ++b) {
          if (x[b] >= 201 && x[b] <= 209) {
            ASSERT_LT(x[b] - 200, i) << shown;
          }
        }
      }
    }
  }
}

}  // namespace
