// Version migrations after a stream load: the stored values are brought to the
// meaning they have in this program, version by version.
#pragma once
#include <cstdint>

#include "Database/engine/parm_def.h"

struct db_stream;

// The migrations' record; Db_migrate_state_reset puts it back as at start
// (the start-up's reset does).
struct db_migrate_state_rec {
  // Version number of the last database stream loaded; DB_VERSION until a
  // load sets it.
  int32_t loaded_db_version = DB_VERSION;
  // Set once a load has run its migrations (the post-start fix-ups look at
  // it).
  uint8_t db_migrated = 0;
};
extern db_migrate_state_rec db_migrate_state;
void Db_migrate_state_reset();

// Runs at the end of every load that is not an object load; does nothing for
// loads of change stamps (3), image restores (5) and, in the unit role,
// parameter lists (4).
void Db_migrate_after_load(const db_stream* s);
