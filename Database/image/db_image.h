// The stored database image: the check of an image against the program's
// dictionary, the building of the memory map (Database/engine/db_map.h), the
// header initialisation and the change stamps.
#pragma once
#include <cstdint>

#include "Database/engine/db_map.h"

// Checks the header and the stored attribute arrays against the dictionary.
// Returns dbparm.count: 0 unusable (dbparm.msg names the fault); otherwise the
// message is empty when the image matches the program, else it names the
// first difference. Runs a pending heap journal entry.
int Db_check_image();
// Builds the map for an image that matches the program; sets bNewDB.
void Db_build_memory_map();

// What a block-stream load hands to the header initialisation: its mode and,
// for mode 5 (one object), the versions of the stream.
struct db_header_src {
  int mode;
  int32_t version;
  int32_t ver_ext;
  uint8_t db_scheme;
};
// Fills the header for the current program (src null: no stream).
void Db_init_header(const db_header_src* src, bool full);
// Sets the flash cache bounds (full: the whole 6000-byte cache of this
// program; otherwise the stored size).
void Db_scan_fcache(bool full);
void Db_init_change_stamps();
// Reads the flash parameters into the flash working copy from the persistent
// copy and replays the change journal.
void Db_load_flash_area();
// Row of a parameter in the stored image (see the .cpp); negative when absent.
int32_t Db_image_find(int32_t pnum);
// Copies one element of a static row of the stored image into dest; returns
// the source bytes, or dest when nothing was copied.
const void* Db_image_read(void* dest, int32_t pnum, int32_t elem, int32_t esize);
void Db_mark_staged();
// The RAM-home address of the element that lies at stored location loc of
// image row `row` (a heap row of an older dictionary), for parameter pidx;
// null when the location is not one of the row's elements or the element has
// no place in the current bounds.
uint8_t* Db_image_elem_addr(int32_t pidx, int32_t row, uint32_t loc);
// Installs what the flash layer and the version decoder take from the image.
void Db_install_image_hooks();
