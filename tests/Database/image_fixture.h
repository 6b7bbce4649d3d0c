// A freshly cleared database with its stored image and memory map, and helpers
// to change the stored attribute arrays of a copy of it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/tasks.h"

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unit_type = QX;
    iPcMon = 0;
    Hook_reset_all();
    ok_to_access_db = 0;
    Sram_set_size(DB_IMAGE_SIZE);
    Db_clear(true, nullptr);
    ok_to_access_db = 1;
    db_heap_stop_after = -1;
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    db_heap_stop_after = -1;
    Log_capture(false);
  }
  static int32_t Row(int32_t pnum) { return Db_pidx(pnum); }
  // The row of the first parameter numbered pnum or above.
  static int Row_from(int32_t pnum) {
    int r = 0;
    while (r < parm_count && parm_defs[r].pnum < pnum) ++r;
    return r;
  }
  static const parm_def& Def(int32_t pnum) { return parm_defs[Db_pidx(pnum)]; }
  // Battery memory as it stands (header and image).
  static std::vector<uint8_t> Battery() {
    return std::vector<uint8_t>(db_region, db_region + DB_IMAGE_SIZE);
  }
  static void Restore(const std::vector<uint8_t>& b) { std::memcpy(db_region, b.data(), b.size()); }
  // Stored attribute arrays by row.
  static int32_t Addr(int row) { return Db_raw_get(parm_addr, row + 1); }
  static void Set_addr(int row, int32_t v) { Db_raw_put(parm_addr, v, row + 1); }
  // Removes a row from the stored attribute arrays, as an older dictionary
  // without that parameter would have written them.
  static void Remove_row(int row) {
    const int32_t count = Db_raw_get(parm_count_pnum);
    for (int32_t pnum :
         {parm_addr, parm_number, parm_dim1, parm_dim2, parm_dim3, parm_is, parm_esize}) {
      const parm_def& d = Def(pnum);
      uint8_t* base = db_image + d.storage;
      std::memmove(base + row * d.esize, base + (row + 1) * d.esize, (count - row - 1) * d.esize);
    }
    Db_raw_put(parm_count_pnum, count - 1);
  }
  // Moves the stored static rows after `row` down by `gap` bytes, with their
  // values, as an older dictionary with a smaller row laid them out. The
  // attribute arrays are static rows too, so every attribute is read before
  // anything moves.
  static void Lower_static_rows_after(int row, int32_t gap) {
    const int32_t from_loc = Addr(row);
    std::vector<int> each;
    std::vector<std::pair<int, int32_t>> moved;  // row, bytes
    for (int r = 0; r < parm_count; ++r) {
      const int32_t is = Db_raw_get(parm_is, r + 1);
      // An each-row parameter's address table lies among the static rows.
      if ((is & IS_EACHROW) && Addr(r) > from_loc) each.push_back(r);
      if (r <= row || (is & (IS_HEAP | IS_FLASH | IS_NOSTORE | IS_EACHROW)) || Addr(r) == 0)
        continue;
      // The row's size as the stored arrays give it (a test may have made
      // an earlier row's attributes those of an older dictionary).
      int32_t bytes = Db_raw_get(parm_esize, r + 1);
      for (int32_t dim : {parm_dim1, parm_dim2, parm_dim3}) bytes *= Db_raw_get(dim, r + 1);
      moved.emplace_back(r, bytes);
    }
    for (int r : each) Set_addr(r, Addr(r) - gap);
    for (const auto& [r, bytes] : moved) {
      uint8_t* from = db_region + (Addr(r) - DB_SMEM_LOC + 256);
      std::memmove(from - gap, from, static_cast<size_t>(bytes));
      Set_addr(r, Addr(r) - gap);
    }
  }
  // The first row at or after `from` of a class (FB_HEAP or 0 for static).
  static int First_row(int from, bool heap) {
    for (int r = from; r < parm_count; ++r) {
      const parm_def& d = parm_defs[r];
      if (d.flags_a & FA_R) continue;
      if (heap ? (d.flags_b & FB_HEAP) && !(d.flags_b & FB_EACHROW)
               : !(d.flags_b & (FB_HEAP | FB_FLASH)))
        return r;
    }
    return -1;
  }
};
