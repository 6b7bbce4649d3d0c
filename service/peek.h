// The memory viewer (browser number 1) and the two readable address ranges
// outside which no renderer ever reads.
//
// Addresses are 32-bit unit addresses. Range 1 is the database region: the
// stored image's header, the image at the base its offsets count from, the
// flash working copy and the homes of heap and runtime rows. Range 2 holds the
// registered program variables, laid out one after the other from
// PEEK_VARS_BASE.
#pragma once
#include <cstdint>

#include "slib/peek_reg.h"

constexpr uint32_t PEEK_VARS_BASE = 0x00400000;  // chosen: below the database region
constexpr int PEEK_MAX_VARS = 716;
constexpr int PEEK_MAX_COUNT = 9999;

struct peek_type {
  const char* name;
  uint8_t dtype;  // database data type of an element
  uint8_t size;
  uint8_t width;
};
extern const peek_type peek_types[NUM_PEEK_TYPES];

struct peek_var {
  uint32_t address;
  const char* name;
  uint16_t count[3];
  uint8_t type;
  uint8_t ndims;
};
extern peek_var peek_vars[PEEK_MAX_VARS];
// The memory viewer's record: the registered variables' count, their two
// circular orders by address and by name (record indices; a variable left
// out holds bo_len in its links), the variable shown and the first element
// shown of each. Peek_state_reset puts it back as before set-up.
struct peek_rec {
  uint16_t bo_len = 0;
  uint16_t bo_nextaddr[PEEK_MAX_VARS] = {}, bo_prevaddr[PEEK_MAX_VARS] = {};
  uint16_t bo_firstaddr = 0, bo_finaladdr = 0;
  uint16_t bo_nextname[PEEK_MAX_VARS] = {}, bo_prevname[PEEK_MAX_VARS] = {};
  uint16_t bo_firstname = 0, bo_finalname = 0;
  int32_t bo_index = -1;  // the variable shown, -1 until set-up
  uint16_t bo_dimstart[PEEK_MAX_VARS][3] = {};
};
extern peek_rec peek_state;
void Peek_state_reset();

// The translator: copies len bytes at a unit address into dst when the span
// lies wholly inside one range (bytes between two variables read as 0).
bool Peek_read(void* dst, uint32_t addr, uint32_t len);
bool Peek_readable(uint32_t addr, uint32_t len);
// Unit address of a registered object (0 when it is not registered).
uint32_t Peek_addr_of(const void* object);

// One-time set-up; every renderer calls it first.
void Init_memory_viewer();
// Sets field 4..9 of the viewer (bounds of slots grp, row, col; start
// address; memory type; variable); false when the value is refused.
bool Set_peek_field(uint8_t field, int32_t value);

// The browse screens' line editor for the start address: edits buf (eight
// characters) with the allowed characters and the fill; true when it used the
// key.
typedef bool (*peek_edit_fn)(int key, char* buf, const char* allowed, char fill);
// A key on items 4..9 of a browse screen showing number 1; alt_val is the
// screens' typed number. True when the key was used.
bool Peek_key(int item, int key, int32_t* alt_val, peek_edit_fn edit);
// An index of kind k changed on number 1: remembered for the variable shown.
void Peek_index_changed(int kind, int32_t index);

// The lists of registered variables of the layers below, and the console's.
extern const peek_list service_peek_list;
