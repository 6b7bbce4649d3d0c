// The PC link: the messages between a unit and the PC front ends and remote
// windows connected to it, each addressed to the database-interface task
// (DBIF) of the other side, and the notices a unit sends them. The router,
// the start-up supervisor, the link tasks, the byte-order swap of the wire,
// the console's requests, the history reads and the database hooks speak
// them; each takes its numbers and body layouts from here. Bodies are in host
// order; the transports set the wire order.
#pragma once
#include <cstdint>

enum : uint16_t {
  FC_BUSY_NOTICE = 256,   // DBIF to its own screen task: a remote front end is reading
  FC_BUSY_END = 257,      // DBIF to its own screen task
  FC_RESET_NOTICE = 258,  // DBIF to its own screen task
  // Unit to PC, 1 byte 60: FC_DB_CLEARED the unit resets, FC_DB_CLEARED + 1
  // its database is cleared.
  FC_DB_CLEARED = 259,
  FC_SET_TIME = 790,  // 12 bytes: date_time and 4 bytes
  FC_UNIT_INFO = 810,
  FC_DISCONNECT = 814,  // no body
  FC_UNIT_LIST = 815,   // {n, address[n], 255}
  FC_NODE_LIST = 818,
  FC_KEEP_ALIVE = 820,    // no body
  FC_CONNECT = 821,       // u32 database version of the PC side
  LOAD_TO_JX = 822,       // one upload block
  DB_LOAD_TO_JX = 823,    // u8 block number; block 1 adds the u16 release level
  GLPUT = 824,            // global-put entries
  FC_DB_CLEAR = 825,      // no body
  RUNQX = 826,            // command text
  FC_RUN_REPLY = 827,     // the command's output
  FC_PARAM_STATUS = 828,  // the parameter value message, see below
  FC_GLPUT_FLUSH = 829,   // DBIF to its own DBIF: its own global-put entries
  FC_DB_RESET = 830,      // no body, or 1 byte 'A' / 'B'
  LOCAL_TO_JX = 831,      // list of u16 parameter numbers
  FC_LOCAL_BLOCK = 832,
  DB_LOCAL_TO_JX = 833,  // u8 block number
  FC_DB_LOAD_REQUEST = 834,
  FC_DB_LOAD_REPLY = 835,
  DB_LOAD_TO_QX_DATA = 836,
  FC_STAGING_DONE = 837,
  FC_STAGING_END = 838,
  FC_STAGING_ERROR = 839,
  FILECMD_TO_Velkor = 862,    // a file command step, PC to unit
  FILECMD_FROM_Velkor = 863,  // a file command step, unit to PC
  FC_QUILL = 880,
  MSG_HIST_PAGE = 900,     // history page read (bodies in slib/hist_msgs.h)
  MSG_HIST_SAMPLES = 901,  // history statistics read
  DB_SAVE_PARAMS = 902,    // list of u16 parameter numbers
  DB_LOAD_PARAMS = 903,    // no body
  TELVIO_IDLE_NOTIFICATION = 32773,
  // The requests of the two FC_DB_CLEARED notices (32774: 259, 32775: 260).
  FC_DB_CLEARED_REQUEST = 32774,
  TELVIO_START_DATAFLOW = 32776,
  FC_WORD_NOTICE = 32777,   // u16
  FC_ERROR_NOTICE = 32778,  // u8 code, then a NUL-terminated text
};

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
