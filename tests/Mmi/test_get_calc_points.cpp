// Values of the calculated-point screens: the list line, the proposed new
// point, a point's unit and kind, the formula grid's result column and cells,
// and the titles.
#include <cstring>
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/units_display.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "control/calc/cal_desc.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

class GetCalcPoints : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    // Wide enough for the lines compared here; the grid test narrows it to 4 to see a text cut.
    fld.width = 40;
  }
  // The pointer refers to a member of this fixture and would dangle once the fixture is destroyed.
  void TearDown() override { edit_state.current_screen = nullptr; }
  void On(int32_t number) {
    shown = screen_rec{};
    // Splits the screen number into its parts: 110501 becomes 11 and 501.
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  // The list rows 1.. (element 0 holds the count).
  void Points(std::initializer_list<int> ps) {
    int r = 0;
    // Db_raw_put counts elements from one, so the count sits in element 1 and the first point in
    // element 2.
    for (int p : ps) Db_raw_put(list_mmi_bp, p, ++r + 1);
    Db_raw_put(list_mmi_bp, r, 1);
    screen_state.lists.bdpt_list_len = static_cast<uint8_t>(r);
  }
  void Point(int p, int units, int value, int status = 1) {
    Db_raw_put(cal_formula_units, units, p);
    Db_raw_put(cal_point_value, value, p);
    Db_raw_put(dbsy_point_status_cal, status, p);
  }
  // The value column of a list line.
  std::string List_value(int o) {
    fld.o = static_cast<uint16_t>(o);
    // The value takes eight columns from 24. substr throws on a line shorter than that, so this is
    // for rows inside the list; a row past it is empty.
    return Get(GEF_Display_calpt_info).substr(24, 8);
  }
  int32_t Value() const { return edit_state.fld_val_buf.value; }
  screen_rec shown{};
};

TEST_F(GetCalcPoints, ListHeader) {
  Page(1, 14);
  fld.o = 0;
  EXPECT_EQ(Get(GEF_Display_calpt_info), "Point Description        Value   Status");
}

TEST_F(GetCalcPoints, ListValues) {
  Page(1, 14);
  Points({1, 2, 3, 4, 5, 6});
  // Units 2 is an on/off point. From 4 up, the code is 4 plus a place in the unit table, so 4 + 5
  // is percent, and values are tenths except for ppm.
  Point(1, 2, 1);
  Point(2, 4 + 1 + 0, 0);  // psi: through the pressure setting below
  Point(3, 4 + 5, -1234);  // %
  Point(4, 4 + 5, 23456);
  Point(5, 30, 10);                   // no unit of the table
  Point(6, 4 + 6, 412);               // ppm: whole numbers
  Db_raw_put(syst_mmiunits_pres, 2);  // bar
  Db_raw_put(cal_point_value, 1000, 2);
  char bar[16];
  // Five columns of number and a unit padded or cut to three fill the eight columns exactly.
  std::snprintf(bar, sizeof bar, "%5.1f%-3.3s", Units_to_display_int(1000, 17) / 10.0,
                Get_list_phrase(LIS_UNITS, 2));
  const std::string pct = Get_list_phrase(LIS_UNITS, 5);
  const std::string want[] = {"   On   ",           bar,        " -123" + pct + "  ",
                              "2345.6" + pct + " ", "   ---  ", "  412ppm"};
  for (int o = 1; o <= 6; o++) EXPECT_EQ(List_value(o), want[o - 1]) << o;
}

TEST_F(GetCalcPoints, ListLineNamesThePointAndItsStatus) {
  Page(1, 14);
  Points({7});
  // 320 tenths are 32.0 °F, which the Celsius setting below turns into 0.0.
  Point(7, 4 + 3, 320, 0);  // °F
  Db_raw_put(syst_mmiunits_temp, 4);
  fld.o = 1;
  char desc[CAL_DESC_SIZE];
  Cal_formula_desc_text(desc, 7, true);
  const std::string line = Get(GEF_Display_calpt_info);
  EXPECT_EQ(line.substr(0, 5), std::string(desc).substr(0, 5));
  // The units in the description are in the display's character set, never
  // cut inside a character.
  EXPECT_EQ(line.find("\xC2"), std::string::npos);
  EXPECT_EQ(line.substr(24, 5), "  0.0");
  EXPECT_EQ(line.substr(29, std::strlen(Get_list_phrase(LIS_UNITS, 4))),
            Get_list_phrase(LIS_UNITS, 4));
  EXPECT_EQ(line.substr(33), "Offline");
  // A row past the list shows nothing.
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Display_calpt_info), "");
}

TEST_F(GetCalcPoints, NewPointNumber) {
  // A point with units counts as taken, so with point 1 in use the first free one is 2. Once 96
  // are taken the answer is 0, shown as Ca-00.
  Db_raw_put(cal_formula_units, 2, 1);
  Get(GEF_Get_new_calpt_num);
  EXPECT_EQ(Value(), 2);
  for (int p = 1; p <= 96; p++) Db_raw_put(cal_formula_units, 2, p);
  EXPECT_EQ(Get(GEF_Get_new_calpt_num), "Ca-00");
  EXPECT_EQ(Value(), 0);
}

TEST_F(GetCalcPoints, UnitAndKindNames) {
  edit_state.cur_dim[DK_CALPT] = 3;
  fld.o = 0;
  Db_raw_put(cal_formula_units, 5, 3);
  Db_raw_put(syst_mmiunits_pres, 2);
  // The field's parameter decides what is named: the unit here, the kind of calculation further
  // down. The pressure setting changes the unit's name, but the value stays the stored 5.
  fld.pnum = cal_formula_units;
  EXPECT_EQ(Get(GEF_Get_calpt_val), "SI Bar");
  EXPECT_EQ(Value(), 5);
  Db_raw_put(syst_mmiunits_pres, 1);
  EXPECT_EQ(Get(GEF_Get_calpt_val), "SI psi");
  fld.pnum = cal_formula_style;
  Db_raw_put(cal_formula_style, 42, 3);
  EXPECT_EQ(Get(GEF_Get_calpt_val), "Minimum");
  Db_raw_put(cal_formula_style, 0, 3);
  EXPECT_EQ(Get(GEF_Get_calpt_val), "<Clear>");
  // A point outside the table reads as 0.
  edit_state.cur_dim[DK_CALPT] = 97;
  Get(GEF_Get_calpt_val);
  EXPECT_EQ(Value(), 0);
}

TEST_F(GetCalcPoints, ValueLabelAndValueByStatus) {
  edit_state.cur_dim[DK_CALPT] = 2;
  fld.bnum = 8;
  struct {
    int status;
    const char* label;
    char mark;
  } cases[] = {{1, "Current Value", ' '},
               {0, "Current Value (* = Offline)", '*'},
               {2, "Current Value (* = Startup)", '*'},
               {3, "Current Value (? = Error)", '?'}};
  for (const auto& c : cases) {
    Point(2, 4 + 5, 23456, c.status);
    // In column 8, row 14 is the label and row 15 the value. Offline and startup share the
    // asterisk, so the label tells them apart.
    fld.o = 14;
    EXPECT_EQ(Get(GEF_Get_calpt_cell), c.label) << c.status;
    fld.o = 15;
    const std::string v = Get(GEF_Get_calpt_cell);
    // The number has five columns here, so 2345.6 is rounded to 2346, where the list line shows
    // the decimal.
    EXPECT_EQ(v.substr(1), " 2346" + std::string(Get_list_phrase(LIS_UNITS, 5))) << c.status;
    EXPECT_EQ(v[0], c.mark) << c.status;
  }
}

TEST_F(GetCalcPoints, LineResults) {
  edit_state.cur_dim[DK_CALPT] = 2;
  fld.bnum = 8;
  const uint8_t line[8] = {131, 2, 0, 0, 0, 0, 0, 0};
  const parm_def* d = Db_parm_def(cal_formula_line);
  std::memcpy(Db_elem_ptr(d, Db_elem_of(d, 2, 1)), line, sizeof line);
  struct {
    int status, value;
    const char* text;
  } cases[] = {{1, 1, "   On"},    {0, 0, "*  Off"},   {4, 1, "*(true)"},
               {5, 0, " (false)"}, {3, 1, "?(error)"}, {7, 1, "?(error)"}};
  fld.o = 1;
  // The status sets both mark and wording: 1 and 0 give plain words, 4 and 5 put them in
  // parentheses, and 3 and 7 read as error whatever the value.
  for (const auto& c : cases) {
    Db_raw_put(cal_line_status, c.status, 2, 1);
    Db_raw_put(cal_line_value, c.value, 2, 1);
    EXPECT_EQ(Get(GEF_Get_calpt_cell), c.text) << c.status;
  }
}

TEST_F(GetCalcPoints, GridCellsByToken) {
  fld.o = 2;
  fld.bnum = 3;
  // Cells are numbered row times 16 plus column: row 2, column 3 is cell 35, kept in element 36.
  const int n = 2 * 16 + 3;
  Db_raw_put(list_setpoint, -25, n + 1);
  // The offset counts through the text pool in elements of 41 bytes: 166 is two characters into
  // element 5, past the "xy". Width 4 then cuts Hello to Hell.
  Db_raw_put(list_cfgidx, 41 * 4 + 2, n + 1);
  Db_puts("xyHello", list_view, 5);
  fld.token = TKN_STRING;
  fld.width = 4;
  EXPECT_EQ(Get(GEF_Get_calpt_cell), "Hell");
  // The token decides how the same stored -25 is read: as tenths, -2.5, or as the whole number
  // -25.
  fld.token = TKN_FLOAT;
  Get(GEF_Get_calpt_cell);
  EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), -2.5f);
  fld.token = TKN_INT;
  Get(GEF_Get_calpt_cell);
  EXPECT_EQ(Value(), -25);
  // An offset outside the text pool gives an empty cell.
  Db_raw_put(list_cfgidx, 60000, n + 1);
  fld.token = TKN_STRING;
  EXPECT_EQ(Get(GEF_Get_calpt_cell), "");
  fld.token = TKN_ICON;
  EXPECT_EQ(Get(GEF_Get_calpt_cell), "?");
}

TEST_F(GetCalcPoints, TitlesByScreenAndMode) {
  On(110501);
  fld.o = 1;
  // A nonzero phrase selects the status titles, zero the configuring ones. Field o 1 is the left
  // title, o 2 the right.
  edit_state.edit_denied_phrase = 4;
  EXPECT_EQ(Get(GEF_Get_view_string), "Calculations");
  edit_state.edit_denied_phrase = 0;
  EXPECT_EQ(Get(GEF_Get_view_string), "Configure Calculations");
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_view_string), "");
  edit_state.edit_denied_phrase = 4;
  EXPECT_EQ(Get(GEF_Get_view_string), "Status");
}

TEST_F(GetCalcPoints, TheDetailTitleSetsTheNameAfterNineColumns) {
  On(110502);
  constexpr int P = 7;
  edit_state.cur_dim[DK_CALPT] = P;
  Db_raw_put(cal_formula_units, 5, P);
  Db_puts("Suct Avg", cal_formula_desc, P);
  char desc[CAL_DESC_SIZE] = "";
  Cal_formula_desc_text(desc, P, true);
  // An empty description would let the title checks pass without showing where the name goes.
  ASSERT_STRNE(desc, "");
  // The phrase table is global, so the word is kept here and put back after the loop. The loop
  // uses EXPECT, which does not return early and skip that.
  const char* const given = mo_phrase[FPH_Configure];
  const struct {
    const char* word;
    std::string title;
  } cases[] = {
      {given, std::string(given) + " " + desc},
      {"Konfigurieren", std::string("Konfiguri ") + desc},  // cut to nine
      {"Conf", std::string("Conf      ") + desc},           // padded to nine
  };
  fld.width = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    mo_phrase[FPH_Configure] = c.word;
    edit_state.edit_denied_phrase = 0;
    fld.o = 1;
    EXPECT_EQ(Get(GEF_Get_view_string), c.title);
    fld.o = 2;
    EXPECT_EQ(Get(GEF_Get_view_string), "");
    // Status mode: the name alone, "Status" on the right.
    edit_state.edit_denied_phrase = 4;
    fld.o = 1;
    EXPECT_EQ(Get(GEF_Get_view_string), desc);
    fld.o = 2;
    EXPECT_EQ(Get(GEF_Get_view_string), "Status");
  }
  mo_phrase[FPH_Configure] = given;
}

TEST_F(GetCalcPoints, NoIdLeftOnTheStandIn) {
  for (int id = 5360; id <= 5364; id++) EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
