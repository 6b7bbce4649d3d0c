// Version migrations after a stream load (see db_migrate.h). The migrations
// of older versions and the rebuilds after a load come with the start-up's
// repair work; here the load notes which version it brought in.
#include "Database/db_migrate.h"

#include "Database/db_stream.h"
#include "slib/tasks.h"

int32_t loaded_db_version = DB_VERSION;

void Db_migrate_after_load(const db_stream* s) {
  if (!s || s->object) return;
  if (s->load_mode == LOAD_STAMPED || s->load_mode == LOAD_IMAGE) return;
  if (!Is_role_unit()) return;
  if (s->load_mode == LOAD_LOADABLE) return;
  loaded_db_version = s->version;
}
