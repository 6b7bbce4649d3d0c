#include "service/watch_text.h"

#include <cstdio>
#include <cstring>

#include "Database/db.h"
#include "Database/dict.h"
#include "Database/parm_def.h"

void Watch_text(char* dst, int32_t pnum, const int32_t* dim) {
  char name[64];
  if (Db_parm_info(14, pnum, name, sizeof name) < 0) {
    snprintf(dst, 41, "%d: no such parameter", pnum);
    return;
  }
  const int32_t i1 = dim ? dim[0] : 1, i2 = dim ? dim[1] : 1, i3 = dim ? dim[2] : 1;
  char value[48];
  const int32_t type = Db_parm_info(7, pnum);
  if (Db_is_secret(Db_pidx(pnum))) {
    snprintf(value, sizeof value, "****");
  } else if (type == DT_TENTHS) {
    snprintf(value, sizeof value, "%.1f", Db_getfval(pnum, i1, i2, i3));
  } else if (type == DT_STRING) {
    char text[48] = "";
    Db_gets(text, pnum, i1, i2, i3);
    snprintf(value, sizeof value, "%s", text);
  } else {
    snprintf(value, sizeof value, "%d", Db_getval(pnum, i1, i2, i3));
  }
  char all[128];
  snprintf(all, sizeof all, "%s = %s", name, value);
  const size_t n = strnlen(all, 40);
  memcpy(dst, all, n);
  dst[n] = '\0';
}
