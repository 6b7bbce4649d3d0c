// Parameters by name (see param_names.h).
#include "service/param_names.h"

#include <cstring>

#include "Database/dict.h"

// Scans the dictionary with a case-sensitive compare; the first match wins, a null name gives 0.
int32_t Find_pnum_by_name(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < parm_count; i++)
    if (strcmp(Db_parm_name(i), name) == 0) return parm_defs[i].pnum;
  return 0;
}
