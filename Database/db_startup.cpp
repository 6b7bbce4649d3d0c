// The database start-up, least form (see db_startup.h).
#include "Database/db_startup.h"

#include <cstring>

#include "Database/db.h"
#include "Database/db_after_startup.h"
#include "Database/db_image.h"
#include "Database/db_links.h"
#include "Database/db_runtime.h"
#include "Database/dict.h"
#include "Database/initialisers.h"
#include "Database/sram.h"
#include "flash/battery.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/rtim.h"

namespace {
bool started = false;
bool battery_placed = false;
}  // namespace

void Db_fill_all_defaults() {
  Db_lock();
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    Db_fill_default(db_image + d.storage, 0, p, static_cast<int32_t>(Db_parm_elems(d)), FORM_RAW);
  }
  // The image's own attribute arrays describe the layout again.
  Sram_set_size(DB_IMAGE_SIZE);
  Db_init_header(nullptr, true);
  for (int p = 0; p < parm_count; ++p)
    if (std::strncmp(Db_parm_name(p), "parm_", 5) == 0) Db_init_parm(p, 2);
  Db_build_memory_map();
  Db_unlock();
}

int Db_startup() {
  Db_lock();
  Db_install_links();
  int path = DB_START_NORMAL;
  if (!started) {
    if (!battery_placed) {
      if (!Battery_map_at(db_region))
        Log_printf("Battery memory could not be placed; values are not kept\n");
      battery_placed = true;
    }
    Sram_set_size(DB_IMAGE_SIZE);
    // Until the stored image is checked and kept across restarts, every first
    // start clears it: every initialiser runs and the memory map is built.
    Db_clear(true, nullptr);
    started = true;
    path = DB_START_CLEAR;
  }
  ok_to_access_db = 1;
  Save_buffer_stats();
  // The tail of every path: what the image does not keep is rebuilt.
  Db_restore_bp_maps(true);
  Db_after_startup();
  Db_unlock();
  return path;
}

void Db_startup_reset() { started = false; }
