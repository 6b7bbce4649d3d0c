// On-put hook of the text command parameter dbsy_simple_global_command. The
// text is emptied at once (it is empty at rest) and the command read from the
// hook's own copy of the new value. Least form: "DBINIT " + a name prefix and
// "CLEARAUDITTRAIL" (the audit trail's parameters back to their defaults);
// every other text is accepted and ignored.
#include <cstring>

#include "Database/db.h"
#include "Database/db_runtime.h"
#include "Database/pnums.h"
#include "platform/log.h"

int Hook_dbsy_simple_global_command(put_ctx* c) {
  const char* text = static_cast<const char*>(c->val.p);
  if (!text || !text[0]) return DB_AOK;  // also the nested put below
  char cmd[sizeof c->new_buf + 1];
  std::strncpy(cmd, text, sizeof cmd - 1);
  cmd[sizeof cmd - 1] = 0;
  Db_puts("", dbsy_simple_global_command);
  if (std::strncmp(cmd, "DBINIT ", 7) == 0) {
    const char* prefix = cmd + 7;
    while (*prefix && std::strchr(" \t\n\r\v\f", *prefix)) ++prefix;
    // An empty prefix would re-initialise the whole database.
    if (!*prefix) {
      Log_printf("DBINIT needs a name prefix\n");
      return DB_VAL;
    }
    Db_init_prefix(prefix);
  } else if (std::strcmp(cmd, "CLEARAUDITTRAIL") == 0) {
    Db_init_prefix("audu_");
    Db_init_prefix("audt_");
  }
  return DB_AOK;
}
