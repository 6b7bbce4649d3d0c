// Screen-object names and record lookups (see moi.h).
#include "Mmi/objects/moi.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Mmi/objects/moi_tables.h"

// Translates between object ids, symbolic names and records. Row 0 of moi_range spans all ids, so
// the bounds of kind k are in row k + 1. The name lookups call Build_moi_names first, which fills
// mo_id once. The record getters check that the id is of their kind and then reach moi_table
// through Moi_slot_index.
const uint16_t moi_range[13][2] = {{1, 7878},    {1, 3717},    {3718, 4019}, {4020, 5197},
                                   {5198, 5763}, {5764, 6208}, {6209, 6310}, {6311, 7028},
                                   {7029, 7347}, {7348, 7493}, {7494, 7809}, {7810, 7855},
                                   {7856, 7878}};
const char* const moi_kind_prefix[12] = {"FPH", "MPH", "VIF", "GEF", "PUF", "ICO",
                                         "SCN", "LIS", "ARF", "ENF", "KEF", "EXF"};

// The entries point into the packed name lists or screen_names and are null until Build_moi_names
// has run.
const char* mo_id[MOI_MAX + 1];

namespace {

constexpr int KIND_SCN = 6;
char screen_names[NUM_SCREENS][8];
bool names_built = false;

}  // namespace

int Moi_kind(int id) {
  if (id < 0 || id > MOI_MAX) return -1;
  if (id < 3718) return 0;  // phrase 0 is a field phrase
  // Testing the upper bound is enough, because the ranges ascend without gaps.
  for (int k = 1; k < 12; ++k)
    if (id <= moi_range[k + 1][1]) return k;
  return -1;
}

// The added 1 and 2 skip the table's two null slots: id 6208 is slot 2188 and id 6209 is slot
// 2190. Phrase ids have no slot and give -1.
int Moi_slot_index(int id) {
  if (id >= FIRST_VIF && id < FIRST_ICO) return id - FIRST_VIF;
  if (id >= FIRST_ICO && id < FIRST_ARF) return id - FIRST_VIF + 1;
  if (id >= FIRST_ARF && id <= MOI_MAX) return id - FIRST_VIF + 2;
  return -1;
}

void Build_moi_names() {
  if (names_built) return;
  names_built = true;
  for (int k = 0; k < 12; ++k) {
    // Phrase 0 has a name at the head of its list; starting at 1 would shift every field phrase
    // name by one.
    const int first = k == 0 ? 0 : moi_range[k + 1][0];
    const int last = moi_range[k + 1][1];
    if (k == KIND_SCN) {
      for (int id = first; id <= last; ++id) {
        const screen_rec* s = Get_screen_rec(id);
        char* n = screen_names[id - first];
        // The remainders keep the name to seven characters, which with the NUL fill the 8 bytes.
        snprintf(n, sizeof screen_names[0], "%02u_%04u", s->nn % 100u, s->nnnn % 10000u);
        mo_id[id] = n;
      }
      continue;
    }
    const char* p = moi_name_lists[k];
    for (int id = first; id <= last; ++id) {
      mo_id[id] = p;
      // Steps over the NUL to the next name, so a list needs one name per id, in id order.
      p += strlen(p) + 1;
    }
  }
}

char* Get_moi_name(char* dst, int id) {
  dst[0] = '\0';
  if (id == 0) return dst;
  const int k = Moi_kind(id);
  if (k < 0) {
    strcpy(dst, "?");
    return dst;
  }
  Build_moi_names();
  snprintf(dst, 48, "%s_%s", moi_kind_prefix[k], mo_id[id]);
  return dst;
}

int Find_moi_by_name(const char* name) {
  // The length test comes first so that name[3] can be read.
  if (name == nullptr || strlen(name) < 4 || name[3] != '_') return 0;
  int k = 0;
  while (k < 12 && strncmp(name, moi_kind_prefix[k], 3) != 0) ++k;
  if (k == 12) return 0;
  Build_moi_names();
  const char* rest = name + 4;
  for (int id = moi_range[k + 1][0]; id <= moi_range[k + 1][1]; ++id)
    if (strcmp(mo_id[id], rest) == 0) return id;
  return 0;
}

const list_rec* Get_list_rec(int id) {
  if (id < FIRST_LIS || id >= FIRST_ARF) return nullptr;
  return static_cast<const list_rec*>(moi_table[Moi_slot_index(id)].rec);
}

// For a list {3, 5, a, b, c}, value 6 reads l[3], which is b; values outside 5..7 give 0.
int Get_list_phrase_id(int list, int value) {
  const list_rec* l = Get_list_rec(list);
  if (l == nullptr || value < l[1] || value >= l[1] + l[0]) return 0;
  return l[2 + value - l[1]];
}

// Answers -1 for no match, since 0 can be a list value.
int Find_list_value(int list, int phrase) {
  const list_rec* l = Get_list_rec(list);
  if (l == nullptr || phrase <= 0 || phrase >= FIRST_VIF) return -1;
  for (int i = 0; i < l[0]; ++i)
    if (l[2 + i] == phrase) return l[1] + i;
  return -1;
}

const icon_rec* Get_icon_rec(int id) {
  if (id < FIRST_ICO || id >= FIRST_SCN) return nullptr;
  return static_cast<const icon_rec*>(moi_table[Moi_slot_index(id)].rec);
}

const screen_rec* Get_screen_rec(int id) {
  if (id < FIRST_SCN || id >= FIRST_LIS) return nullptr;
  return static_cast<const screen_rec*>(moi_table[Moi_slot_index(id)].rec);
}

// Relies on screen records being in ascending key order. The complement is negative, so a miss
// can't be taken for an id, and applying ~ again gives the insertion point.
int Find_screen_moi(int32_t key) {
  int id = FIRST_SCN;
  for (; id < FIRST_LIS; ++id) {
    const screen_rec* s = Get_screen_rec(id);
    const int32_t k = s->nn * 10000 + s->nnnn;
    if (k >= key) return k == key ? id : ~id;
  }
  return ~id;
}
