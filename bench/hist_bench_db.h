// The start of the history benchmarks: a cleared database with `points`
// logged 32-bit points of plain parameters, one slot a sample, created at
// `created`, the history files in `dir` (ordered, not flushed one by one)
// and the history running.
#pragma once
#include <cstdio>

#include "Database/engine/db.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "bench/cleared_db.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_archive.h"
#include "history/hist_install.h"
#include "history/hist_journal.h"
#include "history/hist_ldp.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/tasks.h"

inline void Hist_bench_db(const char* dir, int points, int32_t created) {
  unit_type = QX;
  Hook_reset_all();
  Bench_cleared_db();
  Hist_install_task();
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
  Init_flash_files();
  Flash_storage_started();
  Hist_archive_count();
  Hist_reinit(true);
  hist_files_durable = false;
  for (int p = 1; p <= points; ++p) {
    int32_t t = created;
    Db_puti(&t, hist_ldp_create_time, p);
    Db_putval(1, hist_ldp_samp_rate, p);
    Db_putval(HDT_S32, hist_ldp_data_type, p);
    Db_putval(HIST_NODE_PLAIN, hist_ldp_node_type, p);
    Hist_journal_clear_point(p);
  }
  Db_putval(points, hist_num_of_ldps);
  Db_putval(HIST_STATE_RUNNING, hist_state);
}
