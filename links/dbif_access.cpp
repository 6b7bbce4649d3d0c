// Access checks of the PC link (see dbif_access.h).
#include "links/dbif_access.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/put_origin.h"
#include "Database/pnums.h"
#include "links/dbif_task.h"
#include "links/dde_conv.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

constexpr int LEVEL_LOGGED_OUT = 7;
constexpr uint8_t LEVEL_0_ONLY = 0x01, SUPERVISORS = 0x03;

// Requests a PC may make before it holds a slot: opening or ending a
// connection, keep-alives, the request server (which checks its own), and
// reads.
bool Slot_free_request(const msg_buf* m) {
  switch (m->fc) {
    case FC_CONNECT:
    case FC_KEEP_ALIVE:
    case FC_DISCONNECT:
    case FC_QUILL: return true;
    case FC_UNIT_INFO:
    case FC_UNIT_LIST:
    case FC_NODE_LIST:
    case FC_PARAM_STATUS:
    case MSG_HIST_PAGE:
    case MSG_HIST_SAMPLES: return m->cmdret == CMD_READ;
    default: return false;
  }
}

bool Secret_pnum(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  return pidx >= 0 && Db_is_secret(pidx);
}

bool Level_in(int level, uint8_t levels) {
  return level >= 0 && level < LEVEL_LOGGED_OUT && (levels >> level & 1);
}

// "0", "0 or 1", "0, 1, 4 or 5", "0..3": the levels of a mask.
void Levels_text(uint8_t levels, char* out, size_t size) {
  int n = 0, last = -1;
  for (int k = 0; k < 8; ++k)
    if (levels >> k & 1) ++n, last = k;
  if (n >= 3 && levels == ((1u << (last + 1)) - 1)) {
    snprintf(out, size, "0..%d", last);
    return;
  }
  size_t pos = 0;
  out[0] = 0;
  int shown = 0;
  for (int k = 0; k < 8 && pos < size; ++k) {
    if (!(levels >> k & 1)) continue;
    const char* sep = shown == 0 ? "" : shown == n - 1 ? " or " : ", ";
    pos += static_cast<size_t>(snprintf(out + pos, size - pos, "%s%d", sep, k));
    ++shown;
  }
  if (n == 0) snprintf(out, size, "none");
}

// A refusal by level: names the parameter (or what is asked) and the levels
// (kept in *out when given).
const char* Level_rule(const char* what, int32_t pnum, uint8_t levels, int level, uint8_t* out) {
  if (out) *out = levels;
  static char rule[96];
  char allowed[32];
  Levels_text(levels, allowed, sizeof allowed);
  if (pnum)
    snprintf(rule, sizeof rule, "parameter %d needs level %s (level %d)", pnum, allowed, level);
  else snprintf(rule, sizeof rule, "%s needs level %s (level %d)", what, allowed, level);
  return rule;
}

// The value of an integer form (host order), or -1 for another form.
int64_t Form_int(int form, const void* value) {
  switch (form) {
    case FORM_BYTE: return *static_cast<const uint8_t*>(value);
    case FORM_WORD: {
      uint16_t w;
      memcpy(&w, value, sizeof w);
      return w;
    }
    case FORM_SWORD: {
      int16_t w;
      memcpy(&w, value, sizeof w);
      return w;
    }
    case FORM_INT: {
      int32_t w;
      memcpy(&w, value, sizeof w);
      return w;
    }
    default: return -1;
  }
}

uint8_t Write_levels(int32_t pnum) {
  const parm_def* d = Db_parm_def(pnum);
  return d ? d->write_levels : 0;
}

}  // namespace

dbif_sender Dbif_sender_of(const msg_buf* m) {
  dbif_sender s{};
  s.node = m->sndr >> 8;
  s.link = Msg_link(m);
  s.own = s.node == this_unit_addr;
  // Another unit only when the peer list names it: the node field sets no
  // level by itself.
  s.peer = !s.own && Dde_peer_unit(s.node);
  s.slot = Find_uconn(s.node, s.link);
  s.conv = Dde_tag_conv(m->word2);
  s.gone = m->word2 != 0 && s.conv == 0;
  if (s.own || s.peer) s.level = 0;
  else if (s.slot) s.level = Db_getval(syst_auth_level, s.slot + 1);
  else s.level = LEVEL_LOGGED_OUT;
  return s;
}

const char* Dbif_refusal(const msg_buf* m, const dbif_sender& who, uint8_t* levels) {
  if (levels) *levels = 0;
  if (who.own) return nullptr;
  if (m->fc == FC_GLPUT_FLUSH) return "only the unit sends its own global puts";
  if (!who.peer && !who.slot && !Slot_free_request(m)) return "no connection";
  switch (m->fc) {
    case FC_DB_CLEAR:
    case FC_DB_RESET:
      if (who.level != 0) return Level_rule("a clear or reset", 0, LEVEL_0_ONLY, who.level, levels);
      break;
    case DB_SAVE_PARAMS:
    case DB_LOAD_PARAMS:
      // The parameter file is written from, and loaded into, the database.
      if (who.level != 0)
        return Level_rule("the parameter file", 0, LEVEL_0_ONLY, who.level, levels);
      break;
    case RUNQX:
    case FILECMD_TO_Velkor:
      if (!Level_in(who.level, 0xFF))
        return Level_rule("a run or file command", 0, 0x7F, who.level, levels);
      break;
    case FC_UNIT_LIST:
      if (m->cmdret != CMD_READ && !Dbif_level_may_write(who.level, syst_address_of_velkor))
        return Level_rule("", syst_address_of_velkor, Write_levels(syst_address_of_velkor),
                          who.level, levels);
      break;
    case FC_PARAM_STATUS:
      if (m->cmdret == CMD_READ && m->len >= PV_PTYPE && who.level != 0) {
        uint16_t pnum;
        memcpy(&pnum, m->body + PV_PNUM, 2);
        if (Secret_pnum(pnum)) {
          if (levels) *levels = LEVEL_0_ONLY;
          return "level 0 needed to read a secret";
        }
        // Accounts and levels tell what a guess of a code needs.
        if (Db_is_guarded(Db_pidx(pnum)))
          return Level_rule("", pnum, LEVEL_0_ONLY, who.level, levels);
      }
      break;
    default: break;
  }
  return nullptr;
}

const char* Dbif_task_refusal(const msg_buf* m, const dbif_sender& who, uint8_t* levels) {
  if (levels) *levels = 0;
  if (who.own) return nullptr;
  const task_id task = Addr_task(m->rcvr);
  // Setting the unit's clock: the supervisors, as on the request server.
  if (task == RTIM_TASK_ID && m->fc == FC_SET_TIME && !Level_in(who.level, SUPERVISORS))
    return Level_rule("setting the clock", 0, SUPERVISORS, who.level, levels);
  return nullptr;
}

bool Dbif_outside_index_ok(int32_t ix) { return ix < IDX_CTX_NTH || ix > IDX_BPLIST; }

bool Dbif_level_may_write(int level, int32_t pnum) { return Level_in(level, Write_levels(pnum)); }

const char* Dbif_put_refusal(const dbif_sender& who, int32_t pnum, const db_arg* ix, int nix,
                             int form, const void* value, uint8_t* levels) {
  if (levels) *levels = 0;
  if (who.own) return nullptr;
  for (int k = 0; k < nix; ++k)
    if (!Dbif_outside_index_ok(ix[k].v)) return "index form not taken from outside";
  if (pnum == syst_auth_level && Dbif_logout_request(who, pnum, ix, nix, form, value))
    return nullptr;
  if (pnum == syst_auth_level || pnum == syst_auth_acct_level)
    return "the login state is set by the unit only";
  if (pnum == syst_auth_login_request || pnum == syst_uconn_info || pnum == syst_connect_origin ||
      pnum == syst_uconn_vals) {
    if (!who.slot || nix < 1 || ix[0].v != who.slot + 1) return "only at the sender's own entry";
    // A login request is how a logged-out connection logs in; a remote
    // window tells the origin of its own connection when it starts, and
    // what it runs and shows (its version, screen, text update).
    if (pnum != syst_uconn_info) return nullptr;
    const int32_t size = Db_getlen_v(form, pnum, ix, nix);
    uint8_t now[64] = {};
    if (size <= 0 || size > static_cast<int32_t>(sizeof now) ||
        Db_get_engine(OP_GET, form, now, pnum, ix, nix) != DB_AOK ||
        memcmp(now, value, static_cast<size_t>(size)) != 0)
      return "the connection entry is set by the unit only";
    return nullptr;
  }
  if ((Secret_pnum(pnum) || pnum == info_runQX_test) && who.level != 0)
    return Level_rule("", pnum, LEVEL_0_ONLY, who.level, levels);
  if (!Dbif_level_may_write(who.level, pnum))
    return Level_rule("", pnum, Write_levels(pnum), who.level, levels);
  return nullptr;
}

bool Dbif_logout_request(const dbif_sender& who, int32_t pnum, const db_arg* ix, int nix, int form,
                         const void* value) {
  return pnum == syst_auth_level && !who.own && !who.peer && who.slot && nix >= 1 &&
         ix[0].v == who.slot + 1 && Form_int(form, value) == LEVEL_LOGGED_OUT;
}

void Dbif_needs_text(uint8_t levels, char* out, size_t size) {
  char allowed[32];
  Levels_text(levels, allowed, sizeof allowed);
  snprintf(out, size, "needs level %s", allowed);
}

void Dbif_log_refusal(const msg_buf* m, const char* rule) {
  Log_printf("DBIF: fc=%d from %d.%d (link %d) refused: %s\n", Fc_wire(m->fc), m->sndr >> 8,
             m->sndr & 0xFF, Msg_link(m), rule);
}

void Dbif_log_accepted(const msg_buf* m, const dbif_sender& who) {
  Log_printf("DBIF: fc=%d from %d.%d (link %d) accepted: level %d\n", Fc_wire(m->fc), m->sndr >> 8,
             m->sndr & 0xFF, Msg_link(m), who.level);
}

uint8_t Dbif_origin_kind(const dbif_sender& who) {
  if (who.own) return ORIGIN_PROGRAM;
  return who.peer ? ORIGIN_PEER : ORIGIN_USER;
}
