// The compiled code table against the rows the formula check and the
// interpreter rely on.
#include "Database/engine/cal_codes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One expected row: a code, then its class, sub kind, result kind and flag in the order the checks
// below read them. In the last three fields 255 is also what a code outside the table gives, so
// only a nonzero class shows that a code exists.
struct row {
  int code, cls, kind, result, flag;
};

TEST(CalCodes, RowsInUse) {
  const row rows[] = {
      {2, 9, 0, 101, 255},     {4, 9, 2, 0, 255},       {7, 9, 2, 3, 255},
      {24, 9, 2, 20, 255},     {31, 10, 0, 101, 255},   {35, 10, 0, 101, 255},
      {45, 10, 2, 100, 255},   {47, 10, 2, 100, 255},   {63, 1, 255, 255, 255},
      {71, 1, 1, 101, 255},    {72, 1, 0, 101, 255},    {73, 1, 3, 5, 255},
      {74, 1, 2, 0, 255},      {77, 1, 2, 3, 255},      {94, 1, 2, 20, 255},
      {101, 1, 255, 0, 255},   {104, 1, 255, 3, 255},   {107, 1, 255, 6, 255},
      {109, 1, 255, 4, 255},   {114, 1, 255, 101, 255}, {115, 1, 255, 101, 255},
      {121, 1, 255, 100, 0},   {123, 1, 255, 3, 0},     {126, 1, 255, 100, 0},
      {131, 1, 255, 100, 0},   {133, 1, 255, 101, 1},   {140, 1, 255, 255, 255},
      {144, 1, 255, 101, 1},   {145, 1, 255, 101, 1},   {151, 1, 255, 255, 1},
      {159, 1, 255, 255, 1},   {181, 3, 255, 255, 255}, {195, 3, 255, 101, 255},
      {209, 4, 255, 255, 255}, {215, 4, 255, 101, 255}, {221, 4, 255, 101, 1},
      {235, 4, 255, 101, 1},   {238, 4, 255, 100, 1},   {245, 4, 255, 100, 0},
      {248, 4, 255, 100, 0},   {122, 1, 255, 3, 0},     {124, 1, 255, 100, 0},
      {222, 4, 255, 101, 1},   {231, 4, 255, 100, 1},   {237, 4, 255, 100, 1},
      {75, 1, 2, 1, 255},      {108, 1, 255, 3, 255},   {103, 1, 255, 2, 255},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(Cal_code_class(r.code), r.cls);
    EXPECT_EQ(Cal_code_sub_kind(r.code), r.kind);
    EXPECT_EQ(Cal_code_result_kind(r.code), r.result);
    EXPECT_EQ(Cal_code_flag(r.code), r.flag);
    // The flag counts as an operator kind only in the token class. A flag of 0 or 1 in another
    // class must not leak through, so 255 is expected there.
    EXPECT_EQ(Cal_code_operator_kind(r.code), r.cls == CAL_CLASS_TOKEN ? r.flag : 255);
    // Every code shows a name but the schedule's second line and the line
    // references, which show line numbers.
    const bool line_ref = r.code == 115 || (r.code >= 151 && r.code <= 159) ||
                          (r.code >= 181 && r.code <= 189) || (r.code >= 201 && r.code <= 209);
    // Compared both ways: a line reference that gains a phrase fails just as a named code that
    // loses one. Rows 115, 151, 159, 181 and 209 take the reference side.
    EXPECT_EQ(Cal_code_phrase(r.code) != 0, !line_ref);
  }
}

// The editor's choice lists: each walks its codes in order from its head and
// ends with 0; the unnamed units and the references are in none of them.
TEST(CalCodes, ChoiceListsWalkInTheEditorsOrder) {
  // The head is put in without a check, then the links are followed until 0. The cap of 250 ends
  // the walk if the links ever form a loop, so the comparison fails instead of the test hanging.
  auto walk = [](int head) {
    std::vector<int> out;
    for (int c = head; c && out.size() < 250; c = Cal_code_next(c)) out.push_back(c);
    return out;
  };
  // Seventeen codes: 2, then 4 to 18, then 24. The link from 18 must jump to 24, because 19 is a
  // listed code that stays out of the list.
  std::vector<int> units = {2};
  for (int c = 4; c <= 18; ++c) units.push_back(c);
  units.push_back(24);
  EXPECT_EQ(walk(2), units);
  EXPECT_EQ(walk(31), (std::vector<int>{31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46, 47}));
  EXPECT_EQ(walk(215),
            (std::vector<int>{215, 221, 222, 231, 232, 234, 235, 237, 238, 245, 246, 247, 248}));
  const std::vector<int> codes = walk(61);
  EXPECT_EQ(codes.front(), 61);
  EXPECT_EQ(codes.back(), 159);
  // Strictly rising order also rules out a code that appears twice.
  for (size_t i = 1; i < codes.size(); ++i) EXPECT_LT(codes[i - 1], codes[i]);
  for (int c : codes) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Cal_code_class(c), CAL_CLASS_LINE);
    EXPECT_NE(c, 115);
    EXPECT_FALSE(c >= 89 && c <= 93);
  }
  // The terms add up to 51. The 16, for example, is the run 74 to 94, 21 codes, less the five from
  // 89 to 93.
  EXPECT_EQ(codes.size(), 3u + 3 + 16 + 8 + 1 + 3 + 3 + 2 + 1 + 2 + 9);
  for (int c : {115, 181, 195, 201, 19, 89}) EXPECT_EQ(Cal_code_next(c), 0) << c;
}

// Gaps between the listed codes and codes past the table are "no code".
TEST(CalCodes, UnlistedCodesHaveNoClass) {
  // Code 0 must stay unlisted because it ends the choice lists, and -1 must be caught before it is
  // used as an index.
  for (int code : {0,   1,   3,   25,  30,  37,  48,  70,  95,  100, 106, 110, 127, 130,
                   132, 141, 160, 190, 196, 210, 223, 233, 236, 239, 244, 249, 255, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Cal_code_class(code), 0);
    EXPECT_EQ(Cal_code_sub_kind(code), 255);
    EXPECT_EQ(Cal_code_result_kind(code), 255);
    EXPECT_EQ(Cal_code_flag(code), 255);
  }
  // Counting the whole table finds a stray code that the gaps tried above miss. The terms are runs
  // of neighbouring codes, such as 21 for 4 to 24, and add up to 124; a new code has to be added
  // here too.
  int listed = 0;
  for (int c = 0; c < CAL_CODE_ROWS; ++c) listed += Cal_code_class(c) != 0;
  EXPECT_EQ(listed, 1 + 21 + 6 + 7 + 3 + 3 + 21 + 5 + 1 + 2 + 2 + 1 + 2 + 3 + 1 + 1 + 1 + 2 + 9 +
                        9 + 1 + 9 + 1 + 2 + 2 + 2 + 2 + 4);
}

}  // namespace
