// Generic nodes: channel point requests, the device description slot and
// the user file of a slot.
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/bp_addr.h"
#include "Database/hooks/hooks.h"
#include "runtime_fixture.h"

namespace {

// Drives the settings of generic nodes and checks the points allotted to their channels, the
// loading of a device description into a slot, and the user file of a slot. The variables here
// steer the fake callbacks that the fixture installs: load_result is what the description loader
// returns, and the counts are what the device reports. The vectors record the calls. SetUp resets
// all of them and TearDown empties hook_link, so no test sees the calls of another.
int load_result = 1, pack_count = 0, alarm_count = 0;
// Callbacks get slots counted from 0 while the settings count from 1, so file index 3 shows up
// here as 2.
std::vector<int> loads, restores;
std::vector<std::string> udfs;

}  // namespace

// Installs fakes for the device callbacks. Tests change their outcome through the variables above,
// or set a callback to null to act as a program without it.
class GenericNodeTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    loads.clear();
    restores.clear();
    udfs.clear();
    load_result = 1;
    pack_count = alarm_count = 0;
    hook_link = {};
    hook_link.load_device_description = [](int slot) {
      loads.push_back(slot);
      return load_result;
    };
    hook_link.restore_device_slot_base = [](int slot) { restores.push_back(slot); };
    // Records the call as slot, colon and name, and accepts only good.udf; 5 stands for a file
    // that did not load.
    hook_link.load_udf_file = [](int slot, const char* name) {
      udfs.push_back(std::to_string(slot) + ":" + name);
      return std::strcmp(name, "good.udf") == 0 ? 1 : 5;
    };
    // Twice the index, so that a value shows which index was asked for: entry 300 reads 600.
    hook_link.device_value = [](int, int i) { return static_cast<int32_t>(2 * i); };
    hook_link.device_alarm_count = [](int) { return alarm_count; };
    hook_link.device_pack_count = [](int) { return pack_count; };
  }
  void TearDown() override {
    hook_link = {};
    RuntimeTest::TearDown();
  }
  // Reads the address code of point j. BP_FREE means the point is not allotted, while 0 means
  // allotted without an address.
  static int32_t Code(point_type t, int32_t j) {
    return Db_getval(bptype_defs[Pt_row(t)].pnum[0], IDX_BPINDEX, j);
  }
  // Takes two puts: 0 allots the point, then a nonzero code gives it an address. It returns void
  // because ASSERT_EQ leaves the function with a plain return.
  static void Point(point_type t, int32_t j, int32_t code) {
    ASSERT_EQ(Db_putval(0, bptype_defs[Pt_row(t)].pnum[0], IDX_BPINDEX, j), DB_AOK);
    if (code) {
      ASSERT_EQ(Db_putval(code, bptype_defs[Pt_row(t)].pnum[0], IDX_BPINDEX, j), DB_AOK);
    }
  }
  static std::string Text(int32_t pnum, int32_t i) {
    char s[32] = {};
    Db_geta(s, pnum, i);
    return s;
  }
};

constexpr point_type OI = PT_OI, SI = PT_SI, GN = PT_GN;

TEST_F(GenericNodeTest, ChannelRequestsAddressThePointsOnTheNode) {
  Point(GN, 5, 3);  // generic node 5 at address 3
  bp_addr want;
  ASSERT_TRUE(Db_bp_from_parts(&want, SI, 3, 11, 17));
  // Point 7 takes the address first, so the request below has to move it to another point.
  Point(SI, 7, want.code);  // a point that holds channel 9's address already
  ASSERT_EQ(Db_putval(1, octl_generic_si_bdpt_alloc, 5, 9), DB_AOK);
  const int32_t p = Db_raw_get(octl_generic_si_bdpt, 5, 9);
  ASSERT_NE(p, 0);
  EXPECT_NE(p, 7);
  EXPECT_EQ(Code(SI, p), want.code);
  // Two points may not share an address: the new point p holds it, and point 7 drops to 0 but is
  // not freed.
  EXPECT_EQ(Code(SI, 7), 0);  // the former holder keeps its record, not its address
  bp_addr got;
  ASSERT_TRUE(Db_bp_from_bpidx(&got, SI, p));
  EXPECT_EQ(got.board, 11);
  EXPECT_EQ(got.node, 3);
  EXPECT_EQ(Db_getval(anlg_value_type, IDX_BPINDEX, p), 1);

  ASSERT_EQ(Db_putval(1, octl_generic_oi_bdpt_alloc, 5, 2), DB_AOK);
  const int32_t q = Db_raw_get(octl_generic_oi_bdpt, 5, 2);
  ASSERT_NE(q, 0);
  ASSERT_TRUE(Db_bp_from_bpidx(&got, OI, q));
  // Digital channels sit on board 10 of the node, analog ones on board 11.
  EXPECT_EQ(got.board, 10);
  EXPECT_EQ(Db_getval(digi_value_type, IDX_BPINDEX, q), 11);

  // The node moves to address 4: its channel points follow it.
  ASSERT_EQ(Db_putval(4, dbsy_octl_gn_bdpt_num, IDX_BPINDEX, 5), DB_AOK);
  ASSERT_TRUE(Db_bp_from_bpidx(&got, SI, p));
  // Only the node part of the address changes; the point p and its board stay the same.
  EXPECT_EQ(got.node, 4);
  EXPECT_EQ(got.board, 11);

  // Request 0 gives the point back.
  ASSERT_EQ(Db_putval(0, octl_generic_si_bdpt_alloc, 5, 9), DB_AOK);
  EXPECT_EQ(Db_raw_get(octl_generic_si_bdpt, 5, 9), 0);
  EXPECT_EQ(Code(SI, p), BP_FREE);
}

TEST_F(GenericNodeTest, RequestsOfAnUnaddressedOrUnknownNode) {
  Point(GN, 6, 0);  // allocated, no address: the channel point has none either
  ASSERT_EQ(Db_putval(1, octl_generic_si_bdpt_alloc, 6, 1), DB_AOK);
  const int32_t p = Db_raw_get(octl_generic_si_bdpt, 6, 1);
  ASSERT_NE(p, 0);
  EXPECT_EQ(Code(SI, p), 0);
  // Empties the captured log, so that the search below sees only what the refused put writes.
  Log_capture_take();
  EXPECT_EQ(Db_putval(1, octl_generic_si_bdpt_alloc, 8, 1), DB_VAL);  // node 8 is free
  EXPECT_NE(Log_capture_take().find("octl_generic_si_bdpt_alloc[8,1] refused"), std::string::npos);
  // The refused request is not kept, and no point is allotted to the channel.
  EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, 8, 1), 0);
  EXPECT_EQ(Db_raw_get(octl_generic_si_bdpt, 8, 1), 0);
}

TEST_F(GenericNodeTest, FileSlotLoadsTheDescriptionAndZeroReleasesTheChannels) {
  Point(GN, 5, 3);
  // Circuits 2-4 and 3-1 both name node 5, and both start with the include setting on, so it shows
  // which of them the load switches off.
  Db_raw_put(rfgn_addr, 5, 2, 4, 3);  // circuit 2-4 is served by node 5
  Db_raw_put(rfgn_addr, 5, 3, 1, 1);
  Db_raw_put(rfct_mlc_include_circuit, 1, 2, 4);
  Db_raw_put(rfct_mlc_include_circuit, 1, 3, 1);
  // A value already present for alarm 150; it still reads 2 after the load, although the alarm
  // list is filled in.
  Db_raw_put(almg_generic_rivo, 2, 5, 150);
  alarm_count = 200;

  EXPECT_EQ(Db_putval(11, octl_generic_file_idx, 5), DB_VAL);
  ASSERT_EQ(Db_putval(3, octl_generic_file_idx, 5), DB_AOK);
  // A single entry also shows that the refused index 11 never reached the loader.
  EXPECT_EQ(loads, std::vector<int>{2});
  EXPECT_EQ(Text(octl_generic_userfile, 3), "none");
  EXPECT_EQ(Db_getval(rfct_mlc_include_circuit, 2, 4), 0);
  EXPECT_EQ(Db_getval(rfct_mlc_include_circuit, 3, 1), 1);  // only the first circuit
  EXPECT_EQ(Db_getval(octl_generic_value, 5, 300), 600);
  EXPECT_EQ(Db_getval(octl_generic_alarm_list, 5, 150), 150);
  EXPECT_EQ(Db_getval(almg_generic_rivo, 5, 150), 2);
  EXPECT_EQ(Db_getval(almg_gn_action, 5, 1), 1);

  for (int32_t ch = 1; ch <= 16; ++ch) {
    ASSERT_EQ(Db_putval(1, octl_generic_si_bdpt_alloc, 5, ch), DB_AOK);
    ASSERT_EQ(Db_putval(1, octl_generic_oi_bdpt_alloc, 5, ch), DB_AOK);
  }
  // Counts over all 255 points of each type, so 16 also proves that loading the description
  // allotted none by itself.
  int analog = 0, digital = 0;
  for (int32_t j = 1; j <= 255; ++j) {
    analog += Code(SI, j) != BP_FREE;
    digital += Code(OI, j) != BP_FREE;
  }
  EXPECT_EQ(analog, 16);
  EXPECT_EQ(digital, 16);
  // Index 0 takes the description away and frees the points of all 32 channels, leaving both their
  // requests and their point numbers at 0.
  ASSERT_EQ(Db_putval(0, octl_generic_file_idx, 5), DB_AOK);
  for (int32_t j = 1; j <= 255; ++j) {
    EXPECT_EQ(Code(SI, j), BP_FREE) << j;
    EXPECT_EQ(Code(OI, j), BP_FREE) << j;
  }
  for (int32_t ch = 1; ch <= 16; ++ch) {
    EXPECT_EQ(Db_getval(octl_generic_si_bdpt_alloc, 5, ch), 0);
    EXPECT_EQ(Db_getval(octl_generic_oi_bdpt, 5, ch), 0);
  }
}

TEST_F(GenericNodeTest, ADescriptionThatDoesNotLoadResetsTheSlot) {
  struct row {
    const char* what;
    bool loader;
    int result;
  };
  // The loader's own code comes back from the put, 6 or 7, and without a loader the result is 5.
  // That row has to stay last, because the callback is not set again within the test.
  const row cases[] = {
      {"not a device file", true, 6},
      {"description not parsed", true, 7},
      {"no loader in this program", false, 5},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.what);
    Db_puts("none", octl_generic_userfile, 4);  // so that only the slot's reset restores
    // Cleared after the put of the user file, since that put can restore the slot as well.
    restores.clear();
    load_result = r.result;
    if (!r.loader) hook_link.load_device_description = nullptr;
    Db_puts("dev", octl_generic_device_id, 4);
    Db_puts("Device", octl_generic_device_name, 4);
    Db_puts("dev.txt", octl_generic_filename, 4);
    // A failed load leaves node 9 without a file, restores slot 3 once and sets the texts of entry
    // 4 back to their placeholders.
    EXPECT_EQ(Db_putval(4, octl_generic_file_idx, 9), r.result);
    EXPECT_EQ(Db_getval(octl_generic_file_idx, 9), 0);
    EXPECT_EQ(restores, std::vector<int>{3});
    EXPECT_EQ(Text(octl_generic_device_id, 4), "none");
    EXPECT_EQ(Text(octl_generic_device_name, 4), "none");
    EXPECT_EQ(Text(octl_generic_filename, 4), "nofile");
  }
}

TEST_F(GenericNodeTest, UserFilesThatDoNotLoadLeaveTheBaseCopy) {
  struct row {
    const char* name;
    size_t restores;
  };
  // The name None skips the file loader, as the list of calls at the end shows, but still restores
  // the base copy.
  const row cases[] = {{"good.udf", 0}, {"bad.udf", 1}, {"None", 1}};
  for (const row& r : cases) {
    SCOPED_TRACE(r.name);
    restores.clear();
    // The put succeeds even for a file that does not load; the failure shows only as a restore of
    // slot 1.
    ASSERT_EQ(Db_puts(r.name, octl_generic_userfile, 2), DB_AOK);
    EXPECT_EQ(restores.size(), r.restores);
    if (r.restores) {
      EXPECT_EQ(restores[0], 1);
    }
  }
  EXPECT_EQ(udfs, (std::vector<std::string>{"1:good.udf", "1:bad.udf"}));
}
