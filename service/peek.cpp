// The memory viewer's variable table, its orders, ranges and set-up.
#include "service/peek.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/peek_db.h"
#include "Database/image/db_image.h"
#include "Mmi/core/peek_mmi.h"
#include "Mmi/core/screen_state.h"
#include "devices/peek_devices.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "slib/util.h"
#include "win/browse_state.h"

// Gives registered variables addresses from PEEK_VARS_BASE up and lets the viewer read them, or
// the stored image, through such addresses. Layout runs once, before the first read, and fills
// peek_vars and, at the same index, the host objects. Init_memory_viewer then builds two circular
// orders, by address and by name, and selects the first name. From there Set_peek_field and
// Peek_index_changed change what is shown, working on peek_state and the first entry of
// diag_views. The table below is indexed by the type number a variable carries.
const peek_type peek_types[NUM_PEEK_TYPES] = {
    {"BYTE", 0, 1, 3},  {"CHAR", 0, 1, 1},    {"SBYTE", 0, 1, 4},   {"WORD", 1, 2, 5},
    {"SWORD", 3, 2, 6}, {"FLOAT2", 2, 2, 7},  {"FLOAT4", 2, 4, 12}, {"DWORD", 4, 4, 10},
    {"INT", 4, 4, 11},  {"POINTER", 4, 4, 8},
};

peek_var peek_vars[PEEK_MAX_VARS];
peek_rec peek_state;

void Peek_state_reset() { peek_state = peek_rec{}; }

namespace {

// Host object and size of each variable, beside its record.
const void* var_object[PEEK_MAX_VARS];
uint32_t var_bytes[PEEK_MAX_VARS];
uint32_t vars_end = PEEK_VARS_BASE;  // one past the last variable's last byte

constexpr uint32_t REGION_LOC = DB_SMEM_LOC - 256;  // the header's first byte

void Layout() {
  static bool done;
  if (done) return;
  done = true;
  const peek_list* lists[] = {&slib_peek_list, &db_peek_list,  &devices_peek_list,
                              &mmi_peek_list,  &win_peek_list, &service_peek_list};
  uint32_t at = PEEK_VARS_BASE;
  for (const peek_list* l : lists) {
    for (int i = 0; i < l->count && peek_state.bo_len < PEEK_MAX_VARS; ++i) {
      const peek_reg& r = l->regs[i];
      peek_var& v = peek_vars[peek_state.bo_len];
      v.address = at;
      v.name = r.name;
      for (int d = 0; d < 3; ++d)
        v.count[d] = r.count[d] > PEEK_MAX_COUNT ? PEEK_MAX_COUNT : r.count[d];
      v.type = r.type < NUM_PEEK_TYPES ? r.type : uint8_t{PT_BYTE};
      v.ndims = r.ndims > 3 ? 3 : r.ndims;
      var_object[peek_state.bo_len] = r.object;
      var_bytes[peek_state.bo_len] = r.bytes;
      ++peek_state.bo_len;
      // Rounded up to a multiple of 4: 5 bytes take 8. An object of 0 bytes takes none, so the
      // next variable gets the same address.
      at += (r.bytes + 3u) & ~3u;
    }
  }
  vars_end = at;
}

// Inserts v into a circular order kept sorted by less(), after every element
// not greater than it.
template <class Less>
void Insert(uint16_t* next, uint16_t* prev, uint16_t* first, uint16_t* final, uint16_t v,
            Less less) {
  // The circle must already hold an element. Starting from the last one is right when v becomes
  // the new first: it goes between the last and the old first.
  uint16_t at = *final;
  if (less(v, *first)) {
    *first = v;
  } else {
    // Stops at the last element not greater than v: 20 put into 10, 20, 30 goes after the 20
    // there.
    at = *first;
    while (next[at] != *first && !less(v, next[at])) at = next[at];
    if (at == *final) *final = v;
  }
  // next[at] must be overwritten last: until then it is the way to the old successor.
  next[v] = next[at];
  prev[v] = at;
  prev[next[at]] = v;
  next[at] = v;
}

bool Addr_less(uint16_t a, uint16_t b) { return peek_vars[a].address < peek_vars[b].address; }
bool Name_less(uint16_t a, uint16_t b) {
  return Str_icmp(peek_vars[a].name, peek_vars[b].name) < 0;
}

// bo_len is never a variable's index, so it marks one that is in neither order.
bool In_orders(int32_t i) {
  return i >= 0 && i < peek_state.bo_len && peek_state.bo_nextaddr[i] != peek_state.bo_len;
}

void Leave_out(uint16_t i) {
  peek_state.bo_nextaddr[i] = peek_state.bo_prevaddr[i] = peek_state.bo_nextname[i] =
      peek_state.bo_prevname[i] = peek_state.bo_len;
}

void Build_orders() {
  for (uint16_t i = 0; i < peek_state.bo_len; ++i) Leave_out(i);
  if (peek_state.bo_len == 0) return;
  // Looks for the first variable not at the address of variable 0; those passed over stay out of
  // the orders. If all share one address, variable 1 is taken, and with a single variable the
  // circle links 0 to itself.
  uint16_t second = 1;
  while (second < peek_state.bo_len && peek_vars[second].address == peek_vars[0].address) ++second;
  if (second >= peek_state.bo_len) second = peek_state.bo_len > 1 ? 1 : 0;
  // Variable 0 and the next one at another address start both orders.
  auto start = [&](uint16_t* next, uint16_t* prev, uint16_t* first, uint16_t* final,
                   bool (*less)(uint16_t, uint16_t)) {
    const bool zero_first = second == 0 || !less(second, 0);
    *first = zero_first ? 0 : second;
    *final = zero_first ? second : 0;
    next[*first] = *final;
    prev[*first] = *final;
    next[*final] = *first;
    prev[*final] = *first;
  };
  start(peek_state.bo_nextaddr, peek_state.bo_prevaddr, &peek_state.bo_firstaddr,
        &peek_state.bo_finaladdr, Addr_less);
  start(peek_state.bo_nextname, peek_state.bo_prevname, &peek_state.bo_firstname,
        &peek_state.bo_finalname, Name_less);
  // A variable at an address already in the circle is left out of both orders. Searching the
  // address circle is enough, as both hold the same variables.
  for (uint16_t i = static_cast<uint16_t>(second + 1); i < peek_state.bo_len; ++i) {
    bool shared = false;
    uint16_t a = peek_state.bo_firstaddr;
    do {
      shared = peek_vars[a].address == peek_vars[i].address;
      a = peek_state.bo_nextaddr[a];
    } while (!shared && a != peek_state.bo_firstaddr);
    if (shared) continue;
    Insert(peek_state.bo_nextaddr, peek_state.bo_prevaddr, &peek_state.bo_firstaddr,
           &peek_state.bo_finaladdr, i, Addr_less);
    Insert(peek_state.bo_nextname, peek_state.bo_prevname, &peek_state.bo_firstname,
           &peek_state.bo_finalname, i, Name_less);
  }
}

diag_view& Viewer() { return diag_views[0]; }

// The header tells the state: empty after an address was set directly, a star in front after a
// variable's type or bounds were changed.
bool Unchanged() { return Viewer().header[0] != '\0' && Viewer().header[0] != '*'; }

void Mark_changed() {
  diag_view& v = Viewer();
  if (v.header[0] != '\0' && peek_state.bo_index >= 0)
    snprintf(v.header, sizeof v.header, "*%s", peek_vars[peek_state.bo_index].name);
}

void Set_type(int t) {
  diag_view& v = Viewer();
  v.kind = static_cast<uint8_t>(t);
  v.size = peek_types[t].size;
  v.width = peek_types[t].width;
}

void Set_index(int kind, int32_t index) {
  browse_state.alt_browse_dim[kind] = screen_state.alt_watch_dim[kind] = index;
}

// slot is the place in the viewer, count_no the dimension of the variable; they differ for one or
// two dimensions. bo_index must be set first.
void Fill_slot(int slot, int count_no) {
  diag_view& v = Viewer();
  const int kind = BK_PKGRP + slot;
  v.dim[slot] = static_cast<uint8_t>(kind);
  const peek_var& p = peek_vars[peek_state.bo_index];
  Set_browse_kind_bound(kind, p.count[count_no]);
  Set_index(kind, peek_state.bo_dimstart[peek_state.bo_index][count_no]);
}

void Select(int32_t i) {
  diag_view& v = Viewer();
  // Set before the slots are filled, because Fill_slot reads the variable through it.
  peek_state.bo_index = i;
  const peek_var& p = peek_vars[i];
  snprintf(v.header, sizeof v.header, "%s", p.name);
  v.source = p.address;
  v.ndims = p.ndims;
  Set_type(p.type);
  for (int s = 0; s < 3; ++s) {
    v.dim[s] = 0;
    Set_index(BK_PKGRP + s, 1);
  }
  // A lone dimension goes to slot 1, or to slot 2 for CHAR; two go to slots 1 and 2.
  if (p.ndims == 1) {
    Fill_slot(p.type == PT_CHAR ? 2 : 1, 0);
  } else if (p.ndims == 2) {
    Fill_slot(1, 0);
    Fill_slot(2, 1);
  } else if (p.ndims == 3) {
    for (int s = 0; s < 3; ++s) Fill_slot(s, s);
  }
  Browse_param_limits();
}

bool Set_bound(int slot, int32_t value) {
  if (value < 0 || value > PEEK_MAX_COUNT) return false;
  diag_view& v = Viewer();
  const int kind = BK_PKGRP + slot;
  const int32_t b = v.dim[slot] == kind ? Browse_kind_bound(kind) : 0;
  if (value == b) return true;
  Mark_changed();
  // From 0 to 4 the slot comes into use and ndims rises; from 4 to 0 it goes out and the stored
  // bound becomes 1, which also pulls both indexes down to 1.
  if (b == 0) {
    v.dim[slot] = static_cast<uint8_t>(kind);
    ++v.ndims;
  } else if (value == 0) {
    v.dim[slot] = 0;
    --v.ndims;
    value = 1;
  }
  Set_browse_kind_bound(kind, value);
  if (browse_state.alt_browse_dim[kind] > value) browse_state.alt_browse_dim[kind] = value;
  if (screen_state.alt_watch_dim[kind] > value) screen_state.alt_watch_dim[kind] = value;
  Browse_param_limits();
  return true;
}

}  // namespace

bool Peek_read(void* dst, uint32_t addr, uint32_t len) {
  Layout();
  // In 64 bits the end cannot wrap: 0xFFFFFFFF plus 2 stays past vars_end instead of becoming 1.
  const uint64_t lo = addr, hi = lo + len;
  if (lo >= REGION_LOC && hi <= uint64_t{REGION_LOC} + 256 + db_image_size) {
    memcpy(dst, db_region + (addr - REGION_LOC), len);
    return true;
  }
  if (lo < PEEK_VARS_BASE || hi > vars_end) return false;
  uint8_t* out = static_cast<uint8_t*>(dst);
  memset(out, 0, len);
  for (int i = 0; i < peek_state.bo_len; ++i) {
    const uint64_t a = peek_vars[i].address, b = a + var_bytes[i];
    if (b <= lo || a >= hi) continue;
    // Copies only the overlap. Offsets 2 to 8 against a variable at 4 to 10 give four bytes, from
    // the variable's start to dst + 2.
    const uint64_t from = lo > a ? lo : a, to = hi < b ? hi : b;
    memcpy(out + (from - lo), static_cast<const uint8_t*>(var_object[i]) + (from - a), to - from);
  }
  return true;
}

// Uses the same two ranges as Peek_read; a change to one must be made in both.
bool Peek_readable(uint32_t addr, uint32_t len) {
  Layout();
  const uint64_t lo = addr, hi = lo + len;
  return (lo >= REGION_LOC && hi <= uint64_t{REGION_LOC} + 256 + db_image_size) ||
         (lo >= PEEK_VARS_BASE && hi <= vars_end);
}

uint32_t Peek_addr_of(const void* object) {
  Layout();
  for (int i = 0; i < peek_state.bo_len; ++i)
    if (var_object[i] == object) return peek_vars[i].address;
  return 0;
}

void Init_memory_viewer() {
  if (peek_state.bo_index != -1) return;
  Layout();
  Init_diag_views();
  diag_view& v = Viewer();
  snprintf(v.legend1, sizeof v.legend1, "peek at memory");
  snprintf(v.legend2, sizeof v.legend2, "Start:00000000");
  snprintf(v.legend4, sizeof v.legend4, "View :00000000");
  for (int s = 0; s < 3; ++s) v.step[s] = 1;
  for (int k = 0; k < BROWSE_DIM_ENTRIES; ++k)
    browse_state.alt_browse_dim[k] = screen_state.alt_watch_dim[k] = 1;
  for (int i = 0; i < peek_state.bo_len; ++i)
    for (int d = 0; d < 3; ++d) peek_state.bo_dimstart[i][d] = 1;
  Build_orders();
  // Needs the orders and the start indexes of 1 from the steps above: In_orders checks the one and
  // Select reads the other. It also sets bo_index, which ends later calls at the top.
  if (peek_state.bo_len > 0) Set_peek_field(9, peek_state.bo_firstname);
}

bool Set_peek_field(uint8_t field, int32_t value) {
  diag_view& v = Viewer();
  switch (field) {
    case 4:
    case 5:
    case 6: return Set_bound(field - 4, value);
    case 7:
      if (static_cast<uint32_t>(value) != v.source) {
        v.header[0] = '\0';
        v.source = static_cast<uint32_t>(value);
      }
      return true;
    case 8:
      // Stepping past either end wraps to the other; anything further out is refused.
      if (value == -1) value = NUM_PEEK_TYPES - 1;
      else if (value == NUM_PEEK_TYPES) value = 0;
      if (value < 0 || value >= NUM_PEEK_TYPES) return false;
      if (value != v.kind) {
        Mark_changed();
        Set_type(value);
      }
      return true;
    case 9:
      if (value == -1) value = peek_state.bo_len - 1;
      else if (value == peek_state.bo_len) value = 0;
      if (!In_orders(value)) return false;
      Select(value);
      return true;
    default: return false;
  }
}

void Peek_index_changed(int kind, int32_t index) {
  if (peek_state.bo_index < 0 || !Unchanged()) return;
  const int n = Viewer().ndims;
  // Turns kind into the variable's dimension number, under which Select finds the index again when
  // the variable is next chosen.
  int slot = n == 2 ? kind - BK_PKROW : n == 3 ? kind - BK_PKGRP : 0;
  if (slot < 0 || slot > 2) slot = 0;
  peek_state.bo_dimstart[peek_state.bo_index][slot] = static_cast<uint16_t>(index);
  Set_index(kind, index);
}
