// The generated object tables (tools/gen_mmi.py) and what they refer to.
#pragma once
#include <cstdint>

#include "Mmi/objects/moi.h"

union moi_slot {
  uint8_t (*vif)(int);  // conditions and key functions answer a byte
  void (*fn)(int);
  const void* rec;
};

// Slots: ids 4020..6208, a null slot, 6209..7347, a null slot, 7348..7878.
constexpr int MOI_TABLE_SIZE = MOI_MAX - FIRST_VIF + 1 + 2;
extern const moi_slot moi_table[MOI_TABLE_SIZE];
// English blocks: FPH texts 0..3717 and MPH texts 3718..4019, each text
// followed by its NUL and, for a field phrase with a width mark, '|' and a digit.
extern const char* const ph_eng[2];
// Packed NUL-separated names per kind (null for screens).
extern const char* const moi_name_lists[12];
// The double-byte glyphs of the display font as Unicode code points, in glyph order.
extern const uint16_t dbcs_code_points[1019];

// Stubs for screen functions the code does not have yet: each logs once per id.
uint8_t Vif_stub(int id);  // shown
void Gef_stub(int id);     // leaves the value buffer as preset
uint8_t Kef_stub(int id);  // key not handled
void Fn_stub(int id);

// Slot index of an id of a table kind; -1 for ids of other kinds.
int Moi_slot_index(int id);
