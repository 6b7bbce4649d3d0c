#include "Mmi/core/cur_dim.h"

int32_t cur_dim[NUM_DIM_KINDS];
int32_t local_dim[NUM_DIM_KINDS];

void Reset_cur_dim() {
  for (int32_t& v : cur_dim) v = 1;
  for (int32_t& v : local_dim) v = 1;
}

namespace {
// Every index starts at 1, the first element of its dimension.
struct cur_dim_init {
  cur_dim_init() { Reset_cur_dim(); }
} cur_dim_init_once;
}  // namespace
