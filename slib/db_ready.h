// Whether the database is ready for access. The database start-up sets it once
// the stored image is checked and in place; until then services that keep
// counters in parameters keep them locally.
#pragma once
#include <cstdint>

extern uint8_t ok_to_access_db;
