// A cleared database image, open for access: the start of the benchmarks
// that set up their own configuration.
#pragma once
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"

inline void Bench_cleared_db() {
  iPcMon = 0;
  ok_to_access_db = 0;
  Sram_set_size(DB_IMAGE_SIZE);
  Db_clear(true, nullptr);
  ok_to_access_db = 1;
}
