// Version migrations after a stream load (see db_migrate.h). The migrations
// of older versions come with the start-up's repair work; here the load notes
// which version it brought in and rebuilds what the image does not keep.
#include "Database/db_migrate.h"

#include "Database/db_after_startup.h"
#include "Database/db_runtime.h"
#include "Database/db_stream.h"
#include "slib/tasks.h"

int32_t loaded_db_version = DB_VERSION;
uint8_t db_migrated = 0;

void Db_migrate_after_load(const db_stream* s) {
  if (!s || s->object) return;
  if (s->load_mode == LOAD_STAMPED || s->load_mode == LOAD_IMAGE) return;
  if (!Is_role_unit()) return;
  if (s->load_mode == LOAD_LOADABLE) return;
  loaded_db_version = s->version;
  // Always: the owner maps, formulas and runtime tables follow the loaded
  // values.
  Db_restore_bp_maps(false);
  Cal_convert_formulas();
  Db_rebuild_io_tables();
  db_migrated = 1;
}
