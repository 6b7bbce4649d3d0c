// The calculated-point detail screen's enter function: the codes its editor
// may offer, the formula lines laid onto the screen's fields, status mode,
// and the undo history that restores an earlier formula; the conversion
// factors screen in status mode.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/cal_layout.h"
#include "Database/engine/cal_lines.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/text/list_phrases.h"
#include "control/calc/cal_desc.h"
#include "tests/Mmi/scr_fn_env.h"

// Drives enter functions and the formula cells' list callback against formulas written straight
// into point 5's stored bytes, then reads back the field table, the list parameters and the undo
// ring. Line lays down a formula, Enter unpacks the fields and runs the enter function, and Cell,
// Footer and Text find the result. A formula here is calculation lines, a separator (code 140),
// then output lines, with code 63 for an unused line. CalFormulaList adds Offer, which builds a
// cell's choices, and Entry, which reads the list built last, so Offer has to run first.
void Save_calpt_snapshot();
void Restore_calpt_snapshot();

namespace {

constexpr int P = 5;

class CalptDetail : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_CALPT] = P;
    Db_raw_put(cal_formula_units, 5, P);  // SI psi
    Db_raw_put(cal_formula_style, 41, P);
    Db_raw_put(dbsy_cal_node_type, 0xFF, P);
    Line(1, 63);
    Line(2, 140);
    Line(3, 63);
    edit_state.current_screen = Get_screen_rec(Screen_moi(110502));
    Unpack_v_flds(edit_state.v_flds, edit_state.current_screen);
    edit_state.n_v = edit_state.current_screen->v_count;
    screen_state.previous_screen = nullptr;
    screen_state.scr_depth = 0;
    edit_state.undo_ring = circ_list_rec{};
  }
  void TearDown() override {
    edit_state.current_screen = nullptr;
    screen_state.previous_screen = nullptr;
    screen_state.scr_depth = 0;
    edit_state.undo_ring = circ_list_rec{};
  }
  static void Line(int i, int code, int word = 0, int type = 0) {
    uint8_t* l = Cal_stored_formula(P) + (i - 1) * 8;
    Cal_set_line(l, code, word);
    l[1] = static_cast<uint8_t>(type);
  }
  // The enable list counts from 1: code 0 is read at index 1 and code 144 at index 145.
  static bool Allowed(int code) { return Db_getval(list_enable, code + 1) != 0; }
  // The enter function changes rows, widths and visibility in the unpacked fields, so they are
  // unpacked afresh or a second call would start from the first one's layout. Setting
  // previous_screen afterwards makes the next Enter a repeat on the same screen, whereas the first
  // one after SetUp is an arrival with no previous screen.
  void Enter() {
    Unpack_v_flds(edit_state.v_flds, edit_state.current_screen);
    Call_enter_func(ENF_Init_calpt_detail);
    screen_state.previous_screen = edit_state.current_screen;
  }
  // The field of line n's cell c.
  const v_fld* Cell(int n, int c) {
    for (int i = 0; i < edit_state.n_v; i++)
      if (edit_state.v_flds[i].o == n && edit_state.v_flds[i].bnum == c)
        return &edit_state.v_flds[i];
    return nullptr;
  }
  const v_fld* Footer() {
    for (int i = 0; i < edit_state.n_v; i++)
      if (edit_state.v_flds[i].o == 15) return &edit_state.v_flds[i];
    return nullptr;
  }
  // A cell that is not on the screen at all counts as hidden too, so callers need no null check.
  static bool Shown(const v_fld* f) { return f && f->vif == VIF_yes_func; }
  // The text the layout wrote for line n's cell c.
  static std::string Text(int n, int c) {
    char t[64] = "";
    Db_gets(t, list_view, n * 16 + c + 1);
    return t;
  }
  // Has to run before Enter, because the enter function takes status mode from the screen stack;
  // SetUp leaves that stack empty, which gives the editable form.
  void From_status_menu() {
    screen_state.scr_stack[0].screen = static_cast<uint16_t>(Screen_moi(110201));
    screen_state.scr_depth = 1;
  }
};

TEST_F(CalptDetail, TheirIdsRunTheirOwnFunctions) {
  for (int id : {ENF_Init_calpt_detail, ENF_Init_conv_factors, ARF_Dynlist_cal})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(CalptDetail, OnlyAReceivedPointOffersTheReceiveKinds) {
  // Point P is tied to board point 9, so the broadcast value written at 9 decides for P. Values 0
  // and 1 both keep the local kinds; 2 replaces them with 35 and 45 and also closes code 0.
  Db_raw_put(dbsy_cal_bp_index, 9, P);
  Db_raw_put(dbsy_cal_node_type, 2, P);
  for (int bcast : {0, 1, 2}) {
    SCOPED_TRACE(bcast);
    Db_raw_put(anlg_bcast, bcast, 9);
    Enter();
    const bool received = bcast == 2;
    for (int kind : {31, 33, 36, 41, 44, 47}) EXPECT_EQ(Allowed(kind), !received) << kind;
    for (int kind : {35, 45}) EXPECT_EQ(Allowed(kind), received) << kind;
    EXPECT_EQ(Allowed(0), !received);
  }
}

TEST_F(CalptDetail, NumberCodesFollowTheUnitSettings) {
  // Pressure picks between 102 and 103, temperature between 104 and 105 and between 108 and 109.
  // The third row mixes the settings to show that the two choices are independent.
  const struct {
    int pres, temp;
    int on[3], off[3];
  } cases[] = {
      {1, 3, {102, 104, 108}, {103, 105, 109}},
      {2, 4, {103, 105, 109}, {102, 104, 108}},
      {2, 3, {103, 104, 108}, {102, 105, 109}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pres * 10 + c.temp);
    Db_raw_put(syst_mmiunits_pres, c.pres);
    Db_raw_put(syst_mmiunits_temp, c.temp);
    Enter();
    for (int code : c.on) EXPECT_TRUE(Allowed(code)) << code;
    for (int code : c.off) EXPECT_FALSE(Allowed(code)) << code;
  }
}

TEST_F(CalptDetail, AnAnalogPointCannotNameAnOnOffLine) {
  Line(1, 72, 0, 2);   // OI
  Line(2, 71, 0, 2);   // RO
  Line(3, 114, 0, 2);  // Schedule
  Line(4, 115, 0, 2);
  Line(5, 133, 0, 2);  // Logic
  Line(6, 101, 5, 4);  // Number
  Line(7, 131, 0, 4);  // Calc
  Line(8, 140);
  Line(9, 63);
  Enter();
  for (int line : {1, 2, 3, 5}) EXPECT_FALSE(Allowed(150 + line)) << line;
  for (int line : {6, 7}) EXPECT_TRUE(Allowed(150 + line)) << line;
  // The schedule's second line, the separator and what follows it are never named.
  for (int line : {4, 8, 9}) {
    EXPECT_FALSE(Allowed(150 + line)) << line;
    EXPECT_FALSE(Allowed(180 + line)) << line;
    EXPECT_FALSE(Allowed(200 + line)) << line;
  }
  EXPECT_TRUE(Allowed(181));
  EXPECT_FALSE(Allowed(144));
  // Units 2 make the point on/off. The second Enter is needed because the enable list is worked
  // out there, not when the units are stored.
  Db_raw_put(cal_formula_units, 2, P);
  Enter();
  for (int line : {1, 2, 3, 5}) EXPECT_TRUE(Allowed(150 + line)) << line;
  for (int line : {6, 7}) EXPECT_FALSE(Allowed(150 + line)) << line;
  EXPECT_TRUE(Allowed(144));
  EXPECT_TRUE(Allowed(145));
}

TEST_F(CalptDetail, ASeparatorOnLineFourMovesTheFooterAndTheLinesBelowIt) {
  Line(1, 101, 10, 4);
  Line(2, 101, 20, 4);
  Line(3, 131, 181, 4);
  Line(4, 140);
  Line(5, 63);
  Enter();
  ASSERT_NE(Footer(), nullptr);
  EXPECT_EQ(Footer()->row, 12);
  EXPECT_EQ(Cell(3, 1)->row, 10);
  EXPECT_EQ(Cell(4, 1)->row, 11);
  EXPECT_EQ(Cell(4, 1)->width, 40);
  EXPECT_TRUE(Shown(Cell(5, 1)));
  EXPECT_EQ(Cell(5, 1)->row, 13);
  EXPECT_EQ(Cell(5, 1)->col, 25);
  EXPECT_FALSE(Shown(Cell(6, 1)));
  // The number line: its value right-justified as a number, its unit text.
  EXPECT_EQ(Cell(1, 3)->token, TKN_FLOAT);
  EXPECT_TRUE(Shown(Cell(1, 4)));
  EXPECT_FALSE(Shown(Cell(1, 5)));
  EXPECT_EQ(Cell(1, 3)->N, 1);
}

TEST_F(CalptDetail, WithoutASeparatorInTheFirstNineLinesTheFooterSitsBelowRowSeventeen) {
  for (int i = 1; i <= 9; i++) Line(i, 101, i, 4);
  Line(10, 140);
  Line(11, 63);
  Enter();
  EXPECT_EQ(Footer()->row, 18);
  EXPECT_EQ(Cell(10, 1)->row, 17);
  EXPECT_EQ(Cell(11, 1)->row, 19);
}

TEST_F(CalptDetail, AScheduleLineHasItsTimeAndDayCells) {
  uint8_t* l = Cal_stored_formula(P);
  Line(1, 114, 730, 2);
  // Byte 5 of a schedule's first line carries its days, one bit each; 0x3E sets bits 1 to 5. It is
  // written after Line, which rewrites the entry, and comes back unchanged in list_sched_days.
  l[5] = 0x3E;
  Line(2, 115, 1800, 2);
  Line(3, 140);
  Line(4, 63);
  Db_raw_put(cal_formula_units, 2, P);
  Enter();
  EXPECT_EQ(Cell(1, 3)->token, TKN_TIME);
  EXPECT_EQ(Cell(1, 5)->token, TKN_ONOFF_STR);
  EXPECT_EQ(Cell(1, 5)->width, 7);
  EXPECT_EQ(Cell(1, 5)->phrase, FPH_SMTWRFA);
  // The cell's value is handed over through a list slot, here 1 * 16 + 3 + 1 = 20, and the days
  // two slots later at 22.
  EXPECT_EQ(Db_getval(list_sched_on, 1 * 16 + 3 + 1), 730);
  EXPECT_EQ(Db_getval(list_sched_days, 1 * 16 + 5 + 1), 0x3E);
  EXPECT_EQ(Cell(2, 5)->width, 8);
  EXPECT_EQ(Cell(2, 1)->N, 0);  // the second line's code is never edited
  EXPECT_FALSE(Shown(Cell(2, 8)));
  EXPECT_TRUE(Shown(Cell(1, 8)));
}

TEST_F(CalptDetail, ARefrigerantLineNamesItsRefrigerantAndItsSourceLine) {
  const struct {
    int pres, source;
    const char* ref;
  } cases[] = {
      {1, 201, "psi: SI 1"},
      {2, 201, "Bar: SI 1"},
      {1, 203, ""},  // the separator line is no source
  };
  Db_raw_put(cal_formula_units, 7, P);  // SI °F
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    Db_raw_put(syst_mmiunits_pres, c.pres);
    Line(1, 75, 3, 5);
    Line(2, 121, 2, 7);  // a temperature from the pressure of line 1
    Cal_stored_formula(P)[8 + 5] = static_cast<uint8_t>(c.source);
    Line(3, 140);
    Line(4, 63);
    Enter();
    EXPECT_EQ(Text(2, 2), "Refrig:");
    // The refrigerant comes from the line's word, 2, looked up in the phrase list.
    EXPECT_EQ(Text(2, 3), Get_list_phrase(LIS_REFRIGERANT, 2));
    EXPECT_EQ(Text(2, 5), c.ref);
    EXPECT_EQ(Cell(2, 3)->col, 13);
    EXPECT_EQ(Cell(2, 3)->token, TKN_DYNLIST);
    EXPECT_EQ(Cell(2, 5)->col, 19);
    EXPECT_EQ(Cell(2, 5)->width, 9);
    EXPECT_TRUE(Shown(Cell(2, 8)));
  }
}

TEST_F(CalptDetail, ADewpointLineNamesItsTemperatureAndHumidityLines) {
  Db_raw_put(cal_formula_units, 7, P);
  for (int temp : {3, 4}) {
    SCOPED_TRACE(temp);
    Db_raw_put(syst_mmiunits_temp, temp);
    Line(1, 77, 3, 7);  // SI °F
    Line(2, 79, 4, 9);  // SI %
    Line(3, 122, 181, 7);
    Cal_stored_formula(P)[16 + 5] = 202;
    Line(4, 140);
    Line(5, 63);
    Enter();
    std::string unit = Get_list_phrase(LIS_UNITS, temp);
    // The label is the first two characters of the unit phrase, so it follows the temperature
    // setting and not the units stored in the formula.
    EXPECT_EQ(Text(3, 2), unit.substr(0, 2) + ":");
    EXPECT_EQ(Text(3, 3), "SI 1");
    EXPECT_EQ(Text(3, 4), "% Humidity:");
    EXPECT_EQ(Text(3, 5), "SI 2");
    EXPECT_EQ(Cell(3, 3)->col, 8);
    EXPECT_EQ(Cell(3, 4)->col, 15);
    EXPECT_EQ(Cell(3, 5)->col, 26);
    EXPECT_EQ(Cell(3, 5)->E, 1);
  }
}

TEST_F(CalptDetail, InStatusModeNoFieldTakesTheCursor) {
  Line(1, 101, 10, 4);
  From_status_menu();
  Enter();
  EXPECT_EQ(edit_state.edit_denied_phrase, 4);
  for (int i = 0; i < edit_state.n_v; i++) EXPECT_EQ(edit_state.v_flds[i].N, 0) << i;
  // With no callbacks installed the undo ring stays idle, so looking at a point in status mode
  // starts no history.
  EXPECT_EQ(edit_state.undo_ring.first_show, nullptr);
}

TEST_F(CalptDetail, UndoRestoresTheFormulaOfTheEarlierSnapshot) {
  // Snapshot 1 holds the value 10 and snapshot 2 holds 99. The third Enter finds the formula equal
  // to the newest snapshot, so newest stays at 2 and undo still goes straight back to 10.
  Line(1, 101, 10, 4);
  Enter();
  EXPECT_EQ(edit_state.undo_ring.newest, 1);
  Line(1, 101, 99, 4);
  Enter();
  EXPECT_EQ(edit_state.undo_ring.newest, 2);
  Enter();  // nothing changed: no new snapshot
  EXPECT_EQ(edit_state.undo_ring.newest, 2);
  // The result is checked after the next Enter, since a put is followed by the screen being
  // entered again. Undo moves current from 2 to 1, and redo brings 99 back without a new edit.
  Call_put_func(PUF_Undo);
  Enter();
  EXPECT_EQ(edit_state.undo_ring.current, 1);
  EXPECT_EQ(Cal_word(Cal_stored_formula(P)), 10);
  EXPECT_EQ(Db_getval(cal_formula_units, P), 5);
  Call_put_func(PUF_Redo);
  Enter();
  EXPECT_EQ(Cal_word(Cal_stored_formula(P)), 99);
}

TEST_F(CalptDetail, TheConversionFactorsTitleShortensInStatusMode) {
  edit_state.current_screen = Get_screen_rec(Screen_moi(110701));
  ASSERT_NE(edit_state.current_screen, nullptr);
  for (bool status : {false, true}) {
    SCOPED_TRACE(status);
    // The stack and the denied phrase are cleared on each pass so that nothing carries over from
    // the pass before.
    screen_state.scr_depth = 0;
    if (status) From_status_menu();
    edit_state.edit_denied_phrase = 0;
    Unpack_f_flds(edit_state.f_flds, edit_state.current_screen);
    Unpack_v_flds(edit_state.v_flds, edit_state.current_screen);
    edit_state.n_f = edit_state.current_screen->f_count;
    edit_state.n_v = edit_state.current_screen->v_count;
    Call_enter_func(ENF_Init_conv_factors);
    int long_title = 0, short_title = 0, stops = 0;
    // Counting both phrases shows that the title is replaced, not added: exactly one of the two is
    // on the screen in either mode.
    for (int i = 0; i < edit_state.n_f; i++) {
      long_title += edit_state.f_flds[i].phrase == FPH_Configure_Conversion_Factors;
      short_title += edit_state.f_flds[i].phrase == FPH_Conversion_Factors;
    }
    for (int i = 0; i < edit_state.n_v; i++) stops += edit_state.v_flds[i].N;
    EXPECT_EQ(short_title, status ? 1 : 0);
    EXPECT_EQ(long_title, status ? 0 : 1);
    EXPECT_EQ(edit_state.edit_denied_phrase, status ? 4 : 0);
    if (status) EXPECT_EQ(stops, 0);
    else EXPECT_GT(stops, 0);
  }
}

// The formula cells' choices: what a line below the separator may become,
// and the operators a Calc line's and a comparison's columns offer.
class CalFormulaList : public CalptDetail {
 protected:
  // Sets up fld as the cell the popup opens from, with current as the value already in it, which
  // also decides the preselected entry. The values are returned as a copy because the next call
  // rebuilds the shared list.
  std::vector<int32_t> Offer(int line, int cell, int32_t current = 0) {
    fld.pnum = cal_formula_line;
    fld.o = static_cast<uint16_t>(line);
    fld.bnum = static_cast<uint16_t>(cell);
    edit_state.edit_val_buf.value = current;
    Cal_formula_callback(DYNLIST_SETUP);
    return std::vector<int32_t>(edit_state.dynlist_vals,
                                edit_state.dynlist_vals + edit_state.dynlist_count);
  }
  // The text of entry i of the list built last.
  static std::string Entry(int i) {
    edit_state.dynlist_sel = i;
    edit_state.popup_list = popup_list_rec{};
    // A popup of one row is requested, so the text of entry i arrives in row 0 whatever i is.
    edit_state.popup_list.count = 1;
    edit_state.popup_list.item[0] = i;
    Cal_formula_callback(DYNLIST_LINES);
    return edit_state.popup_list.text[0];
  }
  // Lets a test compare which values are offered without fixing their order in the list.
  static std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  static bool Has(const std::vector<int32_t>& v, int32_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  }
};

TEST_F(CalFormulaList, BelowTheSeparatorOnlyOutputCodesAreOffered) {
  Db_raw_put(cal_formula_units, 2, P);
  Line(1, 72, 0, 2);
  Line(2, 140);
  Line(3, 63);
  Enter();
  const auto below = Offer(3, 1, 63);
  EXPECT_TRUE(Has(below, 144));
  EXPECT_TRUE(Has(below, 145));
  EXPECT_TRUE(Has(below, 151));
  EXPECT_FALSE(Has(below, 152));  // the separator line holds no value
  EXPECT_FALSE(Has(below, 72));
  EXPECT_FALSE(Has(below, 131));
  const auto above = Offer(1, 1, 72);
  EXPECT_FALSE(Has(above, 144));
  EXPECT_FALSE(Has(above, 133));  // a Logic line needs two on/off lines above it
  // The preselected entry is the cell's present code, so opening the list and confirming keeps the
  // line as it was.
  EXPECT_EQ(edit_state.dynlist_vals[edit_state.dynlist_sel], 72);
  // On the separator itself: only an insert, and only with a used line after it.
  EXPECT_TRUE(Offer(2, 1, 140).empty());
  Line(3, 145, 195, 2);
  EXPECT_EQ(Offer(2, 1, 140), (std::vector<int32_t>{62}));
}

TEST_F(CalFormulaList, OperatorColumnsFollowTheLinesKind) {
  Line(1, 101, 10, 4);
  Line(2, 101, 20, 4);
  Line(3, 131, 181, 4);
  Line(4, 133, 181, 2);
  Line(5, 140);
  Line(6, 63);
  Enter();
  const std::vector<int32_t> arithmetic = {0, 245, 246, 247, 248};  // "none" clears
  // The first operator column and the second offer a Calc line the same set. A Logic line's
  // columns differ: 245 is open in the first and closed in the second.
  EXPECT_EQ(Offer(3, 4), arithmetic);
  EXPECT_EQ(Offer(3, 6), arithmetic);
  const auto first = Offer(4, 4), second = Offer(4, 6);
  EXPECT_TRUE(Has(first, 231));
  EXPECT_TRUE(Has(first, 245));
  EXPECT_TRUE(Has(second, 221));
  EXPECT_FALSE(Has(second, 245));
  // Operand columns: "none" then the lines above only.
  EXPECT_EQ(Offer(3, 5), (std::vector<int32_t>{0, 201, 202}));
}

// A line's code column is five cells wide, its choices are the names of the
// operators: the popup is as wide as the longest, each shown whole.
TEST_F(CalFormulaList, TheCodeColumnsPopupShowsWholeNames) {
  Line(1, 63);
  Enter();
  // The field is deliberately narrower than the names, so a popup that took its width from the
  // field would cut them.
  fld.width = 5;
  const auto codes = Offer(1, 1, 63);
  ASSERT_GT(codes.size(), 1u);
  size_t longest = 0;
  std::set<std::string> names;
  for (size_t i = 0; i < codes.size(); i++) {
    const std::string t = Entry(static_cast<int>(i));
    // Padding is left out of the measure; for an all-blank text find_last_not_of gives npos, and
    // adding 1 wraps that to 0.
    longest = std::max(longest, t.find_last_not_of(' ') + 1);
    names.insert(t);
  }
  EXPECT_GT(longest, 5u);
  EXPECT_EQ(edit_state.dynlist_width, static_cast<int>(longest));
  EXPECT_EQ(names.size(), codes.size()) << "two choices read the same";
}

// A point line offers the inputs of its type and unit and the calculated
// points of the same unit, never one that reads the point shown.
TEST_F(CalFormulaList, APointLineOffersInputsAndPointsOfItsUnit) {
  // Every entry of both types is overwritten first, because the offers are compared exactly and a
  // leftover input would add to them.
  for (int type : {0, 2})
    for (int b = 1; b <= 255; b++) Db_raw_put(bptype_defs[type].pnum[0], 65500, b);
  const struct {
    int bp, code, value_type;
    const char* name;
  } inputs[] = {{1, 501, 4, "Suct A"}, {2, 502, 1, "Case T"}, {3, 503, 4, "Suct B"}};
  for (const auto& in : inputs) {
    Db_raw_put(bptype_defs[2].pnum[0], in.code, in.bp);
    Db_raw_put(anlg_value_type, in.value_type, in.bp);
    Db_puts(in.name, anlg_name, IDX_BPINDEX, in.bp);
  }
  // Offered calculated points appear as negative numbers, inputs as positive ones and 0 as "not
  // configured". Point 6 shares units 5 with P and shows up as -6.
  const struct {
    int q, units;
    const char* desc;
  } points[] = {{6, 5, "Avg Suct"}, {7, 5, "Reads P"}, {8, 7, "Avg Temp"}, {9, 2, "Door"}};
  for (const auto& q : points) {
    Db_raw_put(cal_formula_units, q.units, q.q);
    Db_puts(q.desc, cal_formula_desc, q.q);
  }
  // Point 7 has matching units as well, but its first line refers to -5, which is P. Offering it
  // would let the two points read each other, so -7 must be missing from the lists.
  Cal_set_line(Cal_stored_formula(7), 75, -P);  // point 7 reads this one
  fld.width = 24;
  const struct {
    int pres, code;
    std::vector<int32_t> offer;
    const char* none;
  } cases[] = {
      {1, 75, {-6, 0, 1, 3}, "psi:   Not configured"},
      {2, 75, {-6, 0, 1, 3}, "Bar:   Not configured"},
      {1, 77, {-8, 0, 2}, nullptr},
      {1, 72, {-9, 0}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code * 10 + c.pres);
    Db_raw_put(syst_mmiunits_pres, c.pres);
    Line(1, c.code, 0, c.code == 72 ? 2 : 5);
    Line(2, 140);
    Line(3, 63);
    Enter();
    const auto offer = Offer(1, 3);
    EXPECT_EQ(Sorted(offer), c.offer);
    ASSERT_FALSE(offer.empty());
    EXPECT_EQ(offer[0], 0);  // "not configured" first
    if (c.none) {
      EXPECT_EQ(Entry(0), c.none);
    }
    for (size_t i = 0; i < offer.size(); i++) {
      const std::string text = Entry(static_cast<int>(i));
      if (offer[i] == -6) {  // the point's description, cut to the field
        char desc[CAL_DESC_SIZE] = "";
        Cal_formula_desc_text(desc, 6, false);
        EXPECT_NE(std::string(desc).find("Avg Suct"), std::string::npos) << desc;
        EXPECT_EQ(text, std::string(desc).substr(0, 24));
      } else if (offer[i] == 3) {
        EXPECT_NE(text.find("Suct B"), std::string::npos) << text;
      }
    }
  }
}

}  // namespace
