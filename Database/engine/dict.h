// The generated parameter dictionary and its lookups.
#pragma once
#include <cstdint>
#include "Database/engine/parm_def.h"

// parm_count is the row count; parameter 1001 (also named parm_count) is
// parm_count_pnum in pnums.h.
extern const parm_def parm_defs[];     // ascending pnum; position = pidx
extern const int parm_count;           // number of rows
extern const char parm_name_pool[];    // NUL-terminated names, parm_def::name offsets into it
extern const int16_t parm_pnum_map[];  // [pnum - 1000] for 1000..9899: pidx, or -parm_count
extern const dim_def dim_defs[NUM_DIM_KINDS];
extern const bptype_def bptype_defs[NUM_BPTYPES];
// The text-list records ({u32 n, u16 phrase[n]}) that rows name in their
// extra field, in pnum order, then a null entry.
extern const void* const dict_text_lists[];
extern const int dict_text_list_count;
// Where the values live. db_region is the 256-byte header of the stored image
// and battery memory (the first megabyte), then the flash working copy and the
// RAM homes of heap and runtime rows. db_image is the image's base (the
// static area, smem_db); parm_def::storage counts from it.
extern uint8_t db_region[];
extern uint8_t* const db_image;
extern const uint32_t db_image_size;  // bytes from db_image to the end of db_region
extern const uint32_t db_static_end;  // end of the last static row (end_of_db)
extern const uint32_t db_heap_start;  // the heap: from here to the end of battery memory
extern const uint32_t db_flash_size;  // bytes of the flash working copy the flash rows take

constexpr int32_t PNUM_FIRST = 1000;
constexpr int32_t PNUM_LAST = 9899;

// pidx of a number: -1 below 1000, -(parm_count + 1) above 9899,
// -parm_count for an undefined number inside the range.
int32_t Db_pidx(int32_t pnum);
inline const char* Db_parm_name(int32_t pidx) { return parm_name_pool + parm_defs[pidx].name; }
// Dictionary record of a number, null when undefined.
const parm_def* Db_parm_def(int32_t pnum);
// Number of elements of a parameter (product of its dimension bounds).
uint32_t Db_parm_elems(const parm_def& d);

// The database semaphore "DB" is db_semaphore (slib/smon.h).
// Re-entrant: only the outermost lock reserves the semaphore and the
// outermost unlock releases it. Db_lock_all also enters the kernel's nested
// critical section. Both always succeed on this single-threaded build.
bool Db_lock();
void Db_unlock();
bool Db_lock_all();
void Db_unlock_all();
int Db_lock_depth();

// One change of a parameter: in the unit role, when the parameter keeps a
// change stamp (quik_prl entry nonzero), its quik_prc entry counts up to 0xFFFF.
void Db_count_change(int32_t pnum);

// The struct descriptor of a record parameter, null for an undefined number
// or another data type.
const void* Db_struct_desc(int32_t pnum);

// A database version split into its parts.
struct db_version {
  int32_t number;  // 0..99999
  int32_t full;    // number with its kind offset
  char kind;       // 'C' 'E' 'M' 'L' 'S' 'R'
  uint8_t family;  // 1 for this program's own family
  char text[12];   // "%c%02d.%03d"
};
// a: a stored version (-1 none), b: a version code (-1 none).
void Db_version_decode(db_version* out, int32_t a, int32_t b);
// How a stored image reports the first dimension bound it recorded for a
// pnum (-1 unknown). Installed by the stored-image code; null: unknown.
extern int32_t (*db_stored_dim1_of)(int32_t pnum);
