// Rate table, byte layouts of heads and encoder states, and the per-point
// records in the database (see hist.h).
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "history/hist.h"
#include "history/hist_bytes.h"

// Translates rate indices to seconds, converts page heads and encoder states between structs and
// fixed little-endian bytes, and gives access to each point's working records. The open pages sit
// in a memory array, while encoder states and dirty indices are database elements. Slots count
// from 0, and a slot out of range yields a null pointer or 0, which the callers here test. Each
// load and store pair must keep the same offsets.
const int32_t HIST_RATE_TABLE[HIST_RATES + 1] = {-1,   5,    30,    60,    120,   600,
                                                 1800, 3600, 10800, 21600, 43200, 86400};

// Returns 0, not the table's -1, for index 0 or one out of range, so callers can test for 0 before
// dividing by it.
int32_t Hist_rate_secs(int rate) {
  return rate >= 1 && rate <= HIST_RATES ? HIST_RATE_TABLE[rate] : 0;
}

// Relies on the 16-bit types being numbered consecutively; whatever falls outside takes 4 bytes.
int Hist_value_size(int dtype) {
  if (dtype == HDT_U8) return 1;
  if (dtype >= HDT_U16 && dtype <= HDT_S16) return 2;
  return 4;
}

// Expects the start of a full page, since the head lies behind the data area.
void Hist_head_load(hist_page_head* h, const uint8_t* page) {
  const uint8_t* p = page + HIST_PAGE_DATA;
  h->serial = Le_get32(p);
  h->first_time = Le_get32(p + 4);
  h->last_time = Le_get32(p + 8);
  h->point = Le_get16(p + 12);
  h->older = Le_get16(p + 14);
}

void Hist_head_store(uint8_t* page, const hist_page_head& h) {
  uint8_t* p = page + HIST_PAGE_DATA;
  Le_put32(p, h.serial);
  Le_put32(p + 4, h.first_time);
  Le_put32(p + 8, h.last_time);
  Le_put16(p + 12, h.point);
  Le_put16(p + 14, h.older);
}

void Hist_info_load(hist_info* s, const uint8_t* rec) {
  s->last_value = Le_get32(rec);
  s->repeat = Le_get16(rec + 4);
  s->used = Le_get16(rec + 6);
  s->first_time = Le_get32(rec + 8);
  s->last_time = Le_get32(rec + 12);
}

// Fills 16 bytes at offsets 0, 4, 6, 8 and 12, as Hist_info_load expects.
void Hist_info_store(uint8_t* rec, const hist_info& s) {
  Le_put32(rec, s.last_value);
  Le_put16(rec + 4, s.repeat);
  Le_put16(rec + 6, s.used);
  Le_put32(rec + 8, s.first_time);
  Le_put32(rec + 12, s.last_time);
}

namespace {

uint8_t* Elem(int32_t pnum, int i) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0 || i < 0 || i >= DIM_LDP) return nullptr;
  return Db_elem_ptr(&parm_defs[pidx], i);
}

}  // namespace

uint8_t hist_dram_page[DIM_LDP][HIST_PAGE_SIZE];

uint8_t* Hist_page_of(int i) { return i >= 0 && i < DIM_LDP ? hist_dram_page[i] : nullptr; }
uint8_t* Hist_info_of(int i) { return Elem(hist_dram_info, i); }

uint16_t Hist_dirty_idx(int i) {
  const uint8_t* p = Elem(hist_dram_dirty_idx, i);
  return p ? Le_get16(p) : 0;
}

void Hist_set_dirty_idx(int i, uint16_t v) {
  if (uint8_t* p = Elem(hist_dram_dirty_idx, i)) Le_put16(p, v);
}

void Hist_clear_point(int i) {
  uint8_t* page = Hist_page_of(i);
  uint8_t* info = Hist_info_of(i);
  // Both pointers are checked before anything is cleared, so a bad slot changes nothing.
  if (!page || !info) return;
  std::memset(page, 0, HIST_PAGE_SIZE);
  std::memset(info, 0, HIST_INFO_SIZE);
  Hist_set_dirty_idx(i, 0);
}
