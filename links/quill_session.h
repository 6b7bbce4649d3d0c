// Sessions and access of the request server. A PC front end logs a user in
// with sub-code 9; the level found is kept for that requester (node * 256 +
// task) over the conversation that carried the login, in one of eight
// sessions, until a failed login, the end of the PC's connection or of that
// conversation, or a newer session takes the slot: the same numbers over
// another conversation are another requester. A requester without a session
// has its PC connection's level (function code 880), else 7 (view only). Acknowledging an alarm
// needs a level below 7, clearing the alarm log level 0 or 1; set points of circuits and generic
// devices (26), a manual defrost (31) and a generic device's main switch (41) level 0..3; the HVAC
// cooling target (26) and a lighting override (32) level 0, 1, 4 or 5; a
// point override (38) and setting the clock (40) level 0 or 1. A refused
// request answers as the wrong-unit case.
#pragma once
#include <cstdint>

#include "links/quill_io.h"

constexpr int QUILL_SESSIONS = 8;
constexpr int QUILL_LOGGED_OUT = 7;

struct quill_session {
  uint16_t requester;
  int conv;            // the conversation of the link that carried the login, 0 this process
  uint8_t level_code;  // 1..7 (level + 1); 0: free
  uint8_t slot;        // position of the account in its level's list, 1..66
  uint32_t stamp;      // when it was last set, for reuse of the oldest
};

// Who asks the request being served: set by Quill_serve before the handler.
struct quill_asker {
  uint16_t requester;
  int conv;        // the conversation that carried the request, 0 this process
  int conn;        // connection entry 1..4 of syst_auth_level, 0 none
  int level;       // 0..7
  int level_code;  // of the audit user: level + 1, 0 nobody
  int account;     // of the audit user
};
// The logins of the request server and who asks now; Quill_sessions_reset
// puts them back.
struct quill_session_rec {
  quill_session quill_sessions[QUILL_SESSIONS] = {};
  quill_asker quill_who = {0, 0, 0, QUILL_LOGGED_OUT, 0, 0};
};
extern quill_session_rec quill_session_state;

void Quill_sessions_reset();
// The session of requester over conversation conv, or null.
const quill_session* Quill_session_of(uint16_t requester, int conv);
// A login's result: level code 1..7 and slot set the requester's session
// over conv, 0 clears it.
void Quill_session_login(uint16_t requester, int conv, int level_code, int slot);
// The language number (as the settings count them) a PC chose for the
// answers to its requests over conv with a unit-information read (810): its
// own until its connection or conversation ends; -1 none chosen.
void Quill_choose_language(int node, int conv, int number);
int Quill_chosen_language(int node, int conv);
// The PC of node ended its connection: its sessions (and its language) end.
void Quill_end_node_sessions(int node);
// Conversation conv has ended: every session (and language) it carried ends.
void Quill_end_conv_sessions(int conv);
// Fills quill_who for requester over conversation conv on connection entry
// conn (0 none).
void Quill_identify(uint16_t requester, int conv, int conn);
// Whether the asker may do what the request asks; a refusal is logged.
bool Quill_allowed(int subcode, const quill_req& req);
// An audit entry of two lines in the asker's name (never the keypad user's,
// nor user bytes of the request).
void Quill_audit(const char* first, const char* second);
// Level code * 256 + slot of the user with this code and account, 0 none:
// a counted login attempt of the requester's node (Attempt_node_login: five
// failures lock the node out for 300 s), with or without a connection; over
// connection conn (1..4) an accepted one also logs that connection in
// (Attempt_login).
uint16_t Quill_check_login(int conn, int node, uint32_t code, uint32_t account);
