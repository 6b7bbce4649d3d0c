// Common set-up of the engine tests: a clean image, no registered hooks, the
// monitor off, an empty global-put buffer with its queue installed, the unit
// role with two units connected (so global puts are queued).
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "links/glput.h"
#include "slib/monitor.h"
#include "slib/tasks.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(db_image, 0, db_image_size);
    dbparm.bNewDB = 0;  // no memory map over a bare image: no runtime-table rebuilds
    Hook_reset_all();
    iPcMon = 0;
    MonReads = MonWrites = 1;
    glput_state.gp_len = 0;
    Glput_install_links();
    unit_type = QX;
    Db_raw_put(syst_num_of_connected_units, 2);
    last_get_err = 0;
  }
  void TearDown() override {
    Hook_reset_all();
    iPcMon = 0;
    glput_state.gp_len = 0;
  }
  static int32_t Pidx(int32_t pnum) { return Db_pidx(pnum); }
  static const parm_def& Def(int32_t pnum) { return parm_defs[Db_pidx(pnum)]; }
  // Entries in gp_buf (walks the entry format).
  static int Glput_entries() {
    int n = 0;
    for (int p = 0; p + 3 <= glput_state.gp_len; ++n) {
      const int type = glput_state.gp_buf[p + 2] >> 4, count = glput_state.gp_buf[p + 2] & 15;
      p += 3 + 2 * count;
      static const int width[16] = {1, 2, 2, 2, 4, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 4};
      p += width[type] >= 0 ? width[type] : 1 + glput_state.gp_buf[p];
    }
    return n;
  }
};
