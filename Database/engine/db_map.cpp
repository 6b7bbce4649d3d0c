// The memory map's row attributes (see db_map.h).
#include <bit>
#include <cstring>

#include "Database/engine/db_map.h"

// The attribute arrays are the engines' own parameters, read in host order.
static_assert(std::endian::native == std::endian::little, "the image is a little-endian layout");

db_memory_map dbparm;

namespace {

int32_t load_s32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t load_u16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint8_t* dim_array(int d) { return d == 0 ? dbparm.dim1 : d == 1 ? dbparm.dim2 : dbparm.dim3; }

}  // namespace

void Dbm_set_addr(int row, int32_t loc) { std::memcpy(dbparm.addr + 4 * row, &loc, 4); }
int32_t Dbm_number(int row) { return load_u16(dbparm.number + 2 * row); }
void Dbm_set_dim(int row, int d, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(dim_array(d) + 2 * row, &w, 2);
}
void Dbm_set_is(int row, uint8_t v) { dbparm.is[row] = v; }

// The table of an each-row row lies in parm_eachaddr; a slot outside it reads
// 0 and takes no write.
namespace {
uint8_t* row_slot(int row, int r) {
  const uint32_t loc = static_cast<uint32_t>(Dbm_addr(row)) + 4u * static_cast<uint32_t>(r);
  if (r < 0 || loc < dbparm.eachaddr_loc ||
      loc + 4 > dbparm.eachaddr_loc + 4u * static_cast<uint32_t>(dbparm.eachaddr_slots))
    return nullptr;
  return Db_loc_ptr(loc, 4);
}
}  // namespace

uint32_t Dbm_row_ptr(int row, int r) {
  const uint8_t* p = row_slot(row, r);
  return p ? static_cast<uint32_t>(load_s32(p)) : 0;
}
void Dbm_set_row_ptr(int row, int r, uint32_t loc) {
  if (uint8_t* p = row_slot(row, r)) std::memcpy(p, &loc, 4);
}

char Dbm_letter(uint8_t is) { return (is & IS_FLASH) ? 'F' : (is & IS_HEAP) ? 'M' : 'S'; }
