// The console's screen context (see dim_context.h).
#include "service/dim_context.h"

#include <strings.h>
#include <cstring>

#include "Database/engine/dict.h"

// Searches the dictionary's dimension kinds for a name; lengths must agree, so a prefix never
// matches, and null or empty names give -1.
int Find_dim_kind(const char* name) {
  if (!name || !*name) return -1;
  size_t n = strlen(name);
  for (int k = 0; k < NUM_DIM_KINDS; k++) {
    size_t len = strnlen(dim_defs[k].name, sizeof dim_defs[k].name);
    if (len == n && strncasecmp(dim_defs[k].name, name, len) == 0) return k;
  }
  return -1;
}
