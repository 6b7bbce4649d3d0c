// The PC link: the messages between a unit and the PC front ends and remote
// windows connected to it, each addressed to the database-interface task
// (DBIF) of the other side, and the notices a unit sends them. The router,
// the start-up supervisor, the link tasks, the byte-order swap of the wire,
// the console's requests, the history reads and the database hooks speak
// them; each takes the body layouts from here (the codes are in
// slib/func_codes.h, brought in here). Bodies are in host order; the
// transports set the wire order.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"  // the codes: FC_CONNECT, GLPUT, FC_QUILL ..

// Codes of the error notice (body byte 0 of FC_ERROR_NOTICE); the text is
// phrase ERR_PHRASE_FIRST + (code - ERR_NO_AVAILABLE_CONNECTIONS), any other
// code phrase ERR_PHRASE_BY_NUMBER followed by the code.
enum : int {
  ERR_NO_AVAILABLE_CONNECTIONS = 101,
  ERR_UNCONNECTED_JX = 102,
  ERR_UNIT_ALREADY_CONNECTED = 103,
  ERR_INCOMPATIBLE_VERSION = 104,
  ERR_LOST_CONNECTION_TO_QX = 105,
  ERR_LOST_CONNECTION_TO_JX = 106,
  ERR_DATABASE_RETRIEVAL_ERROR = 107,
};
constexpr int ERR_PHRASE_FIRST = 3786;
constexpr int ERR_PHRASE_BY_NUMBER = 3793;

// The parameter value message (FC_PARAM_STATUS), reads and writes: byte
// offsets of its fields; the value follows the head.
enum : int {
  PV_FORM = 0,    // u8 access form: 0 byte .. 6 raw
  PV_PNUM = 2,    // u16
  PV_PTYPE = 4,   // u16 first index of a board-point parameter
  PV_INDEX = 6,   // u16 x 3
  PV_VALUE = 12,  // the value, as long as the form and indices give
};

// Answers of the unit to a request it refuses (the reply code of the answer;
// the database's own result codes are 0..18, 6 a value out of range):
// - LINK_NEEDS_LEVEL: the sender's login may not do it; the body is one byte,
//   the levels that may (bit k = level k).
// - LINK_LOGIN_*: why a login request (syst_auth_login_request at the
//   sender's own entry) was refused: a code no level holds with the account,
//   too many failures (refused without a check), an account no level lists,
//   another connection logged in.
enum : uint8_t {
  LINK_NEEDS_LEVEL = 20,
  LINK_LOGIN_WRONG_CODE = 21,
  LINK_LOGIN_LOCKED = 22,
  LINK_LOGIN_UNKNOWN_ACCOUNT = 23,
  LINK_LOGIN_OTHER_USER = 24,
};
