// Sessions, access and the login check of the request server (see
// quill_session.h).
#include "links/quill_session.h"

#include <cstdint>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/login.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "platform/log.h"

quill_session_rec quill_session_state;

namespace {

uint32_t session_clock = 0;

// The languages PCs chose for their own answers, by node and conversation.
struct chosen_language {
  int node;  // 0: free
  int conv;
  int number;
};
chosen_language languages[QUILL_SESSIONS];

constexpr int SUB_ACK = 5, SUB_LOG7 = 7, SUB_SETPOINTS = 26, SUB_DEFROST = 31, SUB_ZONE = 32,
              SUB_OVERRIDE = 38, SUB_CLOCK_SET = 40, SUB_MAIN_SWITCH = 41;

// Lighting and HVAC changes: supervisors and the two HVAC-and-lighting levels.
bool Lighting_level(int level) { return level == 0 || level == 1 || level == 4 || level == 5; }
constexpr int CLEAR_LOG = 0xFE;
constexpr int AUTH_LEVELS = 7;

quill_session* Find(uint16_t requester, int conv) {
  for (quill_session& s : quill_session_state.quill_sessions)
    if (s.level_code && s.requester == requester && s.conv == conv) return &s;
  return nullptr;
}

}  // namespace

void Quill_sessions_reset() {
  quill_session_state = quill_session_rec{};
  session_clock = 0;
  for (chosen_language& l : languages) l = {};
}

const quill_session* Quill_session_of(uint16_t requester, int conv) {
  return Find(requester, conv);
}

void Quill_session_login(uint16_t requester, int conv, int level_code, int slot) {
  quill_session* s = Find(requester, conv);
  if (level_code < 1 || level_code > AUTH_LEVELS) {
    if (s) *s = {};
    return;
  }
  if (!s) {
    // A free session, else the one set longest ago.
    s = &quill_session_state.quill_sessions[0];
    for (quill_session& c : quill_session_state.quill_sessions) {
      if (!c.level_code) {
        s = &c;
        break;
      }
      if (c.stamp < s->stamp) s = &c;
    }
  }
  *s = {requester, conv, static_cast<uint8_t>(level_code), static_cast<uint8_t>(slot),
        ++session_clock};
}

void Quill_choose_language(int node, int conv, int number) {
  chosen_language* free = nullptr;
  for (chosen_language& l : languages) {
    if (l.node == node && l.conv == conv) {
      l.number = number;
      return;
    }
    if (!l.node && !free) free = &l;
  }
  // More PCs than sessions: the first one's choice gives way.
  if (!free) free = &languages[0];
  *free = {node, conv, number};
}

int Quill_chosen_language(int node, int conv) {
  for (const chosen_language& l : languages)
    if (l.node && l.node == node && l.conv == conv) return l.number;
  return -1;
}

void Quill_end_node_sessions(int node) {
  for (quill_session& s : quill_session_state.quill_sessions)
    if (s.level_code && s.requester >> 8 == node) s = {};
  for (chosen_language& l : languages)
    if (l.node == node) l = {};
}

void Quill_end_conv_sessions(int conv) {
  if (conv == 0) return;
  for (quill_session& s : quill_session_state.quill_sessions)
    if (s.level_code && s.conv == conv) s = {};
  for (chosen_language& l : languages)
    if (l.node && l.conv == conv) l = {};
}

void Quill_identify(uint16_t requester, int conv, int conn) {
  quill_session_state.quill_who = {requester, conv, conn, QUILL_LOGGED_OUT, 0, 0};
  if (const quill_session* s = Find(requester, conv)) {
    quill_session_state.quill_who.level = s->level_code - 1;
    quill_session_state.quill_who.level_code = s->level_code;
    quill_session_state.quill_who.account = s->slot;
    return;
  }
  if (conn < 1) return;
  const int level = Db_getval(syst_auth_level, conn);
  quill_session_state.quill_who.level =
      level >= 0 && level <= QUILL_LOGGED_OUT ? level : QUILL_LOGGED_OUT;
  if (quill_session_state.quill_who.level == QUILL_LOGGED_OUT) return;
  const int32_t user = Db_getval(syst_auth_acct_level, conn);
  quill_session_state.quill_who.level_code = (user >> 8) & 0xFF;
  quill_session_state.quill_who.account = user & 0xFF;
}

bool Quill_allowed(int subcode, const quill_req& req) {
  const int level = quill_session_state.quill_who.level;
  bool ok;
  switch (subcode) {
    case SUB_ACK: ok = level < QUILL_LOGGED_OUT; break;
    case SUB_LOG7:
      ok = !(req.Length() == 1 && req.At(QUILL_HEADER) == CLEAR_LOG) || level <= 1;
      break;
    // The levels of the screens that make the same changes.
    case SUB_SETPOINTS:
      ok = (req.At(13) << 8 | req.At(14)) == hvcl_target ? Lighting_level(level) : level <= 3;
      break;
    case SUB_DEFROST:
    case SUB_MAIN_SWITCH: ok = level <= 3; break;
    case SUB_ZONE: ok = Lighting_level(level); break;
    case SUB_OVERRIDE:
    case SUB_CLOCK_SET: ok = level <= 1; break;
    default: return true;
  }
  if (ok) return true;
  Pc_printf("Quill: sub-code %d refused (level %d)\n", subcode,
            quill_session_state.quill_who.level);
  return false;
}

void Quill_audit(const char* first, const char* second) {
  edit_state.bQuillchange = 1;
  edit_state.bQuillauth = static_cast<uint8_t>(quill_session_state.quill_who.level_code);
  edit_state.bQuillacct = static_cast<uint8_t>(quill_session_state.quill_who.account);
  Audit_lines(first, second, "", "", "");
  // Whether or not an entry was written, the next one is the keypad's again.
  edit_state.bQuillchange = 0;
}

uint16_t Quill_check_login(int conn, int node, uint32_t code, uint32_t account) {
  // Numbers no account can have count as a failure like any other.
  const int32_t c = code > INT32_MAX ? 0 : static_cast<int32_t>(code),
                a = account > INT32_MAX ? 0 : static_cast<int32_t>(account);
  // Every attempt counts against the requester's node, connected or not,
  // so no requester tries codes unchecked.
  int32_t level_code = 0;
  if (Attempt_node_login(node, c, a, login_clock(), &level_code) != LOGIN_ACCEPTED) return 0;
  // Over a PC's connection it also logs that connection in (one user at a
  // time).
  if (conn >= 1 && conn <= DIM_UCONN && Attempt_login(conn, c, a, login_clock()) != LOGIN_ACCEPTED)
    return 0;
  return static_cast<uint16_t>(level_code);
}
