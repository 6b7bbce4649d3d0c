// The function codes: what a message asks for or answers, as every task of
// this program, the other units, the field nodes and the PC front ends know
// them. Each code is defined here once; the headers of the message families
// (pc_link_msgs.h, node_msgs.h, line_msgs.h, ...) keep the body layouts.
//
// Scoped, so a message is built and tested by the code's name and never by a
// bare number; the names are brought in as FC_CONNECT ... A code that travels
// as two bytes of a frame or a stored record is converted there, with Fc_wire
// and Fc_of_wire. Any 16-bit value stays representable: a code received from
// outside that no name covers is kept as it came and refused where it is
// served.
#pragma once
#include <cstdint>

enum class func_code : uint16_t {
  // No code: a node type whose nodes send no messages of their own.
  FC_NONE = 0,

  // The node types' own messages, between the node senders (devices), the
  // control tasks, the console's node requests, the history's node reads and
  // the I/O network task (IOID). The request carries the command in cmdret;
  // the node type table (devices/octl_types.tbl) lists the same codes.
  FC_ZMX = 255,  // case controllers
  FC_RT = 254,   // rooftop unit controllers; also the screen task's point writes
  FC_DM = 847,   // case controllers of the second family
  FC_SV = 848,   // electronic case controllers
  FC_EM = 849,   // energy meters
  FC_HV = 850,   // variable-speed drives
  FC_LP = 851,   // lighting panels
  FC_CM = 852,   // compressor modules
  FC_CT = 870,   // HVAC unit controllers
  FC_DC = 872,   // defrost control units
  FC_CH = 875,   // lighting contactor panels
  FC_CR = 879,   // rooftop units on a vendor network
  FC_GN = 890,   // generic devices with a device description

  // The commissioning (service-pin) requests of the screen task's locate
  // screens, one per node type (the generic devices one per model); the
  // answer carries the same code. Only the screen task sends and receives them.
  FC_PIN_EM = 855,
  FC_PIN_HV = 856,
  FC_PIN_LP = 857,
  FC_PIN_CM = 858,
  FC_PIN_DM = 859,
  FC_PIN_CT = 871,
  FC_PIN_DC = 873,
  FC_PIN_CR = 878,
  FC_PIN_GN_GT440A = 894,
  FC_PIN_GN_GT4412 = 895,
  FC_PIN_GN_LENNOX = 896,
  FC_PIN_GN_MUNTERS = 897,

  // The other codes to and from the I/O network task.
  // Values shared over the field network (cmdret 4, to IOID): body byte 0 the
  // receiving node's index, then the record the sender broadcasts (the HVAC
  // group temperatures, the suction dew points).
  FC_NV_BROADCAST = 874,
  FC_IO_MODULE_COMMAND = 876,  // a command to an I/O module
  // IOID to the start-up supervisor: the network is up / was restarted.
  FC_NETWORK_UP = 860,
  FC_NETWORK_RESTARTED = 861,
  // Also the screen task's request of a rescan to the supervisor (body byte
  // 0: 1), which answers IOID with one of these.
  FC_NET_RESTART_ACK = 853,
  FC_NET_RESTART_NAK = 854,
  // A node answered with a program id this unit did not expect (to the screen
  // task, body: the two 8-byte ids); the screen task answers FC_PROGRAM_ID_ACCEPT
  // (no body, the request's transaction) when the user accepts it.
  FC_PROGRAM_ID_ACCEPT = 891,
  FC_PROGRAM_ID_MISMATCH = 893,

  // The printer and modem line: the alarm output jobs to the serial task
  // (R232) and the modem task (MODM); the replies are reply codes (cmdret,
  // slib/line_msgs.h).
  FC_NET_PRINT_START = 808,  // body: baud code, destination (2 bytes)
  FC_PRINT_START = 809,      // body: baud code, destination (2 bytes)
  FC_DIAL = 840,             // body: destination + 1 (1 byte)
  FC_HANG_UP = 841,          // no body
  FC_LINE = 842,             // body: one text line, ended by its length or a 0 byte

  // Between the unit's own tasks: the screen task to the calculated-points
  // task (BOOL): list the flash files (body byte 0: the kind), the details of
  // one file (body bytes 1..20: its name); the screen task to MODM: read the
  // modem settings again (no body); the energy meters to the demand-limit
  // task (DEML): a reading of the demand meter's kW.
  FC_LIST_FILES = 300,
  FC_FILE_DETAILS = 301,
  FC_MODEM_REREAD = 845,
  FC_DEMAND_LOAD = 940,

  // The flash image to the history task (HIST): write the dirty blocks of
  // the image (no body).
  FC_FMEM_POST = 910,

  // The alarm messages between units: the alarm tasks (ALARM) and the screen
  // task send them, the alarm task of the unit that keeps the store's
  // network alarm list receives them.
  FC_RELAY_COMMAND = 769,  // body relay, state, reason
  FC_ALARM_ACK = 802,      // an acknowledgement of a network alarm row
  FC_ALARM_NOTIFY = 805,   // a change of a local log row, to the logger unit

  // The PC link: between a unit and the PC front ends and remote windows
  // connected to it, each addressed to the database-interface task (DBIF) of
  // the other side, and the notices a unit sends them. The router, the
  // start-up supervisor, the link tasks, the byte-order swap of the wire, the
  // console's requests, the history reads and the database hooks speak them;
  // the body layouts are in slib/pc_link_msgs.h and slib/hist_msgs.h.
  FC_BUSY_NOTICE = 256,   // DBIF to its own screen task: a remote front end is reading
  FC_BUSY_END = 257,      // DBIF to its own screen task
  FC_RESET_NOTICE = 258,  // DBIF to its own screen task
  // Unit to PC, 1 byte 60: FC_DB_CLEARED the unit resets, FC_DB_CLEARED_DONE
  // its database is cleared.
  FC_DB_CLEARED = 259,
  FC_DB_CLEARED_DONE = 260,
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
  FC_PARAM_STATUS = 828,  // the parameter value message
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
  MSG_HIST_PAGE = 900,     // history page read
  MSG_HIST_SAMPLES = 901,  // history statistics read
  DB_SAVE_PARAMS = 902,    // list of u16 parameter numbers
  DB_LOAD_PARAMS = 903,    // no body
  TELVIO_IDLE_NOTIFICATION = 32773,
  // The requests of the two FC_DB_CLEARED notices (32774: 259, 32775: 260).
  FC_DB_CLEARED_REQUEST = 32774,
  FC_DB_CLEARED_DONE_REQUEST = 32775,
  TELVIO_START_DATAFLOW = 32776,
  FC_WORD_NOTICE = 32777,   // u16
  FC_ERROR_NOTICE = 32778,  // u8 code, then a NUL-terminated text

  // The point-list service task (OFFL) and the PC: the logged points with
  // the span each covers (reply 921); one stored page of a point (reply 923),
  // from which the PC follows the older-page links back through the archive.
  OFFL_FC_LIST = 920,
  OFFL_FC_LIST_REPLY = 921,
  OFFL_FC_PAGE = 922,
  OFFL_FC_PAGE_REPLY = 923,
};
using enum func_code;

// The two bytes a code travels as in a frame or a stored record, and the code
// those bytes carry (any value: one no name covers is kept as it came).
constexpr uint16_t Fc_wire(func_code fc) { return static_cast<uint16_t>(fc); }
constexpr func_code Fc_of_wire(uint16_t w) { return static_cast<func_code>(w); }
