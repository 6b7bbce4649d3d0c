// A cleared database with the history's upward calls installed, and helpers
// to read logged-point descriptors.
#pragma once
#include <vector>

#include "../Database/image_fixture.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hist_link.h"
#include "Database/engine/vkinds.h"
#include "Database/hooks/hooks.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_config.h"
#include "history/hist_install.h"
#include "history/hist_ldp.h"
#include "history/hist_odp.h"

// Adds the history to ImageTest's database and gives derived tests short readers for its state,
// point count, descriptors and loggable list. Derived fixtures call SetUp first and TearDown last,
// since both chain to ImageTest.
class HistTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    unit_type = JX;  // no history files in unit tests
    Hist_install_task();
    Hist_archive_count_for_tests();
    hist_new_page_count = 0;
    // Hist_clear_point counts points from 0, while descriptors are numbered from 1: index 0 here
    // is the point that Ldp(1) reads.
    for (int i = 0; i < DIM_LDP; ++i) Hist_clear_point(i);
  }
  void TearDown() override {
    // The links are emptied before the base teardown, so the calls installed in SetUp do not carry
    // over into the next test.
    hist_link = {};
    hook_link = {};
    hist_files_state.hist_archive_pages = 0;
    ImageTest::TearDown();
  }
  static void Hist_archive_count_for_tests() {
    hist_files_state.hist_archive_pages = ARC_HEADS_MAX;
  }
  static int32_t State() { return Db_getval(hist_state); }
  static int32_t Count() { return Db_getval(hist_num_of_ldps); }
  struct ldp {
    int32_t create, rate, nt, dtype, kind, pnum;
    uint8_t args[3];
  };
  static ldp Ldp(int n) {
    // n is the point number from 1; a create time of 0 marks a free slot.
    ldp d{Db_getval(hist_ldp_create_time, n),
          Db_getval(hist_ldp_samp_rate, n),
          Db_getval(hist_ldp_node_type, n),
          Db_getval(hist_ldp_data_type, n),
          Db_getval(hist_ldp_param_type, n),
          Db_getval(hist_ldp_param_num, n),
          {}};
    Db_geta(d.args, hist_ldp_param_args, n);
    return d;
  }
  // The loggable list as {pnum, i1, i2, i3} rows.
  static std::vector<std::vector<int>> Odps() {
    std::vector<std::vector<int>> out;
    // List entries count from 1 up to the allocated number, so an empty list yields no rows.
    for (int k = 1; k <= Db_getval(odp_num_of_allocated_odps); ++k) {
      uint8_t a[3] = {};
      Db_geta(a, odp_param_args, k);
      out.push_back({Db_getval(odp_param_num, k), a[0], a[1], a[2]});
    }
    return out;
  }
};
