// The put functions of the generic-device screens: the defrost starts of a
// schedule, the overview jump, the description choice's messages, the grid
// cell stores with the quick-setup guard, the overview selection and the
// service commands with their rights check, confirmation and audit.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/hooks/hooks.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/grid.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"
#include "tests/Mmi/gn_env.h"

// The put functions are declared by hand here, so each signature must match its definition or the
// link fails. The tests pass 0 as the int argument; the real input comes from edit_state, fld and
// the database.
void GSP_calc_defrost(int);
void Select_evap(int);
void Install_generic_device(int);
void Save_grid_value(int);
void Grid_set_evap_list_selection(int);
void Put_GN_light_service(int);
void Put_GN_defrost_service(int);
void Put_OVEX_GN_defrost_service(int);
void Put_OVEX_GN_shutdown_service(int);
void Popup_Auth_Dialog(int);

namespace {

// An alias, not a copy: clearing or reading it acts on the list that the message capture fills.
std::vector<std::vector<uint8_t>>& sent = gn_sent;

// Puts one device, NODE with the description in SLOT, at group 1, circuit 2, case 1, with messages
// and audits captured. A put function's effect can then be read from the database, the sent list,
// the message line or the box.
class GnPuts : public GnTest {
 protected:
  void SetUp() override {
    GnTest::SetUp();
    Capture_node_messages();
    Audit_install();
    // Auditing starts at block 1, and the tests compare this counter before and after a call
    // instead of expecting a fixed number.
    Db_putval(1, audt_next_bnum);
    // Level 2 lets the service commands pass their rights check; the logged-out test overwrites it
    // with 7.
    Db_putval(2, syst_auth_level, 1);
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
    edit_state.cur_dim[DK_CA] = 1;
    // The context counts description slots from 1, while device_slots is indexed from 0, hence
    // SLOT + 1.
    edit_state.cur_dim[DK_DFILE] = SLOT + 1;
    // The address table must agree with the three context indices set above, as the put functions
    // find the node through them.
    Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
    edit_state.msg_line = msg_line_rec{};
    edit_state.msgbox = msgbox_rec{};
    On(11071);
  }
  // The capture, the hooks and the audit links are globals. Left set, they would still act in the
  // next test, so they are cleared before the base class tears down its own part.
  void TearDown() override {
    node_msg_capture = nullptr;
    hook_link.load_device_description = nullptr;
    fld_dispatch_link.capture_audit = nullptr;
    fld_dispatch_link.write_audit = nullptr;
    Gn_reset();
    node_reply_state.mmi_node_request = {};
    GnTest::TearDown();
  }
  static std::string Msg() { return edit_state.msg_line.text; }
  static std::string Box() { return edit_state.msgbox.text; }
  static int32_t Audits() { return Db_getval(audt_next_bnum); }
  // Joins the text of the audit blocks written since from. Bytes below a space are dropped, so
  // padding and binary fields do not break up the words that a test searches for.
  static std::string Audit_text(int32_t from) {
    std::string body;
    for (int b = from; b < Audits(); ++b) {
      uint8_t blk[AUDIT_BLOCK_SIZE];
      Db_geta(blk, audt_blocks, b);
      for (uint8_t ch : blk)
        if (ch >= ' ') body += static_cast<char>(ch);
    }
    return body;
  }
  void O(int o) { fld.o = static_cast<uint16_t>(o); }
  // Plays the operator's key on the open box: '1' confirms and '2' cancels. The assertion leaves
  // only this helper, so the test body goes on after a failure.
  static void Answer(int key) {
    ASSERT_NE(edit_state.msgbox.answer, nullptr);
    edit_state.msgbox.answer(key);
  }
  // The whole record is reset first, so that no text or float from an earlier entry stays beside
  // the new integer.
  static void Entered(int32_t v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
};

// ---- schedules -------------------------------------------------------------

TEST_F(GnPuts, DefrostStartsSpreadFromFirstToLast) {
  struct Case {
    int n;
    int first, last;
    std::vector<int> starts;  // 2..n after Calc
    const char* msg;
  } cases[] = {
      {4, 600, 600, {1200, 1800, 0}, "Change accepted"},
      {3, 400, 1600, {1000, 1600}, "Change accepted"},
      {2, 2200, 200, {200}, "Enter first and last then press Calc"},
      {1, 800, 800, {}, "Change accepted"},
  };
  for (const Case& c : cases) {
    edit_state.msg_line = msg_line_rec{};
    edit_state.cur_dim[DK_GSP] = 3;
    Db_putval(c.n, gsp_sched_num, 3);
    // All twelve starts are zeroed, since the rows share schedule 3 and a longer row would leave
    // its times to a shorter one.
    for (int i = 1; i <= 12; ++i) Db_putval(0, gsp_sched_ontime, 3, i);
    Db_putval(c.first, gsp_sched_ontime, 3, 1);
    // For n = 1 this writes the same element as the line before, which is why that row has equal
    // first and last times.
    Db_putval(c.last, gsp_sched_ontime, 3, c.n);
    GSP_calc_defrost(0);
    EXPECT_NE(Msg().find(c.msg), std::string::npos) << c.n << " " << Msg();
    for (size_t i = 0; i < c.starts.size(); ++i)
      EXPECT_EQ(Db_getval(gsp_sched_ontime, 3, static_cast<int>(i) + 2), c.starts[i])
          << c.n << " start " << i + 2;
    // The start after the last one must still be 0, which shows that the spread stops at n.
    EXPECT_EQ(Db_getval(gsp_sched_ontime, 3, c.n + 1), 0) << c.n;
  }
}

// ---- overview and description choice ---------------------------------------

TEST_F(GnPuts, AnOverviewWithoutDescribedDevicesSelectsNothing) {
  Db_putval(0, octl_generic_file_idx, NODE);
  const int32_t sg = edit_state.cur_dim[DK_SG];
  Entered(0);
  Select_evap(0);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 11071);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], sg);
}

// The device line of the detail grids counts evaporator (bit 0) and pack
// (bit 1) descriptions; the choice from its list takes the same positions.
TEST_F(GnPuts, AnEvaporatorChosenByItsOverviewPositionIsShown) {
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  Db_raw_put(rfct_num_of_circuits, 2, 1);
  // Category 1 sets bit 0 for the description in SLOT, which makes its device count as an
  // evaporator.
  Db_raw_put(octl_generic_category, 1, SLOT + 1, 1);
  // The context is moved to circuit 1, so that circuit 2 afterwards can only come from the
  // selection.
  edit_state.cur_dim[DK_CT] = 1;
  Entered(0);
  Select_evap(0);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10281);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], 1);
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 2);
  EXPECT_EQ(edit_state.cur_dim[DK_CA], 1);
}

TEST_F(GnPuts, AnEleventhDescriptionIsRefusedWithItsMessage) {
  hook_link.load_device_description = [](int) { return 1; };
  // Each slot is filled and also used by a node of its own (41 and up). A slot without a user
  // could be given away, and the limit would not be reached.
  for (int s = 1; s <= DEV_SLOTS; ++s) {
    Db_puts("DEV_001", octl_generic_device_id, s);
    Db_putval(s, octl_generic_file_idx, 40 + s);
  }
  Db_putval(0, octl_generic_file_idx, NODE);
  Db_putval(1, octl_generic_devlist_num);
  // The list offers an id that no slot holds, so the choice needs a new slot and cannot share an
  // old one.
  Db_puts("DEV_777", octl_generic_devlist_id, 1);
  Db_putval(1, octl_generic_list_num, 1);
  Db_putval(0, octl_generic_list_idx, 1);
  O(1);
  Entered(1);
  Install_generic_device(0);
  EXPECT_NE(Box().find("Limit of installed files reached"), std::string::npos) << Box();
  EXPECT_EQ(edit_state.cur_dim[DK_DFILE], SLOT + 1);  // the context is kept
}

// ---- grid cells ---------------------------------------------------------------

class GnGridPuts : public GnPuts {
 protected:
  grid_rec g{};
  void SetUp() override {
    GnPuts::SetUp();
    g = grid_rec{};
    g.columns = 2;
    g.total = 3;
    Set_grid_current(&g);
  }
  // The current grid points at a member of this object, so the pointer is cleared before the
  // fixture goes away.
  void TearDown() override {
    Set_grid_current(nullptr);
    GnPuts::TearDown();
  }
  // Makes row 0 the edited row. The parameter p counts from 0, so Row(22) edits parameter 23; the
  // three extra columns carry the group, circuit and case of the row's device.
  void Row(int p, int kind, int sg = 1, int ct = 2, int ca = 1) {
    g.cur_row = 0;
    g.top_row = 0;
    g.rows[0].value[1] = static_cast<int16_t>(p);
    g.rows[0].edit_kind[1] = static_cast<uint8_t>(kind);
    g.rows[0].extra[0][0] = static_cast<uint8_t>(sg);
    g.rows[0].extra[1][0] = static_cast<uint8_t>(ct);
    g.rows[0].extra[2][0] = static_cast<uint8_t>(ca);
  }
};

// While the main switch is on, a quick setup must not change: the entry 9 is dropped, the old 4
// stays, and even the key that confirms elsewhere sends nothing.
TEST_F(GnGridPuts, ALockedControllerKeepsItsQuickSetup) {
  On(11203);
  std::snprintf(device_slots[SLOT].device_id, sizeof device_slots[SLOT].device_id, "%s",
                "RivoCC-870NA");
  Db_putval(4, rfct_quick_setup_value, NODE);
  Value(1, 1);  // main switch on
  Row(22, TKN_INT);
  Entered(9);
  Save_grid_value(0);
  EXPECT_NE(Box().find("locked"), std::string::npos) << Box();
  EXPECT_EQ(Db_getval(rfct_quick_setup_value, NODE), 4);
  Answer('1');
  EXPECT_TRUE(sent.empty());
}

TEST_F(GnGridPuts, CancellingTheQuickSetupRestoresIt) {
  On(11203);
  std::snprintf(device_slots[SLOT].device_id, sizeof device_slots[SLOT].device_id, "%s",
                "RivoCC-870NA");
  Db_putval(4, rfct_quick_setup_value, NODE);
  Row(22, TKN_INT);
  Entered(9);
  Save_grid_value(0);
  // The new value is stored before the question is answered. The old one must therefore be
  // remembered until the answer, as cancelling has to bring back 4.
  EXPECT_EQ(Db_getval(rfct_quick_setup_value, NODE), 9);
  EXPECT_NE(Box().find("Quick setups"), std::string::npos) << Box();
  Answer('2');
  EXPECT_EQ(Db_getval(rfct_quick_setup_value, NODE), 4);
  EXPECT_TRUE(sent.empty());
}

TEST_F(GnGridPuts, ConfirmingTheQuickSetupSendsIt) {
  On(11203);
  std::snprintf(device_slots[SLOT].device_id, sizeof device_slots[SLOT].device_id, "%s",
                "RivoCC-870NA");
  // Parameter 23 here, index 22 in the line below and Row(22) are the same parameter; the maximum
  // of 20 lets the 9 through the range check.
  Parm(23, 'I', 'W', 0);
  device_slots[SLOT].param_max[22] = 20;
  Row(22, TKN_INT);
  Entered(9);
  Save_grid_value(0);
  Answer('1');
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 23), 9);
  EXPECT_EQ(sent.size(), 1u);
}

// In this unit role a confirmed store also starts a poll that reads the value back. The role and
// the screen link are globals, so both are copied first and put back at the end.
TEST_F(GnGridPuts, InTheRemoteWindowAConfirmedQuickSetupIsWaitedFor) {
  const uint8_t role = unit_type;
  unit_type = JX;
  const gn_screen_link_t screens = gn_screen_link;
  gn_screen_link = {};
  gn_screen_link.device = [] { return static_cast<int>(edit_state.cur_dim[DK_OCTL]); };
  On(11203);
  std::snprintf(device_slots[SLOT].device_id, sizeof device_slots[SLOT].device_id, "%s",
                "RivoCC-870NA");
  Parm(23, 'I', 'W', 0);
  device_slots[SLOT].param_max[22] = 20;
  Row(22, TKN_INT);
  Entered(9);
  Save_grid_value(0);
  // The device context is lost on purpose while the box is open; the answer has to restore NODE
  // from what was kept when the question was asked.
  edit_state.cur_dim[DK_OCTL] = 0;
  Answer('1');
  EXPECT_EQ(edit_state.cur_dim[DK_OCTL], NODE);
  EXPECT_TRUE(Gn_poll_running());
  ASSERT_FALSE(sent.empty());
  // The newest message is the read request, so it follows anything sent for the store itself.
  EXPECT_EQ(sent.back(), (std::vector<uint8_t>{GN_READ, 2, 0, 19, 0, 22}));
  EXPECT_EQ(edit_state.grid_process_keys, 0);
  Gn_reset();
  gn_screen_link = screens;
  unit_type = role;
}

// The type in the grid row decides how the entry is stored: 2.5 as a float becomes 25 tenths, the
// integer 7 stays 7, and list choice 3 becomes 1. The type without a form stores and sends nothing
// and reports an error.
TEST_F(GnGridPuts, TheRowsTypeChoosesTheForm) {
  struct Case {
    int kind;
    float entered;
    int32_t stored;
    bool error;
  } cases[] = {
      {TKN_FLOAT, 2.5f, 25, false},
      {TKN_INT, 7, 7, false},
      {TKN_LIST, 3, 1, false},
      {3, 7, 0, true},  // no form for this type
  };
  Parm(5, 'I', 'W', 0);
  device_slots[SLOT].param_max[4] = 100;
  for (const Case& c : cases) {
    // Starting from 0 makes the error row meaningful, because its expected 0 then means that
    // nothing was written.
    Value(5, 0);
    sent.clear();
    edit_state.msg_line = msg_line_rec{};
    Row(4, c.kind);
    edit_state.fld_val_buf = fld_val_rec{};
    if (c.kind == TKN_FLOAT) {
      edit_state.fld_val_buf.kind = KIND_FLOAT;
      Set_fld_float(&edit_state.fld_val_buf, c.entered);
    } else {
      edit_state.fld_val_buf.kind = KIND_INT;
      edit_state.fld_val_buf.value = static_cast<int32_t>(c.entered);
    }
    Save_grid_value(0);
    EXPECT_EQ(Db_getval(octl_generic_value, NODE, 5), c.stored) << c.kind;
    EXPECT_EQ(sent.empty(), c.error) << c.kind;
    EXPECT_EQ(Msg().find("Error") != std::string::npos, c.error) << c.kind;
  }
}

TEST_F(GnGridPuts, AnOwnCircuitsCellLeadsToCircuitStatus) {
  On(10280);
  // Type 0 marks the circuit as one of the controller's own, so the cell leads to screen 10265
  // with that circuit in the context.
  Db_putval(0, rfct_type, 1, 2);
  Row(0, TKN_STRING, 1, 2, 1);
  Grid_set_evap_list_selection(0);
  EXPECT_EQ(Fld_enter_number(), 10265);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], 1);
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 2);
}

// ---- service commands ------------------------------------------------------

TEST_F(GnPuts, ALoggedOutUserIsRefusedWithoutABox) {
  Db_putval(7, syst_auth_level, 1);
  const int32_t before = Audits();
  for (auto put : {Put_OVEX_GN_defrost_service, Put_GN_defrost_service, Popup_Auth_Dialog}) {
    // Message and box are cleared for each function, so a refusal left by the one before cannot
    // pass for its own.
    edit_state.msg_line = msg_line_rec{};
    edit_state.msgbox = msgbox_rec{};
    O(1);
    put(0);
    EXPECT_NE(Msg().find("Access Denied"), std::string::npos) << Msg();
    EXPECT_EQ(Box(), "");
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Audits(), before);
}

TEST_F(GnPuts, AutoForLightsIsStoredAndAuditedButNotSent) {
  // With light_parm at 0 no message is expected, and the command shows only in the database and
  // the audit.
  device_slots[SLOT].designations.light_parm = 0;
  screen_state.lists.evap_list[1] = {6, 1, 2, 1, 0};
  screen_state.lists.current_evaporator = 1;
  // The control starts at 1, so the 0 read later proves that choice 3 was stored as Auto.
  Db_putval(1, octl_gsp_case_lites_ctrl, NODE);
  Db_puts("Deli 2", octl_description, NODE, 1);
  const int32_t before = Audits();
  O(3);
  Put_GN_light_service(0);
  EXPECT_EQ(Db_getval(octl_gsp_case_lites_ctrl, NODE), 0);
  EXPECT_TRUE(sent.empty());
  const std::string a = Audit_text(before);
  EXPECT_NE(a.find("Deli 2 Lights"), std::string::npos) << a;
  EXPECT_NE(a.find("Auto"), std::string::npos) << a;
}

TEST_F(GnPuts, ACancelledCommandSendsNothing) {
  device_slots[SLOT].main_switch_parm = 1;
  Value(1, 1);
  O(2);
  Put_OVEX_GN_shutdown_service(0);
  EXPECT_NE(Box().find("Press (2) to cancel"), std::string::npos) << Box();
  Answer('2');
  EXPECT_NE(Msg().find("Operation Cancelled"), std::string::npos) << Msg();
  EXPECT_TRUE(sent.empty());
  // The switch value must survive the cancelled command, or the second attempt would find it
  // already off.
  EXPECT_EQ(Gn_value(NODE, 1), 1);
  // Confirmed, the switch goes off.
  Put_OVEX_GN_shutdown_service(0);
  Answer('1');
  EXPECT_NE(Msg().find("Command sent"), std::string::npos) << Msg();
  // One message in total: the confirmed command sent it, and the cancelled one added none.
  EXPECT_EQ(sent.size(), 1u);
}

// The fixture places a node at circuit 2 alone. For circuit 3 the address lookup finds none, and
// the command must stop before both the message and the audit.
TEST_F(GnPuts, DirectCommandsWithoutANodeDoNothing) {
  screen_state.lists.evap_list[1] = {6, 1, 3, 1, 0};  // circuit 3 has no device
  screen_state.lists.current_evaporator = 1;
  const int32_t before = Audits();
  O(1);
  Put_GN_defrost_service(0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Audits(), before);
}

}  // namespace
