// Re-initialisation by name prefix (see initialisers.h). The unit's identity
// (usage letter H) survives it, so "DBINIT quik_" renews the change stamps
// without forgetting which unit this is.
#include <cstring>

#include "Database/engine/dict.h"
#include "Database/image/initialisers.h"

int Db_init_prefix(const char* prefix) {
  if (!prefix) return 0;
  const size_t n = std::strlen(prefix);
  int count = 0;
  Db_lock();
  for (int32_t p = 0; p < parm_count; ++p) {
    if (parm_defs[p].flags_a & FA_H) continue;
    if (std::strncmp(Db_parm_name(p), prefix, n) != 0) continue;
    Db_init_parm(p, 1);
    ++count;
  }
  Db_unlock();
  return count;
}
