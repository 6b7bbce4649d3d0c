// The request server's generic devices and set-point writes: item values,
// set points with limits (25), writes (26), the main switch (41) and a pack
// node's values (42).
#include <gtest/gtest.h>

#include "Mmi/edit/audit_trail.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "links/quill_generic.h"
#include "quill_env.h"
#include "slib/msgbuf.h"

namespace {

// Drives the request server with packets and direct calls and checks the answers, the stored
// values, the audit trail and the messages sent to devices. The fixture builds the world in
// layers: SetUp stores rack 1 with suction group 1, Describe fills two device descriptions, and
// Device ties a node to one of them. A test then stores parameter values and asks through Ask or
// Write, or calls the value functions itself. Writes need a login first, which Log_in_supervisor
// provides. The description slots, the message hook and the captured messages are global, so SetUp
// and TearDown reset them around each test.
constexpr int P_CUTOUT = 10, P_CUTIN = 14, P_STATE = 20, P_SWITCH = 30, P_BOOL = 31, P_TEXT = 32;
constexpr int P_SUCTION = 40, P_COMP_SP = 41;

// Kept at namespace scope because the hook's lambda captures nothing and must still reach it.
std::vector<msg_buf> sent;

class QuillGeneric : public QuillTest {
 protected:
  void SetUp() override {
    QuillTest::SetUp();
    Gn_reset();
    sent.clear();
    // Stores a copy of each message, so that a test can look at it after the call that sent it has
    // returned.
    node_msg_capture = [](const msg_buf* m) { sent.push_back(*m); };
    Db_putval(1, audt_next_bnum);
    Db_raw_put(refr_rack_exists, 1, 1);
    Db_puts("A", refr_racks_id, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  }
  void TearDown() override {
    // The hook goes first, so nothing sent during the rest of the teardown lands in the list.
    node_msg_capture = nullptr;
    Gn_reset();
    Clear_device_slot(0);
    Clear_device_slot(1);
    QuillTest::TearDown();
  }
  // Slot 1: a case controller; slot 2: a pack controller.
  static void Describe() {
    // Slots count from 0 here but from 1 in the database: device_slots[0] is what
    // octl_generic_file_idx calls 1.
    device_desc_slot& s = device_slots[0];
    s.loaded = 1;
    s.param_count = 60;
    for (int p = 0; p < s.param_count; ++p) s.param_type[p] = 'I';
    // Parameter numbers start at 1 and the tables at 0, hence the - 1 on each table index. The
    // designations below hold the number itself, so P_CUTOUT is stored as 10 and its limits sit at
    // index 9.
    s.param_type[P_BOOL - 1] = 'B';
    s.param_type[P_TEXT - 1] = 'T';
    s.main_switch_parm = P_SWITCH;
    device_designations& g = s.designations;
    g.case_cutout_parm[0] = P_CUTOUT;
    g.case_cutin_parm[0] = P_CUTIN;
    // Cases 1 and 2 get a boolean and a text parameter as their temperatures, so that the
    // conversion of types other than 'I' can be tested through ordinary items.
    g.case_temp_parm[0] = P_BOOL;
    g.case_temp_parm[1] = P_TEXT;
    g.reg_status_parm[0] = P_STATE;
    s.param_min[P_CUTOUT - 1] = 300, s.param_max[P_CUTOUT - 1] = 450;
    s.param_min[P_CUTIN - 1] = 280;
    // Text lists are also numbered from 1: the state parameter uses list 1, which is text_list[0]
    // with the values 1 and 4.
    s.param_list[P_STATE - 1] = 1;
    s.text_list[0].count = 2;
    s.text_list[0].value[0] = 1, s.text_list[0].value[1] = 4;
    g.shared[6] = 0, g.shared[7] = 2;            // value 4 is a defrost
    Db_raw_put(octl_generic_category, 1, 1, 1);  // case controller
    device_desc_slot& pk = device_slots[1];
    pk.loaded = 1;
    pk.param_count = 60;
    for (int p = 0; p < pk.param_count; ++p) pk.param_type[p] = 'I';
    const uint16_t suction = P_SUCTION, comp = P_COMP_SP;
    // For a controller the same shared bytes are read as 16-bit words, so word n starts at byte 2
    // * n. Word 1 names the suction parameter and word 9 the compressor set point.
    std::memcpy(pk.designations.shared + 2, &suction, 2);  // word 1
    std::memcpy(pk.designations.shared + 18, &comp, 2);    // word 9
    pk.param_min[P_COMP_SP - 1] = 100, pk.param_max[P_COMP_SP - 1] = 300;
    Db_raw_put(octl_generic_category, 2, 2, 1);  // controller
  }
  // Generic device k at node address 30 + k in slot (0 none).
  static void Device(int k, int slot) {
    Point(PT_GN, k, 30 + k);
    Db_raw_put(octl_generic_file_idx, slot, k);
    // Marks the node online; with status 0 the defrost flag is 0 whatever the state value says.
    Db_raw_put(dbsy_node_status, 1, Pt_row(PT_GN) + 1, 30 + k);
  }
  // Builds eight bytes: parameter number, three arguments and value, with the 16-bit numbers high
  // byte first, then a zero byte that the answer uses for the result. Parameter 1306 starts with
  // 5, 26.
  static std::vector<uint8_t> Spec(int pnum, int a, int b, int c, int value) {
    return {static_cast<uint8_t>(pnum >> 8), static_cast<uint8_t>(pnum),
            static_cast<uint8_t>(a),         static_cast<uint8_t>(b),
            static_cast<uint8_t>(c),         static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value),     0};
  }
  // Sub-code 26 with one spec, or two.
  static answer Write(const std::vector<uint8_t>& spec1, const std::vector<uint8_t>& spec2 = {},
                      int selector = 0) {
    // Five bytes precede the first spec. Request data starts at packet byte 8, so spec 1 covers
    // bytes 13 to 20 and its result is byte 20.
    std::vector<uint8_t> d = {0, 0, static_cast<uint8_t>(selector), 0, 0};
    d.insert(d.end(), spec1.begin(), spec1.end());
    // The second spec goes without its last byte: it fills bytes 21 to 27, and its result is added
    // behind the request's data at byte 28.
    if (!spec2.empty()) d.insert(d.end(), spec2.begin(), spec2.end() - 1);
    return Ask(26, d);
  }
  static void Log_in_supervisor() {
    Db_raw_put(syst_auth_codes, 12345, 1);
    Db_raw_put(syst_acct_codes, 7, 1, 1);
    // Five digits of access code, then three of account: 12345 and 007. The answer gives the level
    // code and the account's position, both 01 here.
    const std::string digits = "12345007";
    ASSERT_EQ(Ask(9, std::vector<uint8_t>(digits.begin(), digits.end())).text(8), "auth:0101");
  }
  // Reads two bytes, high byte first, as a signed number; without the cast to int16_t the bytes FC
  // 22 would read as 64546 instead of -990.
  static int Be(const answer& a, int at) {
    return static_cast<int16_t>(a.p[at] << 8 | a.p[at + 1]);
  }
};

TEST_F(QuillGeneric, ItemValuesByRole) {
  Describe();
  Device(1, 1);
  Device(2, 0);
  Device(3, 2);
  // 385 lies between the limits 300 and 450, so value, lower limit and upper limit cannot be
  // mistaken for one another in the rows below.
  Db_raw_put(octl_generic_value, 385, 1, P_CUTOUT);
  Db_raw_put(octl_generic_value, 7, 1, P_BOOL);
  Db_raw_put(octl_generic_value, 99, 1, P_TEXT);
  Db_raw_put(octl_generic_value, 254, 3, P_SUCTION);
  struct row {
    int k, item;
    uint32_t value;
  } rows[] = {
      {0, 40, 0},                // node 0
      {2, 40, 1},                // no description
      {1, 40, 385},              // first set point of case 1
      {1, 44, 300},              // its lower limit
      {1, 48, 450},              // its upper limit
      {1, 41, 4},                // case 2 has no set point
      {1, 25, 1},                // a boolean parameter answers 0 or 1
      {1, 26, 0},                // a letter that is not numeric answers 0
      {1, 7, 3},                 // no role for a case controller
      {1, 100, 0},               // category: case controller
      {3, 100, 1},               // controller
      {3, 0, 254},               // suction pressure
      {3, 10, 100},              // compressor set point's limits
      {3, 11, 300}, {3, 30, 2},  // no role for a controller
  };
  for (const row& r : rows) EXPECT_EQ(Quill_gn_value(r.k, r.item), r.value) << r.k << " " << r.item;
  // Without the description installed the node answers 1.
  device_slots[0].loaded = 0;
  EXPECT_EQ(Quill_gn_value(1, 40), 1u);
}

TEST_F(QuillGeneric, DefrostFlagFromTheStateList) {
  Describe();
  Device(1, 1);
  bp_addr a{};
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_GN, 1));
  Db_raw_put(octl_generic_value, 4, 1, P_STATE);
  EXPECT_EQ(Quill_gn_defrost_flag(a, 21), 2);
  EXPECT_EQ(Quill_gn_defrost_flag(a, 25), 2);  // case 1's temperature item
  EXPECT_EQ(Quill_gn_defrost_flag(a, 22), 0);  // case 2 has no state
  EXPECT_EQ(Quill_gn_defrost_flag(a, 20), 0);
  Db_raw_put(octl_generic_value, 1, 1, P_STATE);
  EXPECT_EQ(Quill_gn_defrost_flag(a, 21), 0);
  // Puts the defrost state back, so that the 0 expected next can only come from the node being
  // offline.
  Db_raw_put(octl_generic_value, 4, 1, P_STATE);
  Db_raw_put(dbsy_node_status, 0, Pt_row(PT_GN) + 1, 31);  // offline
  EXPECT_EQ(Quill_gn_defrost_flag(a, 21), 0);
}

TEST_F(QuillGeneric, SetPointsWithTheirLimits) {
  Describe();
  Device(1, 1);
  Db_raw_put(rfgn_addr, 1, 1, 1, 1);
  Db_raw_put(octl_generic_value, 385, 1, P_CUTOUT);
  Db_raw_put(octl_generic_value, 310, 1, P_CUTIN);
  Db_raw_put(rfct_target_temp, 352, 2, 3);
  // {selector, spec 1, its answer, spec 2}: 19 bytes.
  const auto ask = [](std::vector<uint8_t> s1, std::vector<uint8_t> s2) {
    // The three leading bytes put spec 1 at packet bytes 11 to 15. The six zeros leave room for
    // its value, lower and upper limit at 16, 18 and 20; spec 2 follows at 22 to 26, with its
    // three words from 27.
    std::vector<uint8_t> d = {0, 0, 0};
    d.insert(d.end(), s1.begin(), s1.end());
    d.insert(d.end(), 6, 0);
    d.insert(d.end(), s2.begin(), s2.end());
    return Ask(25, d);
  };
  // The target with the dictionary's range -99.0 .. 150.0; the circuit's
  // second generic set point and its lower limit.
  answer a = ask({0x05, 0x1A, 2, 3, 0}, {0x4E, 0x21, 1, 1, 1});
  EXPECT_EQ(a.length(), 25);
  EXPECT_EQ(Be(a, 16), 352);
  EXPECT_EQ(Be(a, 18), -990);
  EXPECT_EQ(Be(a, 20), 1500);
  EXPECT_EQ(Be(a, 27), 310);
  EXPECT_EQ(Be(a, 29), 280);
  // The circuit's first generic set point with its limits.
  a = ask({0x4E, 0x20, 1, 1, 1}, {0, 0, 0, 0, 0});
  EXPECT_EQ(Be(a, 16), 385);
  EXPECT_EQ(Be(a, 18), 300);
  EXPECT_EQ(Be(a, 20), 450);
  // A circuit without a device answers zeros.
  a = ask({0x4E, 0x20, 1, 2, 1}, {0, 0, 0, 0, 0});
  EXPECT_EQ(Be(a, 16), 0);
  EXPECT_EQ(Ask(25, {0, 0}).length(), 0);
  // A secret answers 0, with one line; any other parameter its raw value.
  Db_putval(31337, syst_auth_codes, 1);
  Db_putval(24680, syst_auth_view_password);
  // Empties the log, so that the text checked below comes from this request alone.
  Log_capture_take();
  a = ask({uint8_t(syst_auth_codes >> 8), uint8_t(syst_auth_codes), 1, 0, 0},
          {uint8_t(syst_auth_view_password >> 8), uint8_t(syst_auth_view_password), 0, 0, 0});
  EXPECT_EQ(a.length(), 25);
  // Limits are zero as well as values, for both specs, while the answer keeps its normal length.
  for (int at : {16, 18, 20, 27, 29, 31}) EXPECT_EQ(Be(a, at), 0) << at;
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("Quill: sub-code 25: parameter 4814 is a secret, answered 0\n"),
            std::string::npos)
      << log;
  // The log line names the parameter but must not carry the stored code.
  EXPECT_EQ(log.find("31337"), std::string::npos);
  Db_putval(4, refr_num_of_sctn_groups);
  a = ask({uint8_t(refr_num_of_sctn_groups >> 8), uint8_t(refr_num_of_sctn_groups), 0, 0, 0},
          {0, 0, 0, 0, 0});
  EXPECT_EQ(Be(a, 16), 4);
}

TEST_F(QuillGeneric, SetPointWrites) {
  Describe();
  Device(1, 1);
  Db_raw_put(rfgn_addr, 1, 1, 1, 1);
  Db_raw_put(octl_generic_value, 385, 1, P_CUTOUT);
  Db_raw_put(rfct_target_temp, 350, 1, 1);
  Db_raw_put(rfct_temp_range, 20, 1, 1);
  // Without a session nothing is written.
  EXPECT_EQ(Write(Spec(1306, 1, 1, 0, 300)).subcode(), 0);
  EXPECT_EQ(Db_raw_get(rfct_target_temp, 1, 1), 350);
  Log_capture_take();
  Log_in_supervisor();
  // The rows run in order on the same database, so each row's target, range and generic value
  // include what earlier rows wrote: 321 from the second row stays until the last one writes 322.
  // A result2 of -1 means that only one spec was sent.
  struct row {
    const char* what;
    std::vector<uint8_t> spec1, spec2;
    int length, result1, result2;
    int target, range, generic;  // after
    bool audited, device_written;
  } rows[] = {
      {"present target", Spec(1306, 1, 1, 0, 350), {}, 21, 0xFF, -1, 350, 20, 385, false, false},
      {"new target and range", Spec(1306, 1, 1, 0, 321), Spec(1308, 1, 1, 0, 35), 29, 0, 0, 321, 35,
       385, true, false},
      {"circuit 41", Spec(1306, 1, 41, 0, 300), {}, 21, 0xFF, -1, 321, 35, 385, false, false},
      {"another parameter", Spec(1002, 1, 0, 0, 3), {}, 21, 0xFF, -1, 321, 35, 385, false, false},
      {"generic beyond its limit",
       Spec(20000, 1, 1, 1, 451),
       {},
       21,
       0xFF,
       -1,
       321,
       35,
       385,
       false,
       false},
      {"generic inside", Spec(20000, 1, 1, 1, 400), {}, 21, 0, -1, 321, 35, 400, true, true},
      {"second spec unknown", Spec(1306, 1, 1, 0, 322), Spec(1002, 1, 0, 0, 1), 29, 0, 0xFF, 322,
       35, 400, true, false},
  };
  for (const row& r : rows) {
    // Comparing the newest entry before and after shows whether this row alone was audited.
    const int before = Get_newest_audit_entry();
    sent.clear();
    const answer a = Write(r.spec1, r.spec2);
    EXPECT_EQ(a.length(), r.length) << r.what;
    EXPECT_EQ(a.p[20], r.result1) << r.what;
    if (r.result2 >= 0) {
      EXPECT_EQ(a.p[28], r.result2) << r.what;
    }
    EXPECT_EQ(Db_raw_get(rfct_target_temp, 1, 1), r.target) << r.what;
    EXPECT_EQ(Db_raw_get(rfct_temp_range, 1, 1), r.range) << r.what;
    EXPECT_EQ(Db_raw_get(octl_generic_value, 1, P_CUTOUT), r.generic) << r.what;
    EXPECT_EQ(Get_newest_audit_entry() != before, r.audited) << r.what;
    EXPECT_EQ(!sent.empty(), r.device_written) << r.what;
  }
}

TEST_F(QuillGeneric, CoolingTargetKeepsTheStagesSpacing) {
  Log_in_supervisor();
  // Stages 1 to 6 start at 740, 760 and so on up to 840. Writing 700 to stage 1 moves all six down
  // by 40, so stage 6 ends at 800.
  for (int s = 1; s <= 6; ++s) Db_raw_put(hvcl_target, 740 + 20 * (s - 1), 2, s);
  const answer a = Write(Spec(3205, 2, 1, 0, 700), Spec(1306, 1, 1, 0, 300));
  EXPECT_EQ(a.length(), 29);
  EXPECT_EQ(a.p[20], 0);
  EXPECT_EQ(a.p[28], 0xFF);  // not read after a cooling target
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(Db_raw_get(hvcl_target, 2, s), 700 + 20 * (s - 1)) << s;
  // A level-2 user may not change it; a level-4 user may.
  Quill_sessions_reset();
  Db_raw_put(syst_auth_codes, 22222, 3);
  Db_raw_put(syst_acct_codes, 2, 3, 1);
  const std::string digits = "22222002";
  ASSERT_EQ(Ask(9, std::vector<uint8_t>(digits.begin(), digits.end())).text(8), "auth:0301");
  EXPECT_EQ(Write(Spec(3205, 2, 1, 0, 650)).subcode(), 0);
  // The same session is served for a circuit's target, so the refusal above depends on the
  // parameter and not on the login.
  EXPECT_EQ(Write(Spec(1306, 1, 1, 0, 300)).subcode(), 26);
}

TEST_F(QuillGeneric, MainSwitch) {
  Describe();
  Log_in_supervisor();
  Device(1, 1);
  Db_raw_put(rfgn_addr, 1, 1, 1, 1);
  Db_puts("Deli", octl_name, IDX_BPINDEX, 1);
  // Ten data bytes, so the result follows them at packet byte 18. The seventh and eighth name the
  // suction group and circuit.
  const std::vector<uint8_t> on = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
  int before = Get_newest_audit_entry();
  answer a = Ask(41, on);
  EXPECT_EQ(a.length(), 11);
  EXPECT_EQ(a.p[18], 1);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_NE(Get_newest_audit_entry(), before);
  // Already on: handled, nothing sent, no entry.
  Db_raw_put(octl_generic_value, 1, 1, P_SWITCH);
  sent.clear();
  before = Get_newest_audit_entry();
  a = Ask(41, on);
  EXPECT_EQ(a.p[18], 1);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Get_newest_audit_entry(), before);
  // A circuit without a device, a device without a description.
  EXPECT_EQ(Ask(41, {0, 0, 0, 0, 0, 0, 1, 2, 1, 1}).length(), 0);
  // Slot 0 means no description. The circuit still has its device, but the switch parameter can no
  // longer be found.
  Db_raw_put(octl_generic_file_idx, 0, 1);
  EXPECT_EQ(Ask(41, on).length(), 0);
}

TEST_F(QuillGeneric, PackNodeValues) {
  Describe();
  Device(3, 2);
  // Pack 2 points to device 3; the answer's pack number comes from finding the node in this table.
  Db_raw_put(rfgn_pack, 3, 2);
  Db_raw_put(octl_generic_value, 254, 3, P_SUCTION);
  bp_addr a{};
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_GN, 3));
  const answer ans = Ask(42, {0, 0, 0, Pt_row(PT_GN), a.node, 0, 0});
  EXPECT_EQ(ans.p[9], 1);
  EXPECT_EQ(ans.p[15], 3);
  EXPECT_EQ(ans.p[17], 2);      // pack 2
  EXPECT_EQ(Be(ans, 18), 254);  // suction pressure
  // Two parameter numbers, high byte first: 78 * 256 + 34 is 20002 and the next is 20003.
  EXPECT_EQ(std::vector<uint8_t>(ans.p.begin() + 28, ans.p.begin() + 32),
            (std::vector<uint8_t>{78, 34, 78, 35}));
  // The text starts at byte 32 and its closing zero is counted in the length.
  EXPECT_EQ(ans.length(), 32 + static_cast<int>(ans.text(32).size()) + 1);
  // A node that is no pack.
  Device(1, 1);
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_GN, 1));
  EXPECT_EQ(Ask(42, {0, 0, 0, Pt_row(PT_GN), a.node, 0, 0}).length(), 0);
}

}  // namespace
