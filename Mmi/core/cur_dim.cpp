#include "Mmi/core/cur_dim.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"

void Reset_cur_dim() {
  for (int32_t& v : edit_state.cur_dim) v = 1;
  for (int32_t& v : screen_state.local_dim) v = 1;
}

namespace {
// Every index starts at 1, the first element of its dimension.
struct cur_dim_init {
  cur_dim_init() { Reset_cur_dim(); }
} cur_dim_init_once;
}  // namespace
