// On-put hooks of the unit's connections, logins, names and user accounts:
// this program's own place follows the connection table, one connection at a
// time may be logged in, every login opens an audit session, and the
// connected operator windows hear of changed names.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/put_origin.h"
#include "Database/hooks/hooks.h"
#include "slib/datetime.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

constexpr int32_t UNUSED = 255;
constexpr int LOGIN_ROWS = 15;
constexpr int32_t LOGGED_OUT = 7;
constexpr int32_t AUTH_SCREEN = 50101, AUTH_DIALOG = 990002, VIEW_PORTAL = 3;
constexpr int32_t LANGUAGE_SCREEN = 60603, INFO_SCREEN = 70101;
constexpr int32_t RESCAN_STATUS_DIALOG = 990207;
constexpr int PHRASE_ACCESS_ACCEPTED = 3718, PHRASE_NAME = 3873, PHRASE_CUSTOM = 3876;
constexpr int32_t DEFAULT_ACCOUNT_LEVEL = 2, DEFAULT_LEVEL_BITS = 1888000;
constexpr int MAX_ACCOUNTS = 20;
constexpr int LOGIN_REQUEST_SIZE = 8;  // s32 code, u8 account, 3 spare
constexpr task_id TASK_NAMES_FROM = MMIT_TASK_ID, TASK_NAMES_TO = DBIF_TASK_ID;

int32_t Shown() { return hook_link.current_screen ? hook_link.current_screen() : 0; }
int32_t Open_dialog() { return hook_link.open_dialog ? hook_link.open_dialog() : 0; }
void Refresh() {
  if (hook_link.request_refresh) hook_link.request_refresh(4);
}
int This_uconn() { return hook_link.this_uconn ? hook_link.this_uconn() : 1; }

// The connected operator windows hear that parameter pnum (a name) changed.
void Name_notice(int32_t pnum) {
  if (!Hook_unit_role()) return;
  Db_putval(2, alms_db_cleared_flag);
  const uint8_t body[2] = {static_cast<uint8_t>(pnum >> 8), static_cast<uint8_t>(pnum)};
  for (int c = 2; c <= DIM_UCONN; ++c) {
    const int32_t r = Db_getval(syst_uconn_info, c);
    if (r == UNUSED) continue;
    Send_unit_msg(FC_WORD_NOTICE, body, r % 20 + 100, 0, (r / 20) % 4, TASK_NAMES_FROM,
                  TASK_NAMES_TO);
  }
}

// Row k + 1 of the login rows := row k, for k = 14 .. 1.
void Shift_login_rows() {
  for (int k = LOGIN_ROWS - 1; k >= 1; --k) {
    for (int32_t pnum : {audu_final_anum, audu_first_anum, audu_level, audu_origin})
      Db_putval(Db_getval(pnum, k), pnum, k + 1);
    uint8_t when[5] = {};
    Db_geta(when, audu_ymdhm_auth, k);
    Db_puta(when, audu_ymdhm_auth, k + 1);
  }
}

// On the unit only this program sets a login: a peer, or a user of a
// connection other than this program's own, may not put an access level (a
// remote window sends its numbers for the unit to check instead). The value
// is not logged.
bool Foreign_login_put() {
  if (!Hook_unit_role()) return false;
  if (db_put_origin.kind == ORIGIN_PEER) return true;
  return db_put_origin.kind == ORIGIN_USER && db_put_origin.uconn != This_uconn();
}

}  // namespace

int Hook_syst_uconn_info(put_ctx* c) {
  const int32_t k = Hook_ix(c, DK_UCONN), v = c->val.i;
  const int self = This_uconn();
  if (!Hook_unit_role() && k > 1 && k == self && v == UNUSED) {
    // This window's own connection was dropped.
    if (hook_link.close_application) hook_link.close_application();
    return DB_AOK;
  }
  if (k == 1) {
    this_QX_addr = static_cast<uint8_t>(v);
    if (self == 1) {
      this_unit_addr = static_cast<uint8_t>(v);
      this_QX_connport = 0;
    }
  } else if (k > 1) {
    if (v == UNUSED) {
      for (int s = 1; s <= 4; ++s) Db_putval(0, syst_uconn_vals, k, s);
      Db_putval(0, syst_connect_origin, k);
    }
    if (k == self) {
      this_unit_addr = static_cast<uint8_t>(v % 20 + 100);
      this_QX_connport = static_cast<uint8_t>((v / 20) % 4);
    }
  }
  int n = 0;
  for (int i = 1; i <= DIM_UCONN; ++i) n += (i == k ? v : Db_getval(syst_uconn_info, i)) != UNUSED;
  Db_putval(n, syst_num_of_connected_units);
  return DB_AOK;
}

int Hook_syst_auth_acct_level(put_ctx* c) {
  const int32_t u = Hook_ix(c, DK_UCONN), v = c->val.i;
  if (Foreign_login_put()) return Hook_refuse(c, "only the unit sets a login");
  if (v == 0) {
    if (Shown() == AUTH_SCREEN || Open_dialog() == AUTH_DIALOG) Refresh();
    return DB_AOK;
  }
  const int32_t level_code = v / 256;
  if (level_code < 1 || level_code > 7) return Hook_refuse(c, "level must be 1 to 7");
  const int other = First_active_uconn();
  if (other != 0 && other != u) return Hook_refuse(c, "another connection is logged in");
  Refresh();
  const int self = This_uconn();
  if (!Hook_unit_role() && self == u && hook_link.show_message)
    hook_link.show_message(PHRASE_ACCESS_ACCEPTED, 3);
  if (Shown() == VIEW_PORTAL && self == u) {
    Db_putval(1, syst_auth_view_validated);
    if (hook_link.goto_start_screen) hook_link.goto_start_screen();
  }
  Db_putval(level_code - 1, syst_auth_level, u);
  const int32_t n = (Db_getval(audu_final_anum, 1) + 1) & 0xFFFF;
  Shift_login_rows();
  date_time now{};
  Get_date_time(&now);
  const uint8_t when[5] = {static_cast<uint8_t>(now.year % 100), now.month, now.day, now.hour,
                           now.minute};
  const int32_t origin = Db_getval(syst_connect_origin, u);
  Hook_audit_session(n, when, v, origin);
  return DB_AOK;
}

int Hook_syst_auth_level(put_ctx* c) {
  if (c->val.i < LOGGED_OUT && Foreign_login_put())
    return Hook_refuse(c, "only the unit sets a login");
  if (c->val.i == LOGGED_OUT) {
    // Logged out, also at a connection's own request: the account goes with
    // the level, set by the unit.
    const Put_origin_scope unit(ORIGIN_PROGRAM, 0);
    Db_putval(0, syst_auth_acct_level, Hook_ix(c, DK_UCONN));
  }
  if (hook_link.host_idle) hook_link.host_idle();
  return DB_AOK;
}

int Hook_syst_auth_view_validated(put_ctx* c) {
  if (c->val.i == 1 && Foreign_login_put()) return Hook_refuse(c, "only the unit opens the view");
  return DB_AOK;
}

// A remote window's login request: the unit checks the two numbers for the
// connection of the request (counted like a login on its own screen), stores
// the level itself and clears the request, so the numbers are not kept.
int Hook_syst_auth_login_request(put_ctx* c) {
  const int32_t u = Hook_ix(c, DK_UCONN);
  if (!Hook_unit_role()) return DB_AOK;
  if (db_put_origin.kind == ORIGIN_PEER ||
      (db_put_origin.kind == ORIGIN_USER && db_put_origin.uconn != u))
    return Hook_refuse(c, "only for your own connection");
  const uint8_t* rec = static_cast<const uint8_t*>(c->val.p);
  if (!rec) return DB_AOK;
  int32_t code = 0;
  std::memcpy(&code, rec, 4);
  const int32_t account = rec[4];
  if (code == 0 && account == 0) return DB_AOK;  // the clearing put
  const uint8_t empty[LOGIN_REQUEST_SIZE] = {};
  Db_puta(empty, syst_auth_login_request, u);
  if (hook_link.login_request) {
    const Put_origin_scope unit(ORIGIN_PROGRAM, 0);
    hook_link.login_request(u, code, account);
  }
  // A refused login answers as a refused put, so the window can say so.
  if (Db_getval(syst_auth_level, u) == LOGGED_OUT) return Hook_refuse(c, "the login was refused");
  return DB_AOK;
}

// The answer to a request this program made: its dialog opens once. Every put
// is looked at, not only changes: a rescan that follows another may find the
// code still stored when its clearing put has not yet come back.
int Hook_syst_pending_dialog_snum(put_ctx* c) {
  if (c->val.i != RESCAN_STATUS_DIALOG || hooks_state.pending_dialog_snum != RESCAN_STATUS_DIALOG)
    return DB_AOK;
  hooks_state.pending_dialog_snum = 0;
  if (hook_link.queue_dialog) hook_link.queue_dialog(RESCAN_STATUS_DIALOG, 0);
  return DB_AOK;
}

int Hook_syst_uconn_vals(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t slot = Hook_ix(c, parm_defs[c->pidx].dims[1]);
  if (slot == 2) {
    if (c->val.i == LANGUAGE_SCREEN && hook_link.note_text_update_time)
      hook_link.note_text_update_time();
  } else if (Shown() == LANGUAGE_SCREEN) {
    Refresh();
  }
  return DB_AOK;
}

int Hook_syst_software_time(put_ctx* c) {
  if (Hook_changed(c) && Shown() == INFO_SCREEN) Refresh();
  return DB_AOK;
}

int Hook_syst_store_name(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (hook_link.set_unit_title) hook_link.set_unit_title();
  Name_notice(c->pnum);
  Broadcast_parm_change(c);
  return DB_AOK;
}

int Hook_syst_velkor_name(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (hook_link.set_unit_title) hook_link.set_unit_title();
  const char* name = static_cast<const char*>(c->val.p);
  Db_puts(name ? name : "", syst_velkor_names, this_QX_addr + 1);
  Name_notice(c->pnum);
  return DB_AOK;
}

int Hook_syst_store_id(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Name_notice(c->pnum);
  Broadcast_parm_change(c);
  return DB_AOK;
}

int Hook_syst_io_network_status(put_ctx* c) {
  if (!Hook_changed(c) || !Hook_unit_role() || c->val.i != 255) return DB_AOK;
  int32_t nodes = Db_getval(ndb_no_nodes);
  if (Db_getval(bxio_legacy_iotype) == 1) nodes -= Db_getval(bxio_total_gateways);
  const uint8_t b = static_cast<uint8_t>(nodes);
  Gl_put(FORM_BYTE, &b, syst_no_nodes);
  Db_putval(Db_getval(syst_current_tot_sec), syst_last_io_scan_time);
  return DB_AOK;
}

int Hook_syst_nav_setting(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (hook_link.write_nav_setting)
    hook_link.write_nav_setting(c->pnum == syst_enter_nav ? 1 : 0, c->val.i);
  Broadcast_parm_change(c);
  return DB_AOK;
}

int Hook_syst_auth_cs_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const char* name = Hook_phrase(PHRASE_NAME, 0);
  for (int32_t a = c->old.i + 1; a <= c->val.i && a <= MAX_ACCOUNTS; ++a) {
    Db_putval(DEFAULT_ACCOUNT_LEVEL, syst_auth_cs_level, a);
    Db_puts(name, syst_auth_cs_name, a);
  }
  return DB_AOK;
}

int Hook_syst_auth_cs_level_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  int32_t first = o + 1, last = n;
  if (n < o) {
    for (int32_t a = 1; a <= MAX_ACCOUNTS; ++a)
      if (Db_getval(syst_auth_cs_level, a) >= n)
        Db_putval(DEFAULT_ACCOUNT_LEVEL, syst_auth_cs_level, a);
    first = n + 1;
    last = o;
  }
  const char* custom = Hook_phrase(PHRASE_CUSTOM, 0);
  for (int32_t e = first; e <= last; ++e) {
    Db_putval(DEFAULT_LEVEL_BITS, syst_auth_cs_level_bits, e);
    Db_puts(custom, syst_auth_cs_level_name, e);
  }
  return DB_AOK;
}
