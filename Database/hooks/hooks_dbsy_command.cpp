// On-put hooks of the two command parameters: the text commands of
// dbsy_simple_global_command and the records of dbsy_global_command. The
// text is emptied at once (it is empty at rest) and the command read from the
// hook's own bounded copy; only exact commands run, and who may run them
// depends on the put's origin.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_lines.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hist_link.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/put_origin.h"
#include "Database/hooks/cal_formula.h"
#include "Database/hooks/hooks.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "slib/router.h"

put_origin db_put_origin;

namespace {

constexpr size_t COMMAND_MAX = 38;
constexpr int AUTH_LOGGED_OUT = 7;
constexpr int32_t AUTH_ACCT_THIS_WINDOW = 257;  // the window's own supervisor level
constexpr int32_t SCREEN_AUTHORIZATION = 50101;
constexpr int CLASS_UNITS = 9, CLASS_STYLE = 10;
constexpr int ACCT_DEFAULT_LEVEL = 50;

// Authorization level of the put's user: 0 (highest) .. 7 (logged out); the
// program itself and peers count as 0.
int Put_origin_level() {
  if (db_put_origin.kind != ORIGIN_USER) return 0;
  const int u = db_put_origin.uconn;
  if (u < 1 || u > DIM_UCONN) return AUTH_LOGGED_OUT;
  if (Db_getval(syst_auth_acct_level, u) == AUTH_ACCT_THIS_WINDOW) return 0;
  return Db_getval(syst_auth_level, u);
}

// ---- Access -------------------------------------------------------------------

// Who may run a command: `local` ones act on this unit only (no peer may
// ask for them), `level0` ones need a user of level 0; every other command a
// logged-in user.
struct reach {
  bool local, level0;
};

// One refusal line names the command (as data) and the reason.
int Refuse(const put_ctx* c, const char* what, const char* why) {
  char rule[96];
  std::snprintf(rule, sizeof rule, "\"%s\": %s", what, why);
  return Hook_refuse(c, rule);
}

int Check_access(const put_ctx* c, reach r, const char* what) {
  if (db_put_origin.kind == ORIGIN_PEER && r.local) return Refuse(c, what, "not from another unit");
  if (db_put_origin.kind != ORIGIN_USER) return DB_AOK;
  const int level = Put_origin_level();
  if (r.level0 && level != 0) return Refuse(c, what, "needs user level 0");
  if (level >= AUTH_LOGGED_OUT) return Refuse(c, what, "needs a logged-in user");
  return DB_AOK;
}

// ---- Text commands ----------------------------------------------------------------

enum text_cmd { T_NONE, T_DBINIT, T_CLEARAUDIT, T_CLEARNODES, T_TESTALARM, T_TEXTUPD };

text_cmd Text_command(const char* cmd) {
  if (std::strncmp(cmd, "DBINIT", 6) == 0 && (cmd[6] == 0 || cmd[6] == ' ')) return T_DBINIT;
  if (std::strcmp(cmd, "CLEARAUDITTRAIL") == 0) return T_CLEARAUDIT;
  if (std::strcmp(cmd, "CLEARNODESTATUSES") == 0) return T_CLEARNODES;
  if (std::strcmp(cmd, "SENDTESTALARM") == 0) return T_TESTALARM;
  if (std::strcmp(cmd, "LOADVELKORTEXTUPD") == 0) return T_TEXTUPD;
  return T_NONE;
}

// The prefix of DBINIT: a family name, '_' and more of a name, in the
// characters of parameter names, naming at least one parameter.
const char* Prefix_fault(const char* p) {
  if (!*p) return "no name prefix";
  for (const char* s = p; *s; ++s)
    if (!std::islower(static_cast<unsigned char>(*s)) &&
        !std::isdigit(static_cast<unsigned char>(*s)) && *s != '_')
      return "prefix: a-z, 0-9 and _ only";
  const char* bar = std::strchr(p, '_');
  if (!bar || bar == p) return "prefix needs family name and _";
  const size_t n = std::strlen(p);
  for (int32_t i = 0; i < parm_count; ++i)
    if (std::strncmp(Db_parm_name(i), p, n) == 0) return nullptr;
  return "the prefix names no parameter";
}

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
      const int cls = type < NUM_BPTYPES ? int{bptype_defs[type].pclass} : int{PC_NONE};
      if (bp != 0 && (cls == PC_ANALOG || cls == PC_DIGITAL))
        mark(2, dbsy_point_status_rcv, cls + 1, bp);
    } else if (node != 0) {
      if (kind == 20) mark(1, dbsy_node_status_rco, node, module);
      else if (kind == 21) mark(0, dbsy_node_status, 17, node);  // generic devices' row
      else mark(0, dbsy_node_status, type + 1, node);
    }
  }
  for (int t = 0; t < 4; ++t)
    if (written[t]) Db_count_change(tables[t]);
}

// The trail starts again with one entry, number 1 after a fresh start, that
// carries the current user's login (row 1 of the login rows).
void Clear_audit_trail() {
  int32_t langs[DIM_WLANG];
  for (int k = 0; k < DIM_WLANG; ++k) langs[k] = Db_getval(audt_lang_enabl, k + 1);
  uint8_t when[5] = {};
  Db_geta(when, audu_ymdhm_auth, 1);
  const int32_t level = Db_getval(audu_level, 1), origin = Db_getval(audu_origin, 1);
  Db_init_prefix("audu_");
  Db_init_prefix("audt_");
  for (int k = 0; k < DIM_WLANG; ++k) Db_putval(langs[k], audt_lang_enabl, k + 1);
  const int32_t n = Db_getval(audu_final_anum, 1) + 1;
  Hook_audit_session(n, when, level, origin);
  if (hook_link.current_screen && hook_link.request_refresh &&
      hook_link.current_screen() == SCREEN_AUTHORIZATION)
    hook_link.request_refresh(4);
}

// ---- Record commands ------------------------------------------------------------

int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

void Store_le32(uint8_t* p, int32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

uint8_t* Stored(int32_t pnum, int32_t elem = 0) {
  const int32_t pidx = Db_pidx(pnum);
  return pidx < 0 ? nullptr : Db_elem_ptr(&parm_defs[pidx], elem);
}

bool Code_of_class(int32_t code, int cls) {
  return code == 0 || (code > 0 && code < CAL_CODE_ROWS && Cal_code_class(code) == cls);
}

// A byte of a calculated point's record written directly when it differs.
void Store_byte(int32_t pnum, int32_t p, int32_t v) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d || Db_load_int(d, p - 1) == v) return;
  Db_store_int(d, p - 1, v);
  Hook_stored_directly(pnum);
}

// Copies the staged formula into calculated point p with its units and style.
void Restore_formula(int32_t p, int32_t units, int32_t style) {
  Store_byte(cal_formula_units, p, units);
  Store_byte(cal_formula_style, p, style);
  char desc[18] = {};
  Db_geta(desc, cal_restore_desc);
  if (uint8_t* d = Stored(cal_formula_desc, p - 1)) {
    std::memcpy(d, desc, sizeof desc);
    Hook_stored_directly(cal_formula_desc);
  }
  cal_lines staged = {};
  for (int k = 0; k < CAL_LINE_COUNT; ++k) Db_geta(staged[k], cal_restore_line, k + 1);
  Cal_write_formula(p, staged);
}

int Run_record(put_ctx* c, int32_t code, const uint8_t* rec) {
  switch (code) {
    case 1:
    case 2:
    case 3:
    case 4: {
      int32_t args[7];
      for (int k = 0; k < 7; ++k) args[k] = Le32(rec + 4 * (k + 1));
      const int32_t result = hist_link.command ? hist_link.command(code, args) : 0;
      // The result word of codes 1 and 2 sits in the stored bytes of the
      // text command parameter (written directly: its hook must not run).
      if (code <= 2)
        if (uint8_t* word = Stored(dbsy_simple_global_command)) Store_le32(word, result);
      return DB_AOK;
    }
    case 11: {
      const int32_t sub = Le32(rec + 4);
      if (sub == 20) {
        if (hook_link.clear_alarm_log_entry) hook_link.clear_alarm_log_entry(Le32(rec + 8));
        return DB_AOK;
      }
      if (hook_link.clear_alarm_log) hook_link.clear_alarm_log(sub);
      if (Hook_unit_role() && sub == 4) {
        if (this_unit_addr == 0) {
          if (uint8_t* s = Stored(dbsy_global_command)) Store_le32(s + 4, 3);
          Store_le32(static_cast<uint8_t*>(c->val.p) + 4, 3);
        }
        Broadcast_parm_change(c);
      }
      return DB_AOK;
    }
    case 21: {
      const int32_t p = Le32(rec + 4), units = Le32(rec + 8), style = Le32(rec + 12);
      if (p < 1 || p > CAL_POINTS) return Hook_refuse(c, "no such calculated point");
      if (!Code_of_class(units, CLASS_UNITS)) return Hook_refuse(c, "not a units code");
      if (!Code_of_class(style, CLASS_STYLE)) return Hook_refuse(c, "not a style code");
      Restore_formula(p, units, style);
      return DB_AOK;
    }
    case 31:
      Db_putdefault(syst_auth_codes, IDX_ALL);
      Db_putdefault(syst_acct_codes, IDX_ALL, IDX_ALL);
      Db_putval(ACCT_DEFAULT_LEVEL, syst_acct_codes, IDX_ALL, 1);
      return DB_AOK;
    default: return Hook_refuse(c, "unknown command code");
  }
}

}  // namespace

int Hook_dbsy_simple_global_command(put_ctx* c) {
  const char* text = static_cast<const char*>(c->val.p);
  if (!text || !text[0]) return DB_AOK;  // also the nested put below
  char cmd[COMMAND_MAX + 1] = {};
  for (size_t i = 0; i < COMMAND_MAX && i < sizeof c->new_buf && text[i]; ++i) cmd[i] = text[i];
  Db_puts("", dbsy_simple_global_command);
  const text_cmd t = Text_command(cmd);
  if (t == T_NONE) return Refuse(c, cmd, "no command");
  const bool own = t == T_DBINIT || t == T_CLEARAUDIT;
  if (const int res = Check_access(c, {own || t == T_CLEARNODES, own}, cmd)) return res;
  switch (t) {
    case T_DBINIT: {
      const char* prefix = cmd + 6;
      while (*prefix && std::strchr(" \t\n\r\v\f", *prefix)) ++prefix;
      if (const char* fault = Prefix_fault(prefix)) return Refuse(c, cmd, fault);
      Db_init_prefix(prefix);
      break;
    }
    case T_CLEARAUDIT: Clear_audit_trail(); break;
    case T_CLEARNODES: Clear_node_statuses(); break;
    case T_TESTALARM:
      if (Hook_unit_role() && hook_link.alarm_report)
        hook_link.alarm_report(alm_type::TEST_ALARM, this_unit_addr, 0, 0, 1);
      break;
    case T_TEXTUPD:
      if (Hook_unit_role() && hook_link.load_text_update) hook_link.load_text_update();
      break;
    default: break;
  }
  return DB_AOK;
}

// Runs a command record once, when the put changed it, and marks it done by
// negating its code, so the same command written again runs again.
int Hook_dbsy_global_command(put_ctx* c) {
  if (!c->changed) return DB_AOK;
  const uint8_t* rec = static_cast<const uint8_t*>(c->val.p);
  const int32_t code = Le32(rec);
  if (code == 0) return DB_AOK;
  if (code < 1 || code > 31) return Hook_refuse(c, "unknown command code");
  const reach r = {code == 31, code == 1 || code == 2 || code == 31};
  char what[24];
  std::snprintf(what, sizeof what, "Command record %d", static_cast<int>(code));
  if (const int res = Check_access(c, r, what)) return res;
  if (const int res = Run_record(c, code, rec)) return res;
  if (uint8_t* stored = Stored(dbsy_global_command)) Store_le32(stored, -code);
  return DB_AOK;
}
