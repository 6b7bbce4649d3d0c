// Rows that tell their subjects apart, as the engine draws them: the
// compressors of a group's list and configuration pages and a condenser's
// fans by their numbers, the points of an invalid I/O setup with the type of
// their node, and a zone's timed override that counts down once.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "control/lite/lighting.h"
#include "slib/phrase.h"
#include "tests/Mmi/mmi_env.h"

namespace {

constexpr int SG = 1, RK = 1;

class RowLabels : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Db_raw_put(refr_rack_exists, 1, RK);
    Db_raw_put(refr_num_of_racks, 1);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, RK);
    Db_raw_put(refr_sctn_grp_index, SG, RK, 1);
    Db_raw_put(rfcp_num_of_comp, 3, SG);
    edit_state.cur_dim[DK_RK] = RK;
    edit_state.cur_dim[DK_SG] = SG;
  }
  static std::string Screen_text() {
    std::string s;
    for (int r = 0; r < 24; r++) s += Row(r) + "\n";
    return s;
  }
  static void Redraw() {
    Raise_refresh(5);
    Refresh_screen();
  }
};

// The compressor list names each row's compressor by its number, and each
// page of the compressors' configuration names its compressor, however many
// pages came before it (reached by PgDn from the group's settings pages).
TEST_F(RowLabels, CompressorsAreNamedByTheirNumbers) {
  Go(10103);
  for (int r = 0; r < 3; r++)
    EXPECT_EQ(Row(3 + r).substr(1, 12), "Compressor " + std::to_string(r + 1)) << Screen_text();
  EXPECT_EQ(Row(6).find("Compressor"), std::string::npos) << Screen_text();
  Go(11005);
  for (int page : {1, 3}) {
    screen_state.page_num = page;
    Redraw();
    EXPECT_EQ(Row(10).substr(1, 13), "Compressor 1 ") << page << "\n" << Screen_text();
  }
}

// A condenser's fans: each row with its number (a pair's on a condenser of
// paired fans), the right column going on from the left one.
TEST_F(RowLabels, CondenserFansAreNumbered) {
  Db_raw_put(rfcd_cond_style, 1, RK);
  Db_raw_put(rfcd_num_of_fans, 8, RK);
  Go(10301);
  const std::vector<std::string> left = {"  1 Off", "  2 Off", "  3 Off",
                                         "  4 Off", "  5 Off", "  6 Off"};
  for (size_t r = 0; r < left.size(); r++)
    EXPECT_EQ(Row(6 + static_cast<int>(r)).substr(0, 7), left[r]) << Screen_text();
  EXPECT_EQ(Row(6).substr(20, 7), "  7 Off") << Screen_text();
  EXPECT_EQ(Row(7).substr(20, 7), "  8 Off") << Screen_text();
  EXPECT_EQ(Row(8).substr(20, 7), "       ") << Screen_text();
}

// The invalid I/O setup page: the sensor inputs found, then the on/off
// inputs, each with its name, its address and the abbreviation of its
// node's type (an I/O module's channel: of its point's type).
TEST_F(RowLabels, InvalidIoPointsShowTheirNodeType) {
  constexpr int node = 7, board = 1;
  Db_raw_put(ndb_rco_module_index, 2, node, board);
  uint8_t rec[16] = {'x', '0', '0'};
  Db_puta(rec, ndb_rco_mdidx_type_string, 3);
  for (int k = 1; k <= 255; k++) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, 65500, k);
    Db_raw_put(dbsy_digi_oi_bdpt_num, 65500, k);
  }
  const int si = 1000 * (min_devpt[2] + 7) + 100 * board + node;
  const int oi = 1000 * (min_devpt[0] + 7) + 100 * board + node;
  Db_raw_put(dbsy_anlg_si_bdpt_num, si, 3);
  Db_raw_put(dbsy_digi_oi_bdpt_num, oi, 5);
  Db_puts("Probe X", anlg_name, IDX_BPINDEX, 3);
  Db_puts("Door X", digi_name, IDX_BPINDEX, 5);
  Go(80258);
  EXPECT_EQ(Row(4).substr(1, 7), "Probe X") << Screen_text();
  EXPECT_EQ(Row(4).substr(27, 3), "SI ") << Screen_text();
  EXPECT_EQ(Row(5).substr(1, 6), "Door X") << Screen_text();
  EXPECT_EQ(Row(5).substr(27, 3), "OI ") << Screen_text();
  EXPECT_EQ(Screen_text().find("Input"), std::string::npos) << Screen_text();
}

// A timed-on zone shows its time left once; the line below says how to end
// it.
TEST_F(RowLabels, ATimedOverrideCountsDownOnce) {
  Db_raw_put(lite_num_of_zones, 1);
  edit_state.cur_dim[DK_LZ] = 1;
  Db_raw_put(lite_zone_status, LZS_TIMED_ON, 1);
  Db_raw_put(lite_timed_on_stop, Db_getval(syst_current_tot_sec) + 3600, 1);
  Go(30105);
  EXPECT_NE(Row(8).find("01:00:00"), std::string::npos) << Screen_text();
  EXPECT_EQ(Row(9).substr(1, 21), "Choose Auto to end it") << Screen_text();
  EXPECT_EQ(Row(9).find(':'), std::string::npos) << Screen_text();
}

}  // namespace
