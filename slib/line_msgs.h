// The printer and modem line: the messages the alarm output jobs send to the
// serial task (R232) and the modem task (MODM), and the replies those tasks
// give. Both sides include this header; neither writes the numbers itself.
#pragma once
#include <cstdint>

#include "slib/task_ids.h"

// Function codes of the requests.
enum : uint16_t {
  FC_NET_PRINT_START = 808,  // body: baud code, destination (2 bytes)
  FC_PRINT_START = 809,      // body: baud code, destination (2 bytes)
  FC_DIAL = 840,             // body: destination + 1 (1 byte)
  FC_HANG_UP = 841,          // no body
  FC_LINE = 842,             // body: one text line, ended by its length or a 0 byte
};

// Reply codes (cmdret) the line tasks answer with.
enum : uint8_t {
  LINE_REPLY_READY = 'R',        // print start accepted
  LINE_REPLY_PRINTED = 'S',      // line printed, send the next
  LINE_REPLY_NO_RECEIVER = 'P',  // nothing answered the dial
  LINE_REPLY_CONNECTED = '@',    // a dial reached its receiver
  LINE_REPLY_MODEM_SENT = '0',   // the modem sent a line
};
