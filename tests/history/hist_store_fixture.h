// A unit with its history files in a directory of the test's own, points
// sampled straight into the encoder with values known at every slot, a
// restart that keeps only what battery memory and the files hold, and a walk
// of each point's pages (current page, then the archive) that checks every
// decoded sample.
#pragma once
#include <cstring>
#include <string>

#include "../test_dir.h"
#include "Database/engine/db_runtime.h"
#include "Database/image/initialisers.h"
#include "flash/flash_files.h"
#include "hist_fixture.h"
#include "history/hist_archive.h"
#include "history/hist_backup.h"
#include "history/hist_journal.h"
#include "history/hist_sram.h"
#include "slib/files.h"
#include "win/startup.h"

class HistStoreTest : public HistTest {
 protected:
  static constexpr int32_t T0 = 1700000000;
  std::string dir;

  void SetUp() override {
    HistTest::SetUp();
    dir = Make_test_dir("hist_store_");
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    unit_type = QX;
    Init_flash_files();
    Flash_storage_started();
    Hist_archive_count();
    Hist_reinit(true);
    Hist_backup_reset();
    hist_files_durable = false;  // one process: the order of the writes is what counts
  }
  void TearDown() override {
    File_fault_writes(0, 0);
    hist_files_durable = true;
    Hist_files_close();
    flash_files_state.storage_ready = 0;
    unit_type = JX;
    Remove_test_dir(dir);
    HistTest::TearDown();
  }
  // Logged points 1..n at 5 s, 4-byte values.
  static void Points(int n) {
    for (int p = 1; p <= n; ++p) {
      int32_t t = T0 - 100;
      Db_puti(&t, hist_ldp_create_time, p);
      Db_putval(1, hist_ldp_samp_rate, p);
      Db_putval(HDT_S32, hist_ldp_data_type, p);
      Hist_journal_clear_point(p);
    }
    Db_putval(n, hist_num_of_ldps);
    Db_putval(HIST_STATE_RUNNING, hist_state);
  }
  // The value of point p at slot t: constant, slowly changing or noisy.
  static int32_t Value(int p, int32_t t) {
    const uint32_t k = static_cast<uint32_t>(t - T0) / 5;
    switch (p % 3) {
      case 0: return 700 + p;
      case 1: return static_cast<int32_t>(k / 40 % 50);
      default:
        return static_cast<int32_t>((k * 2654435761u ^ static_cast<uint32_t>(p) * 40503u) %
                                    100000u);
    }
  }
  static void Sample(int points, int32_t t) {
    for (int i = 0; i < points; ++i) Hist_encode_sample(i, t, Value(i + 1, t), 1, HDT_S32, 0);
    // Pages closed in the slot start after it.
    for (int k = 0; k < hist_new_page_count; ++k) {
      const hist_new_page_entry& q = hist_new_page_queue[k];
      Hist_new_page(q.point_index, q.value, q.dtype, q.time, q.older);
    }
    hist_new_page_count = 0;
  }
  // What survives a stop: battery memory and the files.
  static void Restart() {
    File_fault_writes(0, 0);
    Hist_files_close();
    std::memset(hist_dram_page, 0, sizeof hist_dram_page);
    std::memset(hist_files_state.hist_archead, 0, sizeof hist_files_state.hist_archead);
    Arc_cache_clear();
    Db_init_prefix("hist_dram_");
    hist_new_page_count = 0;
    Hist_startup();
  }
  // Checks every decoded sample of point p's page chain; counts the valid
  // ones and the pages. False at the first wrong sample.
  static bool Walk(int p, int* valid, int* pages, std::string* why) {
    uint8_t page[HIST_PAGE_SIZE];
    std::memcpy(page, hist_dram_page[p - 1], HIST_PAGE_SIZE);
    const int32_t serial = Db_getval(hist_ldp_create_time, p);
    for (int n = 0; n < 20000; ++n) {
      hist_page_head h;
      Hist_head_load(&h, page);
      if (h.point != p || h.serial != serial) return true;
      ++*pages;
      hist_decoder d{};
      Hist_decode_start(&d, page, 1, HDT_S32);
      for (int32_t t = h.first_time; t <= h.last_time; t += 5) {
        const int32_t v = Hist_decode_until(static_cast<uint32_t>(t), &d);
        if (Hist_is_invalid(v)) continue;
        if (v != Value(p, t)) {
          *why = "point " + std::to_string(p) + " at " + std::to_string(t - T0) + ": " +
                 std::to_string(v) + " not " + std::to_string(Value(p, t));
          return false;
        }
        ++*valid;
      }
      if (h.older == 0 || Arcpage_get(page, h.older) != HIST_PAGE_SIZE) return true;
    }
    return true;
  }
};
