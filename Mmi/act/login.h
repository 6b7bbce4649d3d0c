// Logins of the unit's user connections (1..4): the check of the two numbers
// a user types, the count of failed attempts with its lock-out, and the view
// code of the view-access gate. Every login path (the authorization screen,
// the F2 dialog, a remote window's request) checks through Attempt_login, so
// the count and the lock-out hold for all; the request server's logins,
// which need no connection, are counted and locked out per requester node
// (Attempt_node_login).
#pragma once
#include <cstdint>

// Failed attempts in a row after which a connection is locked out, and for
// how many seconds of unit time.
constexpr int LOGIN_MAX_FAILURES = 5;
constexpr int64_t LOGIN_LOCK_SECS = 300;
// Logins over the link (the request server's, and those of connections 2..4)
// also share one budget, whatever node or connection they come from: this
// many failures within LINK_LOGIN_WINDOW_SECS refuse every link login
// unchecked for LOGIN_LOCK_SECS. The keypad's connection 1 is not counted.
constexpr int LINK_LOGIN_MAX_FAILURES = 10;
constexpr int64_t LINK_LOGIN_WINDOW_SECS = 300;

// What the checks keep per connection. Read it with Login_record; only the
// attempt functions below change it.
struct login_record {
  uint8_t failures;           // failed login attempts in a row
  uint8_t view_failures;      // failed view-code attempts in a row
  int64_t locked_until;       // login refused unchecked before this time (0: not locked)
  int64_t view_locked_until;  // the same for the view code
};

// The record of connection uconn (1..4); null for any other number.
const login_record* Login_record(int uconn);
// The record of requester node 0..255; null for any other number.
const login_record* Node_login_record(int node);
// Whether connection uconn's logins are refused unchecked at unit time now.
bool Login_locked(int uconn, int64_t now);
// Whether every link login is refused unchecked at unit time now (the
// shared budget is spent).
bool Link_logins_locked(int64_t now);

enum login_result : int {
  LOGIN_ACCEPTED = 0,
  LOGIN_IMPROPER = 1,         // no level holds the code with the account
  LOGIN_OTHER_USER = 2,       // another connection is logged in
  LOGIN_LOCKED = 3,           // too many failures: refused without a check
  LOGIN_UNKNOWN_ACCOUNT = 4,  // like LOGIN_IMPROPER, and no level lists the account
};

// The level-and-account code of the two numbers: level code (1..7) x 256 +
// the account's position (1..66) in that level's list. Levels are searched
// in order and the first whose code matches and whose list holds the account
// (compared as a byte) wins. 0: no match (codes and accounts of 0 never
// match).
int32_t Verify_auth_code(int32_t code, int32_t account);

// One counted login attempt of connection uconn at unit time now (2..4, a
// PC's, also against the link's budget). Accepted:
// the level-and-account code is stored into syst_auth_acct_level [uconn] as
// the unit's own put (its hook logs the user in and opens the audit session)
// and the failure count starts over. Refused: syst_auth_level [uconn] = 7;
// a failure (not one refused for another user) is counted and audited
// without the numbers; the fifth in a row locks the connection out.
int Attempt_login(int uconn, int32_t code, int32_t account, int64_t now);
// The outcome of the last login request a remote window's connection uconn
// sent (the hook of syst_auth_login_request): a login_result; LOGIN_LOCKED
// for one refused before any check.
int Login_request_result(int uconn);
// One counted login attempt of the request server's requester node (with or
// without a connection): the same count, lock-out and audit entries as
// Attempt_login, kept per node and against the link's budget; nothing is
// logged in. Accepted: *level_code
// is the level-and-account code of the two numbers.
int Attempt_node_login(int node, int32_t code, int32_t account, int64_t now, int32_t* level_code);
// One counted view-code attempt: accepted only for a nonzero stored view
// password equal to code; failures count and lock out as for logins.
int Attempt_view_code(int uconn, int32_t code, int64_t now);

// The unit time the screen's checks use (seconds; not moved by setting the
// unit's clock). Tests may point it elsewhere.
extern int64_t (*login_clock)();

// Every record back to empty (start-up, tests).
void Reset_login_records();
// Installs the unit's check of a remote window's login request (the hook of
// syst_auth_login_request).
void Login_install();
