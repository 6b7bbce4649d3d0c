// The generic-device routines of the put functions: unit conversion and
// range of an edited parameter, what is stored and sent, the main switch and
// command audits, assigning descriptions to slots, copying one device's
// settings and the circuits' alarm rows.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/hooks/hooks.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/act/gn_switch.h"
#include "Mmi/edit/audit_trail.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "tests/Mmi/gn_env.h"

namespace {

// Refers to the shared capture list, so sent.clear() between table rows empties the list that the
// routines' messages land in.
std::vector<std::vector<uint8_t>>& sent = gn_sent;

// The routines are called directly, without a grid or a key, with NODE at group 1, circuit 2, case
// 1. The install and copy fixtures build on this one.
class GnRoutines : public GnTest {
 protected:
  void SetUp() override {
    GnTest::SetUp();
    Capture_node_messages();
    Audit_install();
    Db_putval(1, audt_next_bnum);
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
    edit_state.cur_dim[DK_CA] = 1;
    // Put_generic_param_value finds its node through this entry; a test that writes 0 here takes
    // the node away.
    Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
    Show(11071);
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    hook_link.load_device_description = nullptr;
    fld_dispatch_link.capture_audit = nullptr;
    fld_dispatch_link.write_audit = nullptr;
    Gn_reset();
    node_reply_state.mmi_node_request = {};
    GnTest::TearDown();
  }
  void Show(int32_t number) { On(number); }
  // Takes the parameter number from 1, as Parm and Value do, and turns it into the array index
  // from 0. The limits are in the stored unit, so tenths for a float.
  static void Range(int p, int32_t lo, int32_t hi) {
    device_slots[SLOT].param_min[p - 1] = lo;
    device_slots[SLOT].param_max[p - 1] = hi;
  }
  static void Entered_int(int32_t v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
  static void Entered_float(float v) {
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    Set_fld_float(&edit_state.fld_val_buf, v);
  }
  // Builds the write message expected for parameter p with the real body builder. Comparing with
  // it checks that the right parameter, slot and value were sent, not how the bytes are laid out.
  static std::vector<uint8_t> Write_of(int p, int32_t v) {
    uint8_t b[13];
    const int n = Gn_write_body(b, GN_WRITE, p - 1, SLOT, v);
    return std::vector<uint8_t>(b, b + n);
  }
  // Selects the displayed units: pressure 1 is psi and 2 is bar, temperature 3 is °F and 4 is °C.
  // Values are stored in psi and °F, so only bar and °C lead to a conversion.
  static void Units(int pres, int temp) {
    Db_raw_put(syst_mmiunits_pres, pres);
    Db_raw_put(syst_mmiunits_temp, temp);
  }
  static int32_t Audits() { return Db_getval(audt_next_bnum); }
  static std::string Msg() { return edit_state.msg_line.text; }
};

// Temperatures add 32 after the factor 9/5, while the differences (kinds 15 and 16) take the
// factor alone. Results go to the nearest number: -5.8 becomes -6, where cutting off would give
// -5, and 5.4 becomes 5.
TEST_F(GnRoutines, EnteredValuesTakeTheStoredUnitOfTheirKind) {
  struct Case {
    int pres, temp, unit;
    bool tenths;
    int32_t in, out;
  } cases[] = {
      {1, 4, 3, true, 50, 410},    // 5.0 °C → 41.0 °F
      {1, 4, 4, true, -178, 0},    // -17.8 °C → 0.0 °F
      {1, 4, 3, false, 5, 41},     // 5 °C → 41 °F
      {1, 4, 3, false, -21, -6},   // -21 °C → -5.8 → -6 °F
      {1, 4, 15, true, 50, 90},    // a difference of 5.0 K → 9.0 °F
      {1, 4, 16, false, 3, 5},     // 3 K → 5.4 → 5 °F
      {2, 3, 1, true, 100, 1450},  // 10.0 bar → 145.0 psi
      {2, 3, 2, false, 10, 145},   // 10 bar → 145 psi
      {2, 3, 3, false, 10, 10},    // °F shown: no conversion
      {1, 4, 1, false, 10, 10},    // psi shown: no conversion
      {2, 4, 7, true, 123, 123},   // a kind without a unit
  };
  for (const Case& c : cases) {
    Units(c.pres, c.temp);
    // One function works in tenths and the other in whole units; 5 °C is 50 in and 410 out for the
    // first, 5 in and 41 out for the second.
    const int32_t got = c.tenths ? Gn_stored_tenths(c.in, c.unit) : Gn_stored_int(c.in, c.unit);
    EXPECT_EQ(got, c.out) << "unit " << c.unit << " in " << c.in;
  }
}

// Form 2 stores tenths, form 1 an integer and form 0 a boolean. The result is 1 for a stored value
// other than 0 and 0 for a stored 0, so a result of 0 alone does not mean that the value was
// refused.
TEST_F(GnRoutines, AnEditedParameterIsStoredAndSentInItsStoredForm) {
  struct Case {
    const char* what;
    int form, unit, list;
    bool is_float;
    float entered;
    int32_t lo, hi, stored;
    const char* text;
  } cases[] = {
      {"temperature float", 2, 3, 0, true, 5.0f, -400, 900, 410, "41.0"},
      {"list choice 2 unconverted", 1, 3, 1, false, 2, 0, 100, 70, "70"},
      {"integer pressure in bar", 1, 1, 0, false, 10, 0, 500, 145, "145"},
      {"boolean from its list item", 0, 0, 1, false, 1, 0, 0, 1, "1"},
      {"boolean zero item", 0, 0, 1, false, 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    sent.clear();
    Units(2, 4);
    Parm(5, 'I', 'W', c.unit, c.list);
    // Choices count from 0, so choice 2 is the item with value 70. It is already in the stored
    // unit and must not be converted, although °C is shown. As a boolean, choice 1 has the item
    // value 40 and is stored as 1.
    List(1, {{0, "Off"}, {40, "Mid"}, {70, "High"}});
    // Both boolean rows have the range 0 to 0 and yet store 1 in one case, so the range does not
    // apply to form 0.
    Range(5, c.lo, c.hi);
    Value(5, 0);
    if (c.is_float) Entered_float(c.entered);
    else Entered_int(static_cast<int32_t>(c.entered));
    char text[GN_VALUE_TEXT] = "";
    // Parameter 5 is passed as index 4, because this routine counts parameters from 0.
    const int r = Put_generic_param_value(text, c.form, SLOT, 4);
    EXPECT_EQ(Db_getval(octl_generic_value, NODE, 5), c.stored) << c.what;
    EXPECT_EQ(r, c.stored != 0 ? 1 : 0) << c.what;
    EXPECT_STREQ(text, c.text ? c.text : "") << c.what;
    // A stored 0 must be sent as well. The assertion also protects the access to sent[0] below.
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0], Write_of(5, c.stored)) << c.what;
  }
}

// The range is 0 to 10: 12 is above it, and -3.5 becomes -35 tenths, below it. The old value 7
// must stay in each case; only the meter screens also show the message.
TEST_F(GnRoutines, AValueOutOfRangeIsNeitherStoredNorSent) {
  struct Case {
    int32_t screen;
    int form;
    float entered;
    bool refused_with_message;
  } cases[] = {
      {11071, 1, 12, false},
      {11071, 2, -3.5f, false},
      {120503, 1, 12, true},
      {120509, 2, -3.5f, true},  // the meter screens say why
  };
  for (const Case& c : cases) {
    sent.clear();
    edit_state.msg_line = msg_line_rec{};
    // The meter screens take their node from the meter number and emgn_addr instead of the
    // circuit, so both are set up before the screen is shown.
    edit_state.cur_dim[DK_EM] = 2;
    Db_raw_put(emgn_addr, NODE, 2);
    Show(c.screen);
    Parm(6, 'I', 'W', 0);
    Range(6, 0, 10);
    Value(6, 7);
    if (c.form == 2) Entered_float(c.entered);
    else Entered_int(static_cast<int32_t>(c.entered));
    char text[GN_VALUE_TEXT] = "";
    EXPECT_EQ(Put_generic_param_value(text, c.form, SLOT, 5), 0);
    EXPECT_EQ(Db_getval(octl_generic_value, NODE, 6), 7) << c.screen;
    EXPECT_TRUE(sent.empty()) << c.screen;
    EXPECT_EQ(Msg().find("Out of the configured range") != std::string::npos,
              c.refused_with_message)
        << c.screen;
  }
}

// Walks through the refusals in turn: an unknown form, a parameter index just below and just above
// the valid ones, a slot one past the last, and an address table without a node.
TEST_F(GnRoutines, AnUnknownFormOrAnUnplacedNodeStoresNothing) {
  Parm(2, 'I', 'W', 0);
  Range(2, 0, 100);
  Entered_int(5);
  EXPECT_EQ(Put_generic_param_value(nullptr, 3, SLOT, 1), 0);
  EXPECT_NE(Msg().find("Error"), std::string::npos);
  for (int p : {-1, int{DEV_PARMS}}) EXPECT_EQ(Put_generic_param_value(nullptr, 1, SLOT, p), 0);
  EXPECT_EQ(Put_generic_param_value(nullptr, 1, DEV_SLOTS, 1), 0);
  // Address 0 means that no device is placed at this circuit, so even a valid form, slot and
  // parameter have nowhere to go.
  Db_raw_put(rfgn_addr, 0, 1, 2, 1);
  EXPECT_EQ(Put_generic_param_value(nullptr, 1, SLOT, 1), 0);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 2), 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(GnRoutines, AValueGivenWithItsContextIsStoredWithoutText) {
  Units(2, 3);
  Parm(8, 'I', 'W', 2);
  Range(8, 0, 300);
  // The indices come from the caller's array, so a value can be stored for a device other than the
  // one on the screen.
  int32_t ctx[NUM_DIM_KINDS] = {};
  ctx[DK_SG] = 1, ctx[DK_CT] = 2, ctx[DK_CA] = 1;
  // The second argument is the integer entry and the third the float entry; the form decides which
  // one counts. At about 14.5 psi per bar, 20 bar is stored as 290, within the limit of 300.
  Put_generic_param_value_at(rfgn_addr, 20, 0, 1, SLOT, 7, ctx);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 8), 290);
  Put_generic_param_value_at(rfgn_addr, 21, 0, 1, SLOT, 7, ctx);  // 304.5 psi: too high
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 8), 290);
  EXPECT_NE(Msg().find("Error"), std::string::npos);
  // Form 2 reads the 1.5 bar as a float: 21.75 psi is 217.5 tenths, rounded to 218. Only this and
  // the first call send, which gives the two messages below.
  Put_generic_param_value_at(rfgn_addr, 0, 1.5f, 2, SLOT, 7, ctx);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 8), 218);
  EXPECT_EQ(sent.size(), 2u);
}

// The result is 1 whether or not the switch had to move, so a caller must look at the changed flag
// to tell the two apart.
TEST_F(GnRoutines, AMainSwitchAlreadyInTheStateSendsAndAuditsNothing) {
  device_slots[SLOT].main_switch_parm = 1;
  Value(1, 1);
  const int32_t before = Audits();
  // Starts as true, so that the false afterwards shows that the function wrote it.
  bool changed = true;
  EXPECT_EQ(Set_gn_main_switch(SLOT, rfgn_addr, 1, 2, 1, 1, 1, &changed), 1);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Audits(), before);
  EXPECT_EQ(Set_gn_main_switch(SLOT, rfgn_addr, 1, 2, 1, 0, 1, &changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_GT(Audits(), before);
}

// State 3 is Auto, 1 is on and 2 is off; any other state, such as 9, is still audited but as
// unknown. The nodes 0 and 120 lie outside the range and give the result 0 without an audit.
TEST_F(GnRoutines, CommandAuditsNameTheStateAndRefuseNodesOutside) {
  Db_puts("Dairy 4", octl_description, NODE, 1);
  struct Case {
    int node, state;
    int result;
    const char* value;
  } cases[] = {
      {NODE, 3, 1, "Auto"},    {NODE, 1, 1, "Manual On"}, {NODE, 2, 1, "Manual Off"},
      {NODE, 9, 1, "unknown"}, {0, 1, 0, nullptr},        {120, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    const int32_t before = Audits();
    EXPECT_EQ(Audit_gn_command(rfgn_addr, c.node, 1, FPH_Lights, c.state), c.result);
    // A row without a text is one that must be refused, so it checks that the block counter stood
    // still and skips the reading.
    if (!c.value) {
      EXPECT_EQ(Audits(), before) << c.node;
      continue;
    }
    std::string body;
    for (int b = before; b < Audits(); ++b) {
      uint8_t blk[AUDIT_BLOCK_SIZE];
      Db_geta(blk, audt_blocks, b);
      for (uint8_t ch : blk)
        if (ch >= ' ') body += static_cast<char>(ch);
    }
    EXPECT_NE(body.find("Dairy 4 Lights"), std::string::npos) << body;
    EXPECT_NE(body.find(c.value), std::string::npos) << body;
  }
}

// Offers a list of three known descriptions with a loader that reports success, so the tests can
// follow which slot a choice ends up in without reading a device file.
class GnInstall : public GnRoutines {
 protected:
  void SetUp() override {
    GnRoutines::SetUp();
    hook_link.load_device_description = [](int) { return 1; };
    // The node starts without a description; any index found later was set by the install call.
    Db_putval(0, octl_generic_file_idx, NODE);
    ctx[DK_SG] = 1, ctx[DK_CT] = 2;
    // Device list: rows 1..3, the screen's list offering rows 2 and 3.
    Db_putval(3, octl_generic_devlist_num);
    for (int r = 1; r <= 3; ++r) {
      Db_puts(("DEV_00" + std::to_string(r)).c_str(), octl_generic_devlist_id, r);
      Db_puts(("Model " + std::to_string(r)).c_str(), octl_generic_devlist_name, r);
      Db_puts(("dev" + std::to_string(r) + ".cfx").c_str(), octl_generic_devlist_filename, r);
      Db_putval(r, octl_generic_devlist_category, r, 1);
    }
    Db_putval(2, octl_generic_list_num, 1);
    // The stored row numbers count from 0 while the device list counts from 1: the value 1 leads
    // to DEV_002 and 2 to DEV_003.
    Db_putval(1, octl_generic_list_idx, 1);  // 0-based device-list rows
    Db_putval(2, octl_generic_list_idx, 2);
    Db_putval(0, octl_generic_list_type, 1);
  }
  // Fills slot s with the description of a list row but under a name of its own. Loading the
  // description again would replace "Held 4" with the model name and be noticed.
  static void Hold(int s, int row) {
    Db_puts(("DEV_00" + std::to_string(row)).c_str(), octl_generic_device_id, s);
    Db_puts(("dev" + std::to_string(row) + ".cfx").c_str(), octl_generic_filename, s);
    Db_puts(("Held " + std::to_string(s)).c_str(), octl_generic_device_name, s);
  }
  static std::string Text(int32_t pnum, int s) {
    char t[24] = "";
    Db_gets(t, pnum, s);
    return t;
  }
  int32_t ctx[NUM_DIM_KINDS] = {};
};

// Choice 2 leads to DEV_003, which slot 4 already holds. The node and the caller's context are
// pointed at slot 4, and the other slots stay empty.
TEST_F(GnInstall, ADescriptionHeldByASlotPointsTheNodeThereAndLoadsNothing) {
  Hold(4, 3);
  EXPECT_EQ(Install_gn_device_file(0, 1, 2, ctx, false, false, false), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(octl_generic_file_idx, NODE), 4);
  EXPECT_EQ(ctx[DK_DFILE], 4);
  EXPECT_EQ(Text(octl_generic_device_name, 4), "Held 4");
  for (int s = 1; s <= DEV_SLOTS; ++s) {
    if (s == 4) continue;
    EXPECT_EQ(Text(octl_generic_device_id, s), "") << s;
  }
}

TEST_F(GnInstall, ANewDescriptionGoesIntoTheFirstFreeSlot) {
  // Slot 1 holds a different description and has a user, so the search must pass it and take the
  // empty slot 2.
  Hold(1, 1);
  Db_putval(1, octl_generic_file_idx, 40);  // another node uses slot 1
  EXPECT_EQ(Install_gn_device_file(0, 1, 1, ctx, false, false, false), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(octl_generic_file_idx, NODE), 2);
  EXPECT_EQ(ctx[DK_DFILE], 2);
  EXPECT_EQ(Text(octl_generic_device_id, 2), "DEV_002");
  EXPECT_EQ(Text(octl_generic_device_name, 2), "Model 2");
  EXPECT_EQ(Text(octl_generic_filename, 2), "dev2.cfx");
  EXPECT_EQ(Text(octl_generic_userfile, 2), "None");
  EXPECT_EQ(Db_getval(octl_generic_category, 2, 1), 2);
}

// With each slot used by a node the install fails and leaves the node's index at 0, so the caller
// is not left with a half-made assignment.
TEST_F(GnInstall, AnEleventhDescriptionFindsNoSlot) {
  for (int s = 1; s <= DEV_SLOTS; ++s) {
    Hold(s, 1);
    Db_putval(s, octl_generic_file_idx, 40 + s);
  }
  Db_puts("OTHER", octl_generic_device_id, 10);
  EXPECT_EQ(Install_gn_device_file(0, 1, 2, ctx, false, false, false), GN_INSTALL_NO_SLOT);
  EXPECT_EQ(Db_getval(octl_generic_file_idx, NODE), 0);
  // One slot no node uses gives way.
  Db_putval(0, octl_generic_file_idx, 45);
  EXPECT_EQ(Install_gn_device_file(0, 1, 2, ctx, false, false, false), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(octl_generic_file_idx, NODE), 5);
  EXPECT_EQ(Text(octl_generic_device_id, 5), "DEV_003");
}

// Each unit part has built-in choices that come before the device list. They only set the part's
// own type fields, so the first three calls succeed without a node being placed.
TEST_F(GnInstall, TheUnitPartsOwnChoicesComeFirst) {
  ctx[DK_RK] = 2, ctx[DK_AH] = 3, ctx[DK_EM] = 4;
  EXPECT_EQ(Install_gn_device_file(2, 0, 1, ctx, true, false, false), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(refr_type_of_rack, 2), 1);
  EXPECT_EQ(Db_getval(refr_pack_enable, 2), 0);
  EXPECT_EQ(Install_gn_device_file(1, 0, 0, ctx, false, true, false), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(hvac_cntl_mthd, 3), 0);
  EXPECT_EQ(Install_gn_device_file(4, 0, 1, ctx, false, false, true), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(emon_is_an_emon, 4), 3);
  // A meter's device: kind 5, the node of emgn_addr gets the description.
  Db_raw_put(emgn_addr, NODE, 4);
  Db_putval(1, octl_generic_list_type, 1);  // choice 1 none, 2 and up entries 1..
  // Choice 1 is none, so choice 3 is the second list entry, which holds row number 2 and so names
  // DEV_003.
  EXPECT_EQ(Install_gn_device_file(4, 0, 3, ctx, false, false, true), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(emon_is_an_emon, 4), 5);
  EXPECT_EQ(Text(octl_generic_device_id, Db_getval(octl_generic_file_idx, NODE)), "DEV_003");
}

TEST_F(GnInstall, APackCircuitsDeviceMakesTheCircuitGeneric) {
  Db_putval(1, octl_generic_list_type, 1);
  Db_raw_put(rfgn_addr, NODE, 1, 4, 1);
  // The circuit comes from the second argument, 4, and not from the context, which still says 2.
  // The node must therefore be placed at circuit 4 beforehand.
  EXPECT_EQ(Install_gn_device_file(3, 4, 2, ctx, false, false, false), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(rfct_type, 1, 4), 6);
  EXPECT_EQ(Text(octl_generic_device_id, Db_getval(octl_generic_file_idx, NODE)), "DEV_002");
}

// Taking the device away also resets the circuit's type from 6 to 0 and its include flag, so that
// nothing goes on treating the circuit as generic.
TEST_F(GnInstall, NoneClearsTheCircuitsDevice) {
  Db_putval(1, octl_generic_list_type, 1);
  Db_putval(3, octl_generic_file_idx, NODE);
  Db_putval(6, rfct_type, 1, 2);
  Db_putval(1, rfct_mlc_include_circuit, 1, 2);
  EXPECT_EQ(Install_gn_device_file(0, 1, 1, ctx, false, false, false), GN_INSTALL_DONE);
  EXPECT_EQ(Db_getval(octl_generic_file_idx, NODE), 0);
  EXPECT_EQ(Db_getval(rfct_type, 1, 2), 0);
  EXPECT_EQ(Db_getval(rfct_mlc_include_circuit, 1, 2), 0);
  EXPECT_EQ(ctx[DK_DFILE], 0);
}

// The source node has a slot, a parameter value and an alarm action that the target lacks, so each
// kind of setting shows separately whether it was copied.
class GnCopy : public GnRoutines {
 protected:
  static constexpr int SRC = 5;
  void SetUp() override {
    GnRoutines::SetUp();
    hook_link.load_device_description = [](int) { return 1; };
    Db_putval(2, octl_generic_file_idx, SRC);
    Db_putval(77, octl_generic_value, SRC, 12);
    Db_putval(3, almg_gn_action, SRC, 9);
  }
  // Adds a chosen node to the target list and records which circuit or unit it belongs to. The row
  // becomes the list's count, so rows have to be added in rising order.
  static void Target(int row, int node, int d1, int d2) {
    Db_putval(row, list_count);
    Db_putval(2, list_enable, row);
    Db_putval(node, list_mmi_bp, row);
    Db_putval(d1, boot_octl_dim1, node);
    Db_putval(d2, boot_octl_dim2, node);
  }
};

// The circuit form copies between circuits (1, 2) and (2, 3) and leaves the node alone: parameter
// 12 stays 0. The target's type 6 is replaced as well, and no success message appears.
TEST_F(GnCopy, CircuitsTakeTheCircuitSettingsAndNoSuccessMessage) {
  Db_putval(4, rfct_num_of_sensors_per_circ, 1, 2);
  Db_putval(45, almr_defrost_delay, 1, 2);
  Db_putval(6, rfct_type, 2, 3);
  Target(1, NODE, 2, 3);
  Copy_generic_settings(0, 1, 2, 1, 0, SRC);
  EXPECT_EQ(Db_getval(rfct_num_of_sensors_per_circ, 2, 3), 4);
  EXPECT_EQ(Db_getval(almr_defrost_delay, 2, 3), 45);
  EXPECT_EQ(Db_getval(rfct_type, 2, 3), 0);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 12), 0);  // no node settings
  EXPECT_EQ(Msg(), "");
}

// For an air handler the unit settings go from unit 2 to unit 4, and the node also takes the slot,
// the parameter values and the alarm actions. This form does report success.
TEST_F(GnCopy, AirHandlersTakeTheNodeAndItsUnitSettings) {
  Db_putval(1, hvac_mntr_phloss_enabl, 2);
  Db_putval(3, hvac_num_zone_sensors, 2);
  Target(1, NODE, 4, 0);
  Copy_generic_settings(1, 0, 0, 0, 2, SRC);
  EXPECT_EQ(Db_getval(hvac_mntr_phloss_enabl, 4), 1);
  EXPECT_EQ(Db_getval(hvac_num_zone_sensors, 4), 3);
  EXPECT_EQ(Db_getval(octl_generic_file_idx, NODE), 2);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 12), 77);
  EXPECT_EQ(Db_getval(almg_gn_action, NODE, 9), 3);
  EXPECT_NE(Msg().find("Operation Successful"), std::string::npos);
}

TEST_F(GnCopy, DisabledRowsAndNodesOutsideAreSkipped) {
  Target(1, NODE, 4, 0);
  // Target has just enabled the row, so it must be switched off afterwards. Row 2 is enabled but
  // names node 0, which covers the second reason for skipping.
  Db_putval(0, list_enable, 1);
  Db_putval(2, list_count);
  Db_putval(2, list_enable, 2);
  Db_putval(0, list_mmi_bp, 2);
  Copy_generic_settings(1, 0, 0, 0, 2, SRC);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 12), 0);
  EXPECT_EQ(Msg(), "");
}

TEST_F(GnCopy, AlarmRowsAreReleasedAndCopiedIntoFreeRows) {
  // The alarm type names the database item that keeps the number of its alarm row. The assertion
  // makes sure that there is such an item before it is written.
  const int32_t hi = Alarm_type_of(38)->setting;
  ASSERT_NE(hi, 0);
  // 255 in the enable field marks a row as free, so the whole table starts empty.
  for (int r = 1; r <= 500; ++r) Db_putval(255, acfg_enable, r);
  // The source's high case temperature row is row 7 (element 8).
  Db_putval(3, acfg_enable, 8);
  Db_putval(5, acfg_level, 8);
  Db_putval(12, acfg_action, 8);
  // Row numbers are stored from 0 while the elements count from 1, so row 7 is kept in element 8.
  Db_putval(7, hi, 1, 2, 1);
  Db_putval(0, acfg_enable, 1);  // row 0 is taken
  Db_putval(21, rfct_case_temp, 2, 3, 1);
  Copy_alarm_row(7, 38, 2, 3);
  // Row 0 is taken, so the copy goes to row 1, element 2. Level and action come from the source,
  // but the point 21 and the arguments 2 and 3 belong to the target circuit.
  EXPECT_EQ(Db_getval(hi, 2, 3, 1), 1);  // the first free row
  EXPECT_EQ(Db_getval(acfg_enable, 2), 3);
  EXPECT_EQ(Db_getval(acfg_level, 2), 5);
  EXPECT_EQ(Db_getval(acfg_action, 2), 12);
  EXPECT_EQ(Db_getval(acfg_bpindex, 2), 21);
  EXPECT_EQ(Db_getval(acfg_arg1, 2), 2);
  EXPECT_EQ(Db_getval(acfg_arg2, 2), 3);
  EXPECT_EQ(Db_getval(acfg_cursor), 2);
  // Releasing frees both ends: the circuit's row number becomes 0xFFFF for none, and the table row
  // is marked free with its point cleared.
  Release_alarm_row(38, 2, 3);
  EXPECT_EQ(Db_getval(hi, 2, 3, 1), 0xFFFF);
  EXPECT_EQ(Db_getval(acfg_enable, 2), 255);
  EXPECT_EQ(Db_getval(acfg_bpindex, 2), 0);
  // No row and no point copy nothing.
  Copy_alarm_row(0xFFFF, 38, 2, 3);
  // 255 stands for a target without a temperature point. There would be nothing to watch, so no
  // row is taken, although the source row is valid.
  Db_putval(255, rfct_case_temp, 2, 3, 1);
  Copy_alarm_row(7, 38, 2, 3);
  EXPECT_EQ(Db_getval(hi, 2, 3, 1), 0xFFFF);
}

}  // namespace
