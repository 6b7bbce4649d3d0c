// Version migrations after a stream load: the stored values are brought to the
// meaning they have in this program, version by version.
#pragma once
#include <cstdint>

struct db_stream;

// Version number of the last database stream loaded; DB_VERSION until a load
// sets it.
extern int32_t loaded_db_version;
// Set once a load has run its migrations (the post-start fix-ups look at it).
extern uint8_t db_migrated;

// Runs at the end of every load that is not an object load; does nothing for
// loads of change stamps (3), image restores (5) and, in the unit role,
// parameter lists (4).
void Db_migrate_after_load(const db_stream* s);
