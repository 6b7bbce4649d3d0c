// The console's screen context (see dim_context.h).
#include "service/dim_context.h"

#include <strings.h>
#include <cstring>

#include "Database/dict.h"

// Every index starts at 1, the first element of its dimension.
int32_t cur_dim[NUM_DIM_KINDS] = {};

namespace {
struct cur_dim_init {
  cur_dim_init() {
    for (int32_t& v : cur_dim) v = 1;
  }
} cur_dim_init_once;
}  // namespace

int Find_dim_kind(const char* name) {
  if (!name || !*name) return -1;
  size_t n = strlen(name);
  for (int k = 0; k < NUM_DIM_KINDS; k++) {
    size_t len = strnlen(dim_defs[k].name, sizeof dim_defs[k].name);
    if (len == n && strncasecmp(dim_defs[k].name, name, len) == 0) return k;
  }
  return -1;
}
