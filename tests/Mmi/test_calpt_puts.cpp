// The calculated-point detail screen's puts: the type and kind fields and
// the cells of a formula line, with what each cell refuses, and the undo
// history's step requests.
#include <cstring>
#include <vector>

#include "Database/engine/cal_layout.h"
#include "Database/engine/glput_link.h"

#include "Database/dimkinds.h"
#include "Database/engine/cal_lines.h"
#include "Mmi/edit/fld_val.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// The calculated point under test: SetUp makes it the one in context, and the helpers read and
// write its formula directly.
constexpr int P = 7;

// The formula lines the puts sent out, as written (the line's hook then
// edits the formula on its own).
struct sent_line {
  // Counted from 1, like the line number that Cell puts in fld.o.
  int line;
  uint8_t bytes[8];
};
std::vector<sent_line> sent;

class CalptPuts : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_CALPT] = P;
    sent.clear();
    was = glput_queue;
    // The hook takes the puts' output instead of the real queue, so the stored formula stays as
    // Line() wrote it. It captures nothing, as a plain function pointer requires, which is why
    // sent lives outside the class.
    glput_queue = [](const void* val, int32_t pidx, int, int32_t, int32_t i2, int32_t, int32_t) {
      if (pidx != Db_pidx(cal_formula_line)) return;
      sent_line s{static_cast<int>(i2), {}};
      std::memcpy(s.bytes, val, 8);
      sent.push_back(s);
    };
  }
  // The queue pointer is global and would otherwise keep the hook after this test.
  void TearDown() override { glput_queue = was; }
  glput_queue_fn was;
  static void Line(int i, int code, int word = 0, int b4 = 0) {
    uint8_t* l = Cal_stored_formula(P) + (i - 1) * 8;
    Cal_set_line(l, code, word);
    l[4] = static_cast<uint8_t>(b4);
  }
  // The last line sent for line i, else the stored one.
  static void Get_line(int i, uint8_t* l) {
    // No stop at the first match: a later put of the same line overwrites an earlier one.
    for (const sent_line& s : sent)
      if (s.line == i) std::memcpy(l, s.bytes, 8);
    if (sent.empty()) std::memcpy(l, Cal_stored_formula(P) + (i - 1) * 8, 8);
  }
  // Sets up the field context and an integer value as an edit would leave them, then runs the put
  // by its id. Cell 1 is the line's code, 3 its word operand, 4 its byte operand.
  void Cell(int line, int cell, int32_t v) {
    fld.pnum = cal_formula_line;
    fld.o = static_cast<uint16_t>(line);
    fld.bnum = static_cast<uint16_t>(cell);
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
    Call_put_func(PUF_Put_calpt_cell);
  }
  void Float_cell(int line, float v) {
    fld.pnum = cal_formula_line;
    fld.o = static_cast<uint16_t>(line);
    fld.bnum = 3;
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    Set_fld_float(&edit_state.fld_val_buf, v);
    Call_put_func(PUF_Put_calpt_cell);
  }
};

TEST_F(CalptPuts, TheirIdsRunTheirOwnFunctions) {
  for (int id : {PUF_Put_calpt_val, PUF_Put_calpt_cell, PUF_Undo, PUF_Redo, PUF_Undo_all})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(CalptPuts, TheCodeCellStoresThePsiAndFahrenheitForms) {
  const struct {
    int shown, stored;
  } cases[] = {{76, 75}, {78, 77}, {103, 102}, {105, 104}, {109, 108}, {131, 131}, {72, 72}};
  for (const auto& c : cases) {
    sent.clear();
    // Code 63 is no expected result, so a put that sends nothing fails the check.
    Line(1, 63);
    Cell(1, 1, c.shown);
    uint8_t l[8];
    Get_line(1, l);
    EXPECT_EQ(l[0], c.stored) << c.shown;
  }
}

TEST_F(CalptPuts, RefusedOrUnchangedCellsWriteNothing) {
  Line(1, 131, 181, 245);
  // Marker values: an accepted put changes them to 0 and 4, as the end of the test shows, so a
  // refused one that touched either would be noticed.
  edit_state.audit_mode = 2;
  lcd_state.refresh_mode = 0;
  Cell(1, 1, 131);  // the same code again
  Cell(1, 1, 195);  // not a line code
  Cell(1, 1, 300);  // outside the table
  Cell(1, 3, 245);  // an operator is no word operand
  Cell(1, 4, 181);  // a word choice is no byte operand
  Cell(1, 4, 245);  // the byte it already holds
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(edit_state.audit_mode, 2);
  EXPECT_EQ(lcd_state.refresh_mode, 0);
  Cell(1, 4, 246);
  uint8_t l[8];
  Get_line(1, l);
  EXPECT_EQ(l[4], 246);
  EXPECT_EQ(edit_state.audit_mode, 0);
  EXPECT_EQ(lcd_state.refresh_mode, 4);
}

TEST_F(CalptPuts, WordOperandsByTheLinesCode) {
  const struct {
    int code;
    float value;
    int32_t int_value;
    bool as_float;
    // Code 101 stores tenths, rounded: 12.34 gives 123 and 0.05 gives 1. Code 107 limits the value
    // to 0..32767, while 114 and 121 refuse one too large, so 2400 and 39 leave the 9.
    int word;  // kept at 9 when refused
  } cases[] = {
      {101, 12.34f, 0, true, 123},   {101, -12.34f, 0, true, -123}, {101, 0.05f, 0, true, 1},
      {107, 0, 40000, false, 32767}, {107, 0, -5, false, 0},        {114, 0, 2400, false, 9},
      {114, 0, 2359, false, 2359},   {121, 0, 39, false, 9},        {121, 0, 38, false, 38},
      {131, 0, 195, false, 195},     {131, 0, 182, false, 182},     {131, 0, 245, false, 9},
  };
  for (const auto& c : cases) {
    sent.clear();
    Line(2, c.code, 9);
    if (c.as_float) Float_cell(2, c.value);
    else Cell(2, 3, c.int_value);
    uint8_t l[8];
    Get_line(2, l);
    EXPECT_EQ(Cal_word(l), c.word) << c.code << " " << c.value << c.int_value;
  }
}

TEST_F(CalptPuts, TheHeaderFieldsTakeOnlyTheirClass) {
  fld.pnum = cal_formula_units;
  fld.o = 0;
  const struct {
    // A stored value of -1 marks a refusal. Units take 6 as 5 and 8 as 7; 41 is refused there but
    // is a valid style.
    int32_t pnum, v, stored;
  } cases[] = {
      {cal_formula_units, 6, 5},    {cal_formula_units, 8, 7},   {cal_formula_units, 41, -1},
      {cal_formula_units, 0, 0},    {cal_formula_style, 41, 41}, {cal_formula_style, 5, -1},
      {cal_formula_style, 249, -1},
  };
  for (const auto& c : cases) {
    // Both fields start afresh for each case, so a value accepted earlier cannot pass for a
    // refusal.
    Db_raw_put(cal_formula_units, 9, P);
    Db_raw_put(cal_formula_style, 33, P);
    fld.pnum = static_cast<uint16_t>(c.pnum);
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = c.v;
    Call_put_func(PUF_Put_calpt_val);
    // Hides the fixture's member of the same name; here it is the value the field had before the
    // put.
    const int32_t was = c.pnum == cal_formula_units ? 9 : 33;
    EXPECT_EQ(Db_getval(c.pnum, P), c.stored < 0 ? was : c.stored) << c.pnum << " " << c.v;
  }
}

TEST_F(CalptPuts, UndoRedoAndCancelAskTheRingForASteps) {
  edit_state.undo_ring.capacity = 50;
  // Undoing all asks for as many steps back as the ring has room for, hence -50 with a capacity of
  // 50.
  const struct { int id, step; } cases[] = {{PUF_Undo, -1}, {PUF_Redo, 1}, {PUF_Undo_all, -50}};
  for (const auto& c : cases) {
    // Cleared each time so that the request of the case before cannot satisfy the checks.
    edit_state.undo_ring.step = 0;
    lcd_state.refresh_mode = 0;
    Call_put_func(c.id);
    EXPECT_EQ(edit_state.undo_ring.step, c.step);
    EXPECT_EQ(lcd_state.refresh_mode, 4);
  }
}

}  // namespace
