// Database start-up. This build has no stored image yet: the first start-up
// clears the database to the dictionary's defaults; a later one keeps the
// values as they are (the image is in place).
#pragma once
#include <cstdint>

// Paths of the start-up.
enum : int {
  DB_START_NORMAL = 0,
  DB_START_UPGRADE = 1,
  DB_START_CLEAR = 2,
  DB_START_LOAD = 3,
  DB_START_RESTORE = 4
};

// Starts the database: installs the kernel's parameter access, fills the
// defaults on the first call, marks the database ready (ok_to_access_db) and
// moves the kernel's local statistics into their parameters. Returns the path
// taken. Safe to call again: the values are then kept.
int Db_startup();

// Every parameter of the dictionary back to its default (the clear of the
// start-up; tests use it to begin from a known database).
void Db_fill_all_defaults();

// Tests: the next Db_startup behaves as the first one again.
void Db_startup_reset();
