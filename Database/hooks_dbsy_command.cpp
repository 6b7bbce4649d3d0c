// On-put hook of the text command parameter dbsy_simple_global_command. The
// text is emptied at once (it is empty at rest) and the command read from the
// hook's own copy of the new value. Least form: "DBINIT " + a name prefix,
// "CLEARAUDITTRAIL" (the audit trail's parameters back to their defaults) and
// "CLEARNODESTATUSES"; every other text is accepted and ignored.
#include <algorithm>
#include <cstring>

#include "Database/db.h"
#include "Database/db_runtime.h"
#include "Database/dict.h"
#include "Database/index_codes.h"
#include "Database/initialisers.h"
#include "Database/pnums.h"
#include "platform/log.h"

namespace {

// Every node and point status back to offline, then each listed point's
// status to "start-up" (2): its module or node, or as a received or
// calculated point. Stored directly: the tables are this unit's own view.
void Clear_node_statuses() {
  static constexpr int32_t tables[] = {dbsy_node_status, dbsy_node_status_rco,
                                       dbsy_point_status_rcv, dbsy_point_status_cal};
  for (int32_t pnum : tables) Db_init_pnum(pnum);
  bool written[4] = {};
  auto mark = [&](int t, int32_t pnum, int32_t i1, int32_t i2 = 1) {
    Db_raw_put(pnum, 2, i1, i2);
    written[t] = true;
  };
  const parm_def* list = Db_parm_def(dbsy_point_list);
  const int32_t n = list ? std::min<int32_t>(Db_elem_count(list), BP_LIST_MAX) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* e = Db_elem_ptr(list, i);
    const int type = e[0], kind = e[1], bp = e[2], source = e[3], node = e[4], module = e[5];
    const int point = e[6];
    if (Point_list_end(e)) break;
    if (node == 0) mark(3, dbsy_point_status_cal, point);
    if (source == 2) {
      const int c = type < NUM_BPTYPES ? int{bptype_defs[type].pclass} : int{PC_NONE};
      if (bp != 0 && (c == PC_ANALOG || c == PC_DIGITAL)) mark(2, dbsy_point_status_rcv, c + 1, bp);
    } else if (node != 0) {
      if (kind == 20) mark(1, dbsy_node_status_rco, node, module);
      else if (kind == 21) mark(0, dbsy_node_status, 17, node);  // generic devices' row
      else mark(0, dbsy_node_status, type + 1, node);
    }
  }
  for (int t = 0; t < 4; ++t)
    if (written[t]) Db_count_change(tables[t]);
}

}  // namespace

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
  } else if (std::strcmp(cmd, "CLEARNODESTATUSES") == 0) {
    Clear_node_statuses();
  }
  return DB_AOK;
}
