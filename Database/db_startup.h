// Database start-up. The first start-up places battery memory and clears the
// database (every initialiser runs, the memory map is built); a later one
// keeps the values as they are (the image is in place).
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

// Every parameter of the dictionary back to its dictionary default, no
// initialiser run, the image's attribute arrays and the memory map rebuilt
// (tests use it to begin from a known database).
void Db_fill_all_defaults();

// Clears the database: every parameter re-initialised (while the database is
// ready the held ones (usage H) are kept; a partial clear keeps the runtime
// ones too), the header set for this program, the memory map built. reason
// (null: none) becomes the start-up outcome.
void Db_clear(bool full, const char* reason);
// After rows moved between the stored image and this program's dictionary:
// moves the elements of the per-row arrays (one dimension of kind PARAM) to
// the rows of their parameters, skipping arrays whose usage letter is in
// letters ("R" ...) and, when asked, those named parm_*; then the attribute
// rows describe this program's layout.
void Db_remap_param_arrays(const char* letters, bool skip_parm_names);
// The RAM home of a heap parameter (pidx) filled from image row `row`:
// defaults where the image has no element.
void Db_heap_to_home(int32_t pidx, int32_t row);

// Tests: the next Db_startup behaves as the first one again.
void Db_startup_reset();
