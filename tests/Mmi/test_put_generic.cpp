// The generic stores: page shift, context indices, display units, the kinds
// that store nothing, the board-point stores with their address checks, the
// store-and-redraw family, the run-at-once puts and the rescan request.
#include <cmath>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/hooks/hooks.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "tests/Mmi/mmi_env.h"

// Calls put functions directly and reads the database back to see what was stored and where. Each
// test describes the field in f, which the code under test reaches through
// edit_state.global_v_fld, and the typed value in edit_state.fld_val_buf. Context indices come
// from edit_state.cur_dim and the page shift from screen_state, so these must be set before the
// call. The board-point tests add a point list and check refusals through the message line, and
// the last test captures a message sent to another task.
void Put_mmi_arr_fld(int);
void Put_bp_fld(int);
void Save_and_force_config(int);
void Save_and_force_ignoring_override(int);
void Run_always_set_calpt_screen(int);
void Send_rescan_all(int);

namespace {

class PutGeneric : public MmiTest {
 protected:
  v_fld f{};
  void SetUp() override {
    MmiTest::SetUp();
    edit_state.global_v_fld = &f;
  }
  // f dies with the fixture object, so the global pointer must not outlive the test.
  void TearDown() override { edit_state.global_v_fld = nullptr; }
  // The whole record is cleared first, so members such as enter start at zero in each case.
  void Field(int32_t pnum, int bnum, int o) {
    f = v_fld{};
    f.pnum = static_cast<uint16_t>(pnum);
    f.bnum = static_cast<uint16_t>(bnum);
    f.o = static_cast<uint16_t>(o);
  }
  // Overwrites the whole record including kind; a test that wants another kind has to set it after
  // this call.
  static void Int(int32_t v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
  static void Float(float v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    Set_fld_float(&edit_state.fld_val_buf, v);
  }
  static void Paging(int page, int offset, int per_page) {
    screen_state.page_num = page;
    screen_state.page_offset = offset;
    screen_state.flds_per_page = per_page;
  }
};

// Which element a list field stores: o shifted by the page unless o is 0.
TEST_F(PutGeneric, StoresTheElementOfItsRowOnThePage) {
  // The expected element is (page - 1) * per_page + o, so row 4 on page 3 of ten rows is 2 * 10 +
  // 4 = 24. A nonzero offset or a per_page of 0 leaves o unshifted.
  struct Case {
    int page, offset, per_page, o;
    int element;
  } cases[] = {
      {3, 0, 10, 4, 24},                    // page 3 of ten rows
      {3, 0, 10, 0, 7},                     // o 0: the element of the context
      {1, 0, 10, 4, 4},  {3, 2, 10, 4, 4},  // the offset starts the numbering over
      {3, 0, 0, 4, 4},                      // not a paged screen
  };
  for (const Case& c : cases) {
    // Three cases expect element 4, so the list is zeroed each time; otherwise an earlier store
    // could make a later case pass.
    Db_putval(0, list_enable, IDX_ALL);
    edit_state.cur_dim[DK_CLIST] = 7;
    Paging(c.page, c.offset, c.per_page);
    Field(list_enable, 0, c.o);
    Int(3);
    Put_mmi_fld(0);
    // The neighbours are read too, so that a shift that is off by one shows up.
    for (int e : {c.element - 1, c.element, c.element + 1})
      EXPECT_EQ(Db_getval(list_enable, e), e == c.element ? 3 : 0)
          << "page " << c.page << " o " << c.o << " element " << e;
  }
}

// A nonzero bnum is a board-point map given first: the field's parameter is
// stored at the point the map's element (context, last index o) names.
TEST_F(PutGeneric, BnumIsTheFirstIndex) {
  Db_putdefault(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, IDX_ALL);
  // Db_raw_put takes the parameter, the value and then the indices, while Db_putval takes the
  // value first. Here element 3 of mis_si becomes 12, so a field with o 3 stores the name at point
  // 12.
  Db_raw_put(mis_si, 12, 3);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 305, 12);
  Field(anlg_name, mis_si, 3);
  edit_state.fld_val_buf = fld_val_rec{};
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "Sump");
  Put_mmi_fld(0);
  char t[24];
  Db_gets(t, anlg_name, IDX_BPINDEX, 12);
  EXPECT_STREQ(t, "Sump");
  // o 4 names an element without a point: nothing is stored anywhere.
  Field(anlg_name, mis_si, 4);
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "Other");
  Put_mmi_fld(0);
  Db_gets(t, anlg_name, IDX_BPINDEX, 12);
  EXPECT_STREQ(t, "Sump");
}

// One bar is about 14.504 psi, so 10 typed becomes 145.04, inside the 0.05 tolerance around 145.
// The field has neither a map nor an o, so the value lands at the rack of the context, element 1.
TEST_F(PutGeneric, FloatsGoFromDisplayUnitsToStoredUnits) {
  struct Case {
    int pres, temp;
    float typed, stored;
  } cases[] = {
      {2, 3, 10.0f, 145.0f},  // bar to psi
      {1, 3, 10.0f, 10.0f},   // psi and °F: unchanged
      {1, 4, 10.0f, 10.0f},   // a pressure does not follow the temperature unit
  };
  for (const Case& c : cases) {
    Db_raw_put(syst_mmiunits_pres, c.pres);
    Db_raw_put(syst_mmiunits_temp, c.temp);
    edit_state.cur_dim[DK_RK] = 1;
    Field(rfcd_air_split_ci_sp, 0, 0);
    Float(c.typed);
    Put_mmi_fld(0);
    EXPECT_NEAR(Db_getfval(rfcd_air_split_ci_sp, 1), c.stored, 0.05f) << c.pres << "/" << c.temp;
  }
}

TEST_F(PutGeneric, IconsAndUnknownKindsStoreNothing) {
  for (int32_t kind : {KIND_ICON, 0x400, 0x7F00}) {
    // The old value 5 differs from the typed 1, so a store would be visible.
    Db_putval(5, list_enable, 2);
    Field(list_enable, 0, 2);
    Int(1);
    edit_state.fld_val_buf.kind = kind;
    Put_mmi_fld(0);
    EXPECT_EQ(Db_getval(list_enable, 2), 5) << kind;
  }
}

// The same entry is made with the configuration flag off and on. The element is zeroed each time,
// so the 4 can only come from the call made while the flag is 1.
TEST_F(PutGeneric, ConfigStoresOnlyWhileConfiguring) {
  for (int config : {0, 1}) {
    Db_putval(config, ethe_status_o_config);
    Db_putval(0, list_enable, 2);
    Field(list_enable, 0, 2);
    Int(4);
    Save_and_force_config(0);
    EXPECT_EQ(Db_getval(list_enable, 2), config ? 4 : 0);
  }
}

TEST_F(PutGeneric, IgnoringOverrideStoresTheContextElementAndKeepsTheField) {
  edit_state.cur_dim[DK_CLIST] = 9;
  Paging(2, 0, 10);
  // With the page shift, row 3 on page 2 would be element 13. The store must go to 9, the
  // context's element, and f.o must read 3 again afterwards.
  Field(list_enable, 0, 3);
  Int(2);
  Save_and_force_ignoring_override(0);
  EXPECT_EQ(Db_getval(list_enable, 9), 2);
  EXPECT_EQ(Db_getval(list_enable, 13), 0);
  EXPECT_EQ(f.o, 3);
}

TEST_F(PutGeneric, CalculatedPointScreenOnlyForPointsOneTo96) {
  const int screen = Find_screen_moi(110502);
  // These values lie just outside the range at both ends, plus a negative one. A refused value
  // leaves both the context and the field's target screen alone.
  for (int v : {0, 97, -1}) {
    edit_state.cur_dim[DK_CALPT] = 3;
    Field(0, 0, 0);
    Int(v);
    Run_always_set_calpt_screen(0);
    EXPECT_EQ(edit_state.cur_dim[DK_CALPT], 3) << v;
    EXPECT_EQ(f.enter, 0) << v;
  }
  Db_putval(0, cal_formula_units, 5);
  // The refused values left the context at 3 and enter at 0, so both changes checked below come
  // from this call.
  Int(5);
  Run_always_set_calpt_screen(0);
  EXPECT_EQ(edit_state.cur_dim[DK_CALPT], 5);
  EXPECT_EQ(f.enter, screen);
}

// Point 2 of rack 1 is an on/off input at a taken address.
class PutBoardPoint : public PutGeneric {
 protected:
  // Element 1 of list_mmi_bp holds the count and the points follow from element 2, so item n of
  // the list sits in element n + 1.
  static void List(std::vector<int> bps) {
    Db_putval(static_cast<int32_t>(bps.size()), list_mmi_bp, 1);
    for (size_t i = 0; i < bps.size(); i++)
      Db_putval(bps[i], list_mmi_bp, static_cast<int32_t>(i) + 2);
  }
};

TEST_F(PutBoardPoint, AnItemPastTheListDoesNothing) {
  std::vector<int> bps(11, 0);
  for (int i = 0; i < 11; i++) bps[i] = i + 1;
  List(bps);
  // Row 2 on page 2 of ten rows is item 10 + 2 = 12, one past the eleven points listed.
  Paging(2, 0, 10);
  Field(digi_name, 0, 2);  // item 12 of 11
  edit_state.fld_val_buf = fld_val_rec{};
  edit_state.fld_val_buf.kind = KIND_TEXT;
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "X");
  Put_bp_fld(0);
  // Point 12 is included in case the item number itself were taken for a point.
  for (int b = 1; b <= 12; b++) {
    char t[24];
    Db_gets(t, digi_name, IDX_BPINDEX, b);
    EXPECT_STRNE(t, "X") << b;
  }
}

// The codes are 31205 and 29305, and their last two digits give board 5, whose channel type is set
// for each case. Each type is tried with both codes: type 1 objects only to the first and type 2
// only to the second.
TEST_F(PutBoardPoint, LegacyBoardDigitRules) {
  Db_putval(1, bxio_legacy_iotype);
  struct Case {
    int chan;
    int32_t code;
    const char* shown;  // prefix of the message, "" none
  } cases[] = {
      {1, 30000 + 100 * 12 + 5, "BXI-8 Bd 05: Pt must be 1 digit"},
      {2, 29000 + 100 * 3 + 5, "BXI-16 Bd 05: Pt must be 2 digits"},
      {1, 29000 + 100 * 3 + 5, ""},
      {2, 30000 + 100 * 12 + 5, ""},
  };
  for (const Case& c : cases) {
    Db_putval(c.chan, bxio_cfg16_chan_typ, 5);
    // Cleared so that a message from the previous case cannot be matched again.
    edit_state.msg_line = msg_line_rec{};
    const bool shown = Explain_bp_in_use(PT_OI, c.code);
    EXPECT_EQ(shown, c.shown[0] != 0) << c.code;
    if (c.shown[0]) {
      // rfind with position 0 tests only whether the text starts with the prefix, which leaves the
      // rest of the message open.
      EXPECT_EQ(std::string(edit_state.msg_line.text).rfind(c.shown, 0), 0u)
          << edit_state.msg_line.text;
    }
  }
}

TEST_F(PutBoardPoint, SensorInputsAbove20RefusedOnA4AIAOModule) {
  struct Case {
    const char* type_text;
    int point;
    bool allowed;
  } cases[] = {
      {"4\0 AIAO", 21, false}, {"400AIAO", 21, false}, {"4\0 AIAO", 20, true},
      {"8IO", 21, true},       {"", 24, true},
  };
  for (const Case& c : cases) {
    uint8_t t[16] = {};
    std::memcpy(t, c.type_text, 8);
    Db_putval(3, ndb_rco_module_index, 5, 2);
    Db_puta(t, ndb_rco_mdidx_type_string, 3);
    edit_state.msg_line = msg_line_rec{};
    // The code packs point, module and board: point 21 on module 2 of board 5 gives 21205. Board 5
    // and module 2 lead to index 3 in ndb_rco_module_index, and the type text is stored under that
    // index.
    const int32_t code = 1000 * c.point + 100 * 2 + 5;
    EXPECT_EQ(Check_module_point_limit(dbsy_anlg_si_bdpt_num, code), c.allowed) << c.point;
    EXPECT_STREQ(edit_state.msg_line.text,
                 c.allowed ? "" : "Pt must be less than 5 for 4AIAO module!");
    EXPECT_EQ(edit_state.msg_line.timeout != 0, !c.allowed);
  }
  // Other maps are not checked.
  EXPECT_TRUE(Check_module_point_limit(dbsy_digi_ro_bdpt_num, 21205));
}

// Holds copies of the messages, so they stay readable after the buffers are freed or the queue is
// reset.
std::vector<msg_buf> supervisor_got;
void Supervisor_recorder(msg_buf* m) {
  // The copy has to come before Free_buffer, after which m must not be read.
  supervisor_got.push_back(*m);
  Free_buffer(m, SMON_TASK_ID);
}

// The message may reach the recorder or stay in the queue; both routes append to supervisor_got,
// so a size of 1 means exactly one message was sent.
TEST_F(PutGeneric, RescanAllSendsOneCommandToTheSupervisor) {
  this_unit_addr = 3;
  supervisor_got.clear();
  Set_task_procedure(ROW_SMON, Supervisor_recorder);
  Db_putval(990207, syst_pending_dialog_snum);
  Send_rescan_all(0);
  // The supervisor's message waits in the task queue (no task runs here).
  for (int i = 0; i < tasking.task_queue_len; i++)
    if (tasking.task_queue[i].row == ROW_SMON) supervisor_got.push_back(*tasking.task_queue[i].msg);
  // The global state is restored before ASSERT_EQ, because a failed ASSERT leaves the test at once
  // and would skip any cleanup below it.
  Set_task_procedure(ROW_SMON, nullptr);
  Tasking_reset();
  this_unit_addr = 0;
  ASSERT_EQ(supervisor_got.size(), 1u);
  const msg_buf& m = supervisor_got[0];
  EXPECT_EQ(m.kind, 0);
  EXPECT_EQ(m.fc, FC_NETWORK_RESTARTED);
  EXPECT_EQ(m.trans, 78);
  // The unit address sits in the high byte: 3 * 256 + 201 = 969 for the sender and 976 for the
  // receiver.
  EXPECT_EQ(m.sndr, 3 * 256 + 201);
  EXPECT_EQ(m.rcvr, 3 * 256 + 208);
  EXPECT_EQ(m.cmdret, 2);
  EXPECT_EQ(m.flags & 3, 3);  // link selector 3, the unit's port above it
  EXPECT_EQ(m.subaddr, 0);
  EXPECT_EQ(m.len, 1);
  EXPECT_EQ(m.body[0], 1);
  EXPECT_EQ(Db_getval(syst_pending_dialog_snum), 0);
  // 0xF1BFF is 990207, the number preset above: hooks_state holds it while the database value is
  // back at 0.
  EXPECT_EQ(hooks_state.pending_dialog_snum, 0xF1BFF);
}

}  // namespace
