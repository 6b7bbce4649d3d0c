// The database a fuzz target starts every run from: cleared as at a unit's
// first start, with the program's task and link tables installed (so a load
// rebuilds the runtime tables, formulas included, as the unit does), and a
// snapshot of it to put it back after each run.
#pragma once
#include <cstdint>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/sram.h"
#include "Database/image/db_files.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/tasks.h"
#include "win/task_install.h"

inline std::vector<uint8_t>& Fuzz_db_snapshot() {
  static std::vector<uint8_t> snapshot;
  return snapshot;
}

inline void Fuzz_db_start() {
  unit_type = QX;
  iPcMon = 0;
  Hook_reset_all();
  Install_task_procedures();
  // No start message ever reaches the screen task here: without it the
  // start-up boxes would wait for its first stage for ever.
  Set_task_procedure(ROW_MMIT, nullptr);
  ok_to_access_db = 0;
  Sram_set_size(DB_IMAGE_SIZE);
  Db_clear(true, nullptr);
  ok_to_access_db = 1;
  Fuzz_db_snapshot().resize(Db_snapshot_size());
  Db_snapshot_take(Fuzz_db_snapshot().data());
}

inline void Fuzz_db_restore() { Db_snapshot_restore(Fuzz_db_snapshot().data()); }
