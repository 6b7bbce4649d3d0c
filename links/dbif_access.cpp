// Access checks of the PC link (see dbif_access.h).
#include "links/dbif_access.h"

#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/put_origin.h"
#include "Database/pnums.h"
#include "links/dbif_task.h"
#include "links/dde_conv.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"

namespace {

constexpr int LEVEL_LOGGED_OUT = 7;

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
  if (s.own || s.peer) s.level = 0;
  else if (s.slot) s.level = Db_getval(syst_auth_level, s.slot + 1);
  else s.level = LEVEL_LOGGED_OUT;
  return s;
}

const char* Dbif_refusal(const msg_buf* m, const dbif_sender& who) {
  if (who.own) return nullptr;
  if (!who.peer && !who.slot && !Slot_free_request(m)) return "no connection";
  if ((m->fc == FC_DB_CLEAR || m->fc == FC_DB_RESET) && who.level != 0)
    return "level 0 needed to clear or reset";
  if (m->fc == FC_PARAM_STATUS && m->cmdret == CMD_READ && m->len >= PV_PTYPE && who.level != 0) {
    uint16_t pnum;
    memcpy(&pnum, m->body + PV_PNUM, 2);
    if (Secret_pnum(pnum)) return "level 0 needed to read a secret";
  }
  return nullptr;
}

bool Dbif_outside_index_ok(int32_t ix) { return ix < IDX_CTX_NTH || ix > IDX_BPLIST; }

const char* Dbif_put_refusal(const dbif_sender& who, int32_t pnum, const db_arg* ix, int nix,
                             int form, const void* value) {
  if (who.own) return nullptr;
  for (int k = 0; k < nix; ++k)
    if (!Dbif_outside_index_ok(ix[k].v)) return "index form not taken from outside";
  if (pnum == syst_auth_level || pnum == syst_auth_acct_level)
    return "the login state is set by the unit only";
  if (pnum == syst_auth_login_request || pnum == syst_uconn_info) {
    if (!who.slot || nix < 1 || ix[0].v != who.slot + 1) return "only at the sender's own entry";
    // A login request is how a logged-out connection logs in.
    if (pnum == syst_auth_login_request) return nullptr;
    if (pnum == syst_uconn_info) {
      const int32_t size = Db_getlen_v(form, pnum, ix, nix);
      uint8_t now[64] = {};
      if (size <= 0 || size > static_cast<int32_t>(sizeof now) ||
          Db_get_engine(OP_GET, form, now, pnum, ix, nix) != DB_AOK ||
          memcmp(now, value, static_cast<size_t>(size)) != 0)
        return "the connection entry is set by the unit only";
    }
  }
  if ((Secret_pnum(pnum) || pnum == info_runQX_test) && who.level != 0) return "level 0 needed";
  return nullptr;
}

void Dbif_log_refusal(const msg_buf* m, const char* rule) {
  Log_printf("DBIF: fc=%d from %d.%d (link %d) refused: %s\n", m->fc, m->sndr >> 8, m->sndr & 0xFF,
             Msg_link(m), rule);
}

uint8_t Dbif_origin_kind(const dbif_sender& who) {
  if (who.own) return ORIGIN_PROGRAM;
  return who.peer ? ORIGIN_PEER : ORIGIN_USER;
}
