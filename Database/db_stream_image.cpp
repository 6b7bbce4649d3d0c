// The stored image as the block stream sees it: which rows it holds, where
// each row's values are, and what a load must do to it before and after.
#include <cstring>

#include "Database/db.h"
#include "Database/db_files.h"
#include "Database/db_stream_int.h"
#include "Database/dict.h"
#include "Database/index_codes.h"
#include "Database/pnums.h"

bool Image_usable() { return true; }
bool Image_map_built() { return true; }
int32_t Image_rows() { return parm_count; }
int32_t Image_row_pnum(int32_t row) {
  return row >= 0 && row < parm_count ? parm_defs[row].pnum : 0;
}
bool Image_row_empty(int32_t) { return false; }
uint8_t Image_scheme() { return 0; }

int32_t Image_prl(int32_t pidx) { return Db_raw_get(quik_prl, pidx + 1) & 0xFFFF; }

bool Image_read_text(int32_t pnum, char* out, int size) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d || d->dtype != DT_STRING || size < 1) return false;
  const int n = d->esize < size ? d->esize : size;
  std::memcpy(out, db_image + d->storage, static_cast<size_t>(n));
  out[n - 1] = 0;
  return true;
}

uint8_t* Image_at(uint32_t location, uint32_t size) {
  if (location > db_image_size || size > db_image_size - location) return nullptr;
  return db_image + location;
}

bool Image_source(int32_t row, int32_t pidx, stream_src* out) {
  (void)row;
  if (pidx < 0 || pidx >= parm_count) return false;
  const parm_def& d = parm_defs[pidx];
  std::memset(out, 0, sizeof *out);
  out->value = db_image + d.storage;
  out->ndims = d.ndims;
  for (int i = 0; i < 3; ++i) out->bounds[i] = i < d.ndims ? dim_defs[d.dims[i]].bound : 1;
  // Counted as the stored bounds do: trailing bounds of 1 are no dimension.
  while (out->ndims > 0 && out->bounds[out->ndims - 1] < 2) --out->ndims;
  out->esize = d.esize;
  out->dtype = d.dtype;
  return true;
}

void Stream_header_reset(db_stream*) {}

int Stream_end_processing(db_stream*) { return DB_AOK; }

bool Image_resolve(db_stream*) { return false; }

bool Image_relocate(db_stream*) { return false; }

size_t Db_snapshot_size() { return db_image_size; }

void Db_snapshot_take(uint8_t* out) { std::memcpy(out, db_image, db_image_size); }

void Db_snapshot_restore(const uint8_t* in) { std::memcpy(db_image, in, db_image_size); }

// The image header arrives with the stored image; until then the loaded-file
// fields have nowhere to go.
void Db_set_load_info(const char*, const char*) {}
