// The printer and modem line: the messages the alarm output jobs send to the
// serial task (R232) and the modem task (MODM), and the replies those tasks
// give. Both sides include this header; neither writes the numbers itself.
#pragma once
#include <cstdint>

#include "slib/task_ids.h"

#include "slib/func_codes.h"  // the requests: FC_PRINT_START, FC_DIAL ..

// Reply codes (cmdret) the line tasks answer with.
enum : uint8_t {
  LINE_REPLY_READY = 'R',        // print start accepted
  LINE_REPLY_PRINTED = 'S',      // line printed, send the next
  LINE_REPLY_NO_RECEIVER = 'P',  // nothing answered the dial
  LINE_REPLY_CONNECTED = '@',    // a dial reached its receiver
  LINE_REPLY_MODEM_SENT = '0',   // the modem sent a line
};
